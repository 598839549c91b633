/*
 * Turns one picture description and a content scale into a raster. The drawn area is converted
 * from points to pixels, a base colour is taken from a name hash, and the branch for the draw
 * style fills the raster with them. Styles that show text share one label routine, which picks the
 * text and its size. No state is kept between calls, and the variation between pictures comes from
 * name hashes instead of random numbers.
 */
#include "tools/placeholders/PlaceholderPainter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "tools/common/NameHash.h"
#include "tools/common/PixelFont.h"

namespace restools {

namespace {

// Takes hue in degrees, not negative, and saturation and value from 0 to 1. The hue picks one of
// six 60-degree sectors; c is the strongest channel, x the second, and m lifts all three to the
// wanted value. Hue 120, saturation 0.5 and value 0.8 give c = 0.4, x = 0 and m = 0.4, hence (102,
// 204, 102).
Rgba fromHsv(float hue, float saturation, float value, uint8_t alpha = 255) {
    const float c = value * saturation;
    const float h = std::fmod(hue, 360.0f) / 60.0f;
    const float x = c * (1.0f - std::fabs(std::fmod(h, 2.0f) - 1.0f));
    float r = 0, g = 0, b = 0;
    switch (static_cast<int>(h)) {
        case 0:
            r = c;
            g = x;
            break;
        case 1:
            r = x;
            g = c;
            break;
        case 2:
            g = c;
            b = x;
            break;
        case 3:
            g = x;
            b = c;
            break;
        case 4:
            r = x;
            b = c;
            break;
        default:
            r = c;
            b = x;
            break;
    }
    const float m = value - c;
    auto byte = [](float v) {
        return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
    };
    return Rgba{byte(r + m), byte(g + m), byte(b + m), alpha};
}

// Factors above 1 are allowed: a channel that would pass 255 stops there, so 240 at 1.15 becomes
// 255 instead of wrapping round. Alpha is kept.
Rgba scaled(Rgba c, float k) {
    auto ch = [&](uint8_t v) {
        return static_cast<uint8_t>(std::clamp(std::lround(v * k), 0L, 255L));
    };
    return Rgba{ch(c.r), ch(c.g), ch(c.b), c.a};
}

// Blends alpha along with the colours and holds t within 0 to 1. The difference is computed as
// int, so falling channels work too: from 200 to 100 at t = 0.25 gives 175.
Rgba mixed(Rgba a, Rgba b, float t) {
    auto ch = [&](uint8_t x, uint8_t y) {
        return static_cast<uint8_t>(std::lround(x + (y - x) * std::clamp(t, 0.0f, 1.0f)));
    };
    return Rgba{ch(a.r, b.r), ch(a.g, b.g), ch(a.b, b.b), ch(a.a, b.a)};
}

const Rgba kWhite{255, 255, 255, 255};
const Rgba kInk{24, 16, 32, 255};

// The frame number or word, as large as fits the box, white with a dark outline; nothing when
// even the smallest size does not fit.
void drawLabel(Raster& r, const PictureSpec& item, float x, float y, float w, float h) {
    // A number of 0 or more wins over the word; with a negative number and an empty word there is
    // nothing to draw.
    const std::u32string text =
        PixelFont::fromUtf8(item.number >= 0 ? std::to_string(item.number) : item.label);
    if (text.empty()) {
        return;
    }
    const int columns = PixelFont::measure(text) + 2;  // outline on both sides
    const int rows = 7 + 2;
    const int byWidth = static_cast<int>(w * 0.8f) / columns;
    const int byHeight = static_cast<int>(h * 0.7f) / rows;
    // Whole multiples of the font's cells keep the pixels square. A text 11 cells wide in a box of
    // 100 by 40 allows 80 / 13 = 6 by width and 28 / 9 = 3 by height, so it is drawn at size 3.
    const int size = std::min(byWidth, byHeight);
    if (size < 1) {
        return;
    }
    const int textWidth = PixelFont::measure(text) * size;
    const int left = static_cast<int>(std::lround(x + (w - textWidth) * 0.5f));
    // Cell rows 2 to 8 hold the digits and capitals; centre those.
    const int top = static_cast<int>(std::lround(y + h * 0.5f - 5.5f * size));
    PixelFont::drawText(r, left, top, text, size, kWhite, kInk);
}

}  // namespace

// The lower limit keeps a tiny length from giving an empty raster: 0.2 points at scale 2 would
// round to 0 pixels.
int PlaceholderPainter::toPixels(double points, int scale) {
    return std::max(1, static_cast<int>(std::lround(points * scale)));
}

Rgba PlaceholderPainter::colourOf(const std::string& key) {
    // Hue, saturation and value use different shifts of one hash, so names with close hues can
    // still differ in the other two. Saturation stays within 0.45 to 0.74 and value within 0.72 to
    // 0.95, which rules out near-grey and very dark colours.
    const uint32_t h = NameHash::of(key);
    const float hue = static_cast<float>(h % 360u);
    const float saturation = 0.45f + static_cast<float>((h >> 9) % 30u) / 100.0f;
    const float value = 0.72f + static_cast<float>((h >> 17) % 24u) / 100.0f;
    return fromHsv(hue, saturation, value);
}

Raster PlaceholderPainter::paint(const PictureSpec& item, int scale) {
    const int width = toPixels(item.width, scale);
    const int height = toPixels(item.height, scale);
    Raster r(width, height);
    const Rgba base = colourOf(item.colourKey.empty() ? item.name : item.colourKey);
    const Rgba dark = scaled(base, 0.45f);
    const float s = static_cast<float>(scale);
    const float ax = static_cast<float>(item.areaX) * s;
    const float ay = static_cast<float>(item.areaY) * s;
    const float aw = static_cast<float>(item.areaWidth) * s;
    const float ah = static_cast<float>(item.areaHeight) * s;
    // One point wide at the content scale, but not thinner than one pixel.
    const float border = std::max(1.0f, s);
    const uint32_t h = NameHash::of(item.name);

    switch (item.draw) {
        case DrawStyle::Box: {
            const float radius = std::min(aw, ah) * 0.2f;
            r.fillRoundedRect(ax, ay, aw, ah, radius, dark);
            // The inner corner radius shrinks by the border so that the rim stays equally wide
            // round the corners. An area of 80 by 40 pixels at scale 2 has radius 8 outside and 6
            // inside.
            r.fillRoundedRect(ax + border, ay + border, aw - 2 * border, ah - 2 * border,
                              std::max(0.0f, radius - border), base);
            drawLabel(r, item, ax, ay, aw, ah);
            break;
        }
        case DrawStyle::Ellipse: {
            const float cx = ax + aw * 0.5f;
            const float cy = ay + ah * 0.5f;
            r.fillEllipse(cx, cy, aw * 0.5f, ah * 0.5f, dark);
            r.fillEllipse(cx, cy, aw * 0.5f - border, ah * 0.5f - border, base);
            // The label keeps to the box inside the ellipse.
            drawLabel(r, item, ax + aw * 0.15f, ay + ah * 0.15f, aw * 0.7f, ah * 0.7f);
            break;
        }
        case DrawStyle::Ring: {
            const float cx = ax + aw * 0.5f;
            const float cy = ay + ah * 0.5f;
            const float outer = std::min(aw, ah) * 0.5f;
            r.fillRing(cx, cy, outer * 0.78f, outer, base);
            // A notch shows the ring's rotation.
            r.fillEllipse(cx, cy - outer * 0.89f, outer * 0.12f, outer * 0.12f, dark);
            break;
        }
        case DrawStyle::Glow:
            r.fillGlow(ax + aw * 0.5f, ay + ah * 0.5f, std::min(aw, ah) * 0.5f, kWhite);
            break;
        case DrawStyle::Opaque:
            // Covers the whole raster and ignores the drawn area, so that no pixel is left
            // transparent at the edges.
            r.fillRect(0, 0, width, height, dark);
            r.fillRect(static_cast<int>(border), static_cast<int>(border),
                       width - 2 * static_cast<int>(border), height - 2 * static_cast<int>(border),
                       base);
            drawLabel(r, item, 0, 0, static_cast<float>(width), static_cast<float>(height));
            break;
        case DrawStyle::Gradient: {
            const Rgba top = mixed(base, kWhite, 0.35f);
            for (int y = 0; y < height; ++y) {
                // Runs from 0 in the first row to 1 in the last; a single row would otherwise
                // divide by zero.
                const float t = height > 1 ? static_cast<float>(y) / (height - 1) : 0.0f;
                r.fillRect(0, y, width, 1, mixed(top, dark, t));
            }
            // The label box is at most twice as high as wide, which keeps the text in the upper
            // part of a tall picture: at 100 by 600 it is centred on y = 100.
            drawLabel(r, item, 0, 0, static_cast<float>(width),
                      std::min(static_cast<float>(height), static_cast<float>(width) * 2.0f));
            break;
        }
        case DrawStyle::Tile: {
            // Four columns across, so a width divisible by 4 continues the chequered pattern when
            // copies stand side by side. The lower limit avoids a division by zero for widths
            // below 4.
            const int cell = std::max(1, width / 4);
            for (int y = 0; y < height; ++y) {
                for (int x = 0; x < width; ++x) {
                    r.set(x, y, ((x / cell + y / cell) % 2 == 0) ? base : scaled(base, 0.8f));
                }
            }
            drawLabel(r, item, 0, 0, static_cast<float>(width), static_cast<float>(height));
            break;
        }
        case DrawStyle::Band: {
            // The outline runs along the top row; the band fades out towards the inside.
            for (int y = 0; y < height; ++y) {
                const float t = height > 1 ? static_cast<float>(y) / (height - 1) : 0.0f;
                Rgba c = t < 0.15f ? scaled(base, 1.15f) : mixed(base, dark, (t - 0.15f) / 0.85f);
                // Opaque down to 60 percent of the height, then falling evenly to 0 in the last
                // row; at t = 0.8 about half is left.
                c.a = static_cast<uint8_t>(
                    std::lround(255.0f * (t < 0.6f ? 1.0f : 1.0f - (t - 0.6f) / 0.4f)));
                r.fillRect(0, y, width, 1, c);
            }
            break;
        }
        case DrawStyle::Clouds: {
            const Rgba cloud{255, 255, 255, 220};
            const int count = 5;
            for (int i = 0; i < count; ++i) {
                // Each cloud gets its own multiplier, so one name hash yields five different
                // values. The product may overflow, which is well defined for unsigned numbers and
                // simply wraps.
                const uint32_t k = h * (2654435761u + static_cast<uint32_t>(i) * 40503u);
                const float jitter = (static_cast<float>(k % 17u) - 8.0f) / 17.0f;
                // The jitter lies within 8/17 either way and is cut to 0.3 of that, so a centre
                // moves by at most about 0.14 of its fifth of the width and the clouds stay in
                // order. At width 400 the centres start from 40, 120, 200, 280 and 360.
                const float cx = (i + 0.5f + jitter * 0.3f) * width / count;
                const float cy = height * (0.45f + static_cast<float>((k >> 8) % 30u) / 100.0f);
                const float rx =
                    width / (count * 1.6f) * (0.8f + static_cast<float>((k >> 16) % 40u) / 100.0f);
                r.fillEllipse(cx, cy, rx, rx * 0.55f, cloud);
            }
            break;
        }
    }
    return r;
}

}  // namespace restools
