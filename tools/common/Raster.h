#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace restools {

// One RGBA colour, 8 bits per channel, straight (not premultiplied) alpha.
struct Rgba {
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    uint8_t a = 0;

    bool operator==(const Rgba& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    bool operator!=(const Rgba& o) const { return !(*this == o); }
};

// A picture being made by the resource tools: RGBA8888 with straight alpha, top row first, in
// pixels. Drawing blends with "source over"; shapes are anti-aliased by their coverage of each
// pixel, so the same call gives the same bytes on every machine.
class Raster {
  public:
    Raster() = default;
    Raster(int width, int height, Rgba fill = Rgba{});

    int getWidth() const { return width; }
    int getHeight() const { return height; }
    bool isEmpty() const { return width == 0 || height == 0; }

    Rgba get(int x, int y) const { return pixels[index(x, y)]; }
    void set(int x, int y, Rgba c) { pixels[index(x, y)] = c; }
    const std::vector<Rgba>& getPixels() const { return pixels; }
    std::vector<Rgba>& getPixels() { return pixels; }

    // Blends `c` over the pixel with an extra coverage factor in 0..1; outside pixels are
    // ignored.
    void blend(int x, int y, Rgba c, float coverage = 1.0f);
    void fillRect(int x, int y, int w, int h, Rgba c);
    // Rounded rectangle in pixel coordinates (edges may be fractional), radius in pixels.
    void fillRoundedRect(float x, float y, float w, float h, float radius, Rgba c);
    void fillEllipse(float cx, float cy, float rx, float ry, Rgba c);
    // A ring between the radii (pixels) around a centre.
    void fillRing(float cx, float cy, float innerRadius, float outerRadius, Rgba c);
    // A soft round spot: full alpha at the centre falling to 0 at `radius`.
    void fillGlow(float cx, float cy, float radius, Rgba c);

    // Copies `src` with its top-left corner at (x, y), replacing pixels (no blending); parts
    // outside this raster are cut.
    void blit(const Raster& src, int x, int y);
    // Blends `src` over this raster at (x, y).
    void compose(const Raster& src, int x, int y);
    // The part (x, y, w, h) as a new raster; the rectangle must lie inside.
    Raster crop(int x, int y, int w, int h) const;
    // The picture turned 90 degrees clockwise (width and height swap): its left column becomes
    // the top row.
    Raster rotatedClockwise() const;
    // Averaged down by a whole factor (box filter, weighted by alpha so that transparent
    // pixels do not darken edges); sizes are rounded up.
    Raster downscaled(int factor) const;
    // Enlarged by a whole factor, each pixel repeated.
    Raster upscaled(int factor) const;
    // Whether every pixel has alpha 255.
    bool isOpaque() const;

  private:
    size_t index(int x, int y) const {
        return static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x);
    }
    // Fills the pixels of the box [x0, x1) x [y0, y1) by a coverage function of the pixel
    // centre.
    template <typename Coverage>
    void fillShape(float x0, float y0, float x1, float y1, Rgba c, Coverage coverage);

    int width = 0;
    int height = 0;
    std::vector<Rgba> pixels;
};

}  // namespace restools
