#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Color.h"

namespace engine {

struct LetterboxViewport;

// A picture read back from the current GL framebuffer: RGBA8888, top row first (as the picture
// is seen), alpha forced to opaque (the framebuffer's alpha is not part of what is shown).
// Written out as PNG.
class Screenshot {
  public:
    // Reads a rectangle of the framebuffer in GL coordinates (origin bottom-left). False (one
    // line logged) for an empty rectangle or a GL error.
    bool capture(int x, int y, unsigned width, unsigned height);
    // The director's frame as drawn: the viewport without the letterbox bars.
    bool capture(const LetterboxViewport& viewport);

    bool isEmpty() const { return width == 0 || height == 0; }
    unsigned getWidth() const { return width; }
    unsigned getHeight() const { return height; }
    // `width` x `height` x 4 bytes, top row first.
    const std::vector<uint8_t>& getPixels() const { return pixels; }
    // The pixel at column `x`, row `y` counted from the top; transparent black outside.
    Color4B getPixel(unsigned x, unsigned y) const;

    // Encodes PNG and replaces `path` atomically. False (one line logged) when empty or when
    // the file cannot be written.
    bool saveToFile(const std::string& path) const;

  private:
    std::vector<uint8_t> pixels;
    unsigned width = 0;
    unsigned height = 0;
};

}  // namespace engine
