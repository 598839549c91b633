#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/renderer/Texture2D.h"

namespace engine {

// A decoded picture in memory, before it becomes a texture: pixels of one format, top row first,
// tightly packed. Decodes the picture files the game ships (PNG, `.pvr` versions 2 and 3, and
// `.pvr.ccz`), recognised by their contents rather than by their names.
class Image {
  public:
    enum class FileType { Unknown, Png, Pvr, Ccz };

    static FileType detectFileType(const uint8_t* data, size_t length);

    // Decodes a whole picture file. On failure the image is left empty and `error` says why in
    // one line.
    bool initWithData(const uint8_t* data, size_t length, std::string& error);
    // Reads and decodes a file; the name resolves through FileUtils.
    bool initWithFile(const std::string& filename, std::string& error);
    // Takes pixels as they are; fails when the byte count does not match the size.
    bool initWithPixels(PixelFormat format, unsigned width, unsigned height,
                        std::vector<uint8_t> bytes, bool premultipliedAlpha);

    bool isEmpty() const { return width == 0; }
    PixelFormat getPixelFormat() const { return pixelFormat; }
    unsigned getWidth() const { return width; }
    unsigned getHeight() const { return height; }
    // Colour channels already multiplied by alpha.
    bool hasPremultipliedAlpha() const { return premultipliedAlpha; }
    const std::vector<uint8_t>& getPixels() const { return pixels; }
    // Hands the pixels over (the image becomes empty).
    std::vector<uint8_t> takePixels();

  private:
    void clear();

    PixelFormat pixelFormat = PixelFormat::RGBA8888;
    unsigned width = 0;
    unsigned height = 0;
    bool premultipliedAlpha = false;
    std::vector<uint8_t> pixels;
};

}  // namespace engine
