/*
 * Draws anti-aliased shapes into a pixel buffer and copies, crops, turns and rescales whole
 * pictures. Each curved shape hands a coverage function to fillShape, which samples it at pixel
 * centres and passes the result to blend; blend does the source-over arithmetic and the clipping.
 * fillRect and compose go through blend too, while blit and the methods that return a new raster
 * write pixels directly.
 */
#include "tools/common/Raster.h"

#include <algorithm>
#include <cmath>

namespace restools {

namespace {

uint8_t toByte(float v) {
    return static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L));
}

// Turns a signed distance to the edge, negative inside, into a ramp one pixel wide: -0.5 gives 1,
// 0 gives 0.5 and 0.5 gives 0.
float coverageOfDistance(float signedDistance) {
    return std::clamp(0.5f - signedDistance, 0.0f, 1.0f);
}

}  // namespace

// Negative sizes become 0. pixels is sized from the clamped members, which works because width and
// height are declared before it.
Raster::Raster(int w, int h, Rgba fill)
    : width(std::max(0, w)),
      height(std::max(0, h)),
      pixels(static_cast<size_t>(width) * static_cast<size_t>(height), fill) {}

void Raster::blend(int x, int y, Rgba c, float coverage) {
    if (x < 0 || y < 0 || x >= width || y >= height || coverage <= 0.0f) {
        return;
    }
    Rgba& d = pixels[index(x, y)];
    const float sa = c.a / 255.0f * std::min(coverage, 1.0f);
    if (sa <= 0.0f) {
        return;
    }
    const float da = d.a / 255.0f;
    // Colours are weighted by alpha and divided by outA because both are straight. Over a fully
    // transparent pixel da is 0, so the result is c's own colour; the check of sa above keeps outA
    // from being 0.
    const float outA = sa + da * (1.0f - sa);
    auto channel = [&](uint8_t sc, uint8_t dc) {
        return toByte((sc * sa + dc * da * (1.0f - sa)) / outA);
    };
    d = Rgba{channel(c.r, d.r), channel(c.g, d.g), channel(c.b, d.b), toByte(outA * 255.0f)};
}

void Raster::fillRect(int x, int y, int w, int h, Rgba c) {
    const int x0 = std::max(0, x);
    const int y0 = std::max(0, y);
    const int x1 = std::min(width, x + w);
    const int y1 = std::min(height, y + h);
    for (int py = y0; py < y1; ++py) {
        for (int px = x0; px < x1; ++px) {
            blend(px, py, c);
        }
    }
}

template <typename Coverage>
void Raster::fillShape(float x0, float y0, float x1, float y1, Rgba c, Coverage coverage) {
    // The box grows by a pixel on each side to leave room for the soft edge, then is clipped to
    // the raster.
    const int ix0 = std::max(0, static_cast<int>(std::floor(x0)) - 1);
    const int iy0 = std::max(0, static_cast<int>(std::floor(y0)) - 1);
    const int ix1 = std::min(width, static_cast<int>(std::ceil(x1)) + 1);
    const int iy1 = std::min(height, static_cast<int>(std::ceil(y1)) + 1);
    for (int py = iy0; py < iy1; ++py) {
        for (int px = ix0; px < ix1; ++px) {
            const float cover = coverage(px + 0.5f, py + 0.5f);
            if (cover > 0.0f) {
                blend(px, py, c, cover);
            }
        }
    }
}

void Raster::fillRoundedRect(float x, float y, float w, float h, float radius, Rgba c) {
    if (w <= 0.0f || h <= 0.0f) {
        return;
    }
    // A radius above half the shorter side would make hx or hy negative. With w 10, h 4 and radius
    // 9, r becomes 2, hx 3 and hy 0.
    const float r = std::clamp(radius, 0.0f, std::min(w, h) * 0.5f);
    const float cx = x + w * 0.5f;
    const float cy = y + h * 0.5f;
    const float hx = w * 0.5f - r;
    const float hy = h * 0.5f - r;
    fillShape(x, y, x + w, y + h, c, [&](float px, float py) {
        const float qx = std::fabs(px - cx) - hx;
        const float qy = std::fabs(py - cy) - hy;
        // Distance to an inner box of half size hx by hy; subtracting r below grows that box and
        // rounds its corners.
        const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
        const float inside = std::min(std::max(qx, qy), 0.0f);
        return coverageOfDistance(outside + inside - r);
    });
}

void Raster::fillEllipse(float cx, float cy, float rx, float ry, Rgba c) {
    if (rx <= 0.0f || ry <= 0.0f) {
        return;
    }
    const float scale = std::min(rx, ry);
    fillShape(cx - rx, cy - ry, cx + rx, cy + ry, c, [&](float px, float py) {
        // k is 1 on the edge. Scaling by the shorter radius gives true pixels for a circle; with
        // rx 20 and ry 10 the ramp is one pixel wide at the top and two at the sides.
        const float k = std::hypot((px - cx) / rx, (py - cy) / ry);
        return coverageOfDistance((k - 1.0f) * scale);
    });
}

