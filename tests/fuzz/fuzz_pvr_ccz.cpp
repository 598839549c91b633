// Fuzz target: picture files as the texture cache reads them (.pvr.ccz, .pvr, PNG), then the
// conversions to the 16-bit formats. Any crash, sanitizer report or broken invariant is a bug.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/renderer/Image.h"
#include "engine/renderer/PixelConverter.h"
#include "engine/renderer/Texture2D.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::Image image;
    std::string error;
    if (!image.initWithData(data, size, error)) {
        // A refusal must say why, and leave nothing behind.
        if (error.empty() || !image.isEmpty() || !image.getPixels().empty()) {
            std::abort();
        }
        return 0;
    }
    const size_t pixels = static_cast<size_t>(image.getWidth()) * image.getHeight();
    const size_t bytes = pixels * (engine::Texture2D::getBitsPerPixel(image.getPixelFormat()) / 8);
    if (image.getWidth() == 0 || image.getWidth() > engine::Texture2D::kMaxSize ||
        image.getHeight() == 0 || image.getHeight() > engine::Texture2D::kMaxSize ||
        image.getPixels().size() != bytes) {
        std::abort();
    }
    std::vector<uint8_t> out;
    engine::PixelConverter::convert(image.getPixelFormat(), image.getPixels().data(), pixels,
                                    engine::PixelFormat::RGBA4444, out);
    engine::PixelConverter::convert(image.getPixelFormat(), image.getPixels().data(), pixels,
                                    engine::PixelFormat::RGB565, out);
    if (out.size() != pixels * 2) {
        std::abort();
    }
    return 0;
}
