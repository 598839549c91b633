/*
 * Copies the pixels of the current GL framebuffer into CPU memory, turns them into an opaque
 * picture with the top row first, and writes that out as PNG. A capture has to succeed before
 * there is a picture to look up or save. A later successful capture replaces the picture, while a
 * failed one leaves it as it was.
 */
#include "engine/renderer/Screenshot.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/renderer/LetterboxViewport.h"
#include "engine/renderer/PngCodec.h"

namespace engine {

bool Screenshot::capture(int x, int y, unsigned w, unsigned h) {
    if (w == 0 || h == 0 || w > 16384 || h > 16384) {
        log(LogLevel::Error, "engine: Screenshot: nothing to read (%ux%u)", w, h);
        return false;
    }
    std::vector<uint8_t> read(static_cast<size_t>(w) * h * 4);
    // Errors left over from earlier GL calls are drained first, or the check after the read would
    // blame this read for them.
    while (glGetError() != GL_NO_ERROR) {
    }
    // Rows must come back without padding, as the copy below assumes; under an alignment of 8, a
    // 3-pixel row of 12 bytes would take 16.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, static_cast<GLsizei>(w), static_cast<GLsizei>(h), GL_RGBA, GL_UNSIGNED_BYTE,
                 read.data());
    const GLenum error = glGetError();
    if (error != GL_NO_ERROR) {
        log(LogLevel::Error, "engine: Screenshot: reading %ux%u pixels failed (GL 0x%04x)", w, h,
            error);
        return false;
    }
    // GL hands rows bottom first; pictures are stored top first.
    const size_t rowBytes = static_cast<size_t>(w) * 4;
    pixels.resize(read.size());
    // With h = 3, row 0 of the picture comes from row 2 of the read, and row 2 from row 0.
    for (unsigned row = 0; row < h; ++row) {
        std::memcpy(pixels.data() + static_cast<size_t>(row) * rowBytes,
                    read.data() + static_cast<size_t>(h - 1 - row) * rowBytes, rowBytes);
    }
    for (size_t i = 3; i < pixels.size(); i += 4) {
        pixels[i] = 255;
    }
    width = w;
    height = h;
    return true;
}

bool Screenshot::capture(const LetterboxViewport& viewport) {
    if (viewport.isEmpty()) {
        log(LogLevel::Error, "engine: Screenshot: empty viewport");
        return false;
    }
    return capture(viewport.x, viewport.y, static_cast<unsigned>(viewport.width),
                   static_cast<unsigned>(viewport.height));
}

Color4B Screenshot::getPixel(unsigned x, unsigned y) const {
    // Before a capture both sizes are 0, so this test also keeps the empty vector from being
    // indexed.
    if (x >= width || y >= height) {
        return Color4B(0, 0, 0, 0);
    }
    const uint8_t* p = pixels.data() + (static_cast<size_t>(y) * width + x) * 4;
    return Color4B(p[0], p[1], p[2], p[3]);
}

bool Screenshot::saveToFile(const std::string& path) const {
    if (isEmpty()) {
        log(LogLevel::Error, "engine: Screenshot: nothing captured for %s", path.c_str());
        return false;
    }
    std::vector<uint8_t> png;
    std::string error;
    if (!PngCodec::encodeRgba(pixels.data(), width, height, png, error)) {
        log(LogLevel::Error, "engine: Screenshot: %s: %s", path.c_str(), error.c_str());
        return false;
    }
    // writeFileAtomically logs its own failure.
    return FileUtils::getInstance()->writeFileAtomically(
        path, std::string_view(reinterpret_cast<const char*>(png.data()), png.size()));
}

}  // namespace engine