void Raster::fillRing(float cx, float cy, float innerRadius, float outerRadius, Rgba c) {
    if (outerRadius <= innerRadius) {
        return;
    }
    const float mid = (innerRadius + outerRadius) * 0.5f;
    const float half = (outerRadius - innerRadius) * 0.5f;
    fillShape(cx - outerRadius, cy - outerRadius, cx + outerRadius, cy + outerRadius, c,
              [&](float px, float py) {
                  // With radii 4 and 6, mid is 5 and half is 1: d 5 is fully covered and d 6 gets
                  // 0.5.
                  const float d = std::hypot(px - cx, py - cy);
                  return coverageOfDistance(std::fabs(d - mid) - half);
              });
}

void Raster::fillGlow(float cx, float cy, float radius, Rgba c) {
    if (radius <= 0.0f) {
        return;
    }
    fillShape(cx - radius, cy - radius, cx + radius, cy + radius, c, [&](float px, float py) {
        // Squaring makes the fall-off steeper near the centre: halfway out, coverage is 0.25.
        const float t = 1.0f - std::hypot(px - cx, py - cy) / radius;
        return t <= 0.0f ? 0.0f : t * t;
    });
}

void Raster::blit(const Raster& src, int x, int y) {
    for (int sy = 0; sy < src.height; ++sy) {
        const int dy = y + sy;
        if (dy < 0 || dy >= height) {
            continue;
        }
        for (int sx = 0; sx < src.width; ++sx) {
            const int dx = x + sx;
            if (dx >= 0 && dx < width) {
                pixels[index(dx, dy)] = src.pixels[src.index(sx, sy)];
            }
        }
    }
}

void Raster::compose(const Raster& src, int x, int y) {
    for (int sy = 0; sy < src.height; ++sy) {
        for (int sx = 0; sx < src.width; ++sx) {
            blend(x + sx, y + sy, src.pixels[src.index(sx, sy)]);
        }
    }
}

Raster Raster::crop(int x, int y, int w, int h) const {
    Raster out(w, h);
    for (int py = 0; py < h; ++py) {
        for (int px = 0; px < w; ++px) {
            out.pixels[out.index(px, py)] = pixels[index(x + px, y + py)];
        }
    }
    return out;
}

Raster Raster::rotatedClockwise() const {
    Raster out(height, width);
    // Turning clockwise takes the picture's pixel (x, y) to (height - 1 - y, x).
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            out.pixels[out.index(height - 1 - y, x)] = pixels[index(x, y)];
        }
    }
    return out;
}

Raster Raster::downscaled(int factor) const {
    if (factor <= 1) {
        return *this;
    }
    // Rounded up, so the last column and row of cells may hold fewer pixels; n counts the real
    // ones. Width 5 by factor 2 gives 3 columns, the last averaging a single source column.
    const int w = (width + factor - 1) / factor;
    const int h = (height + factor - 1) / factor;
    Raster out(w, h);
    for (int oy = 0; oy < h; ++oy) {
        for (int ox = 0; ox < w; ++ox) {
            float r = 0, g = 0, b = 0, a = 0;
            int n = 0;
            for (int y = oy * factor; y < std::min(height, (oy + 1) * factor); ++y) {
                for (int x = ox * factor; x < std::min(width, (ox + 1) * factor); ++x) {
                    const Rgba& p = pixels[index(x, y)];
                    r += p.r * static_cast<float>(p.a);
                    g += p.g * static_cast<float>(p.a);
                    b += p.b * static_cast<float>(p.a);
                    a += p.a;
                    ++n;
                }
            }
            Rgba o;
            // An opaque red pixel averaged with a transparent one gives full red at alpha 128. A
            // wholly transparent cell stays 0 in every channel.
            if (a > 0.0f) {
                o = Rgba{toByte(r / a), toByte(g / a), toByte(b / a), toByte(a / n)};
            }
            out.pixels[out.index(ox, oy)] = o;
        }
    }
    return out;
}

Raster Raster::upscaled(int factor) const {
    if (factor <= 1) {
        return *this;
    }
    Raster out(width * factor, height * factor);
    for (int y = 0; y < out.height; ++y) {
        for (int x = 0; x < out.width; ++x) {
            out.pixels[out.index(x, y)] = pixels[index(x / factor, y / factor)];
        }
    }
    return out;
}

bool Raster::isOpaque() const {
    // Also true for a raster without pixels.
    return std::all_of(pixels.begin(), pixels.end(), [](const Rgba& p) { return p.a == 255; });
}

}  // namespace restools
