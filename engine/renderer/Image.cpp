/*
 * Recognises a picture by its leading bytes, hands this object to the matching decoder to be
 * filled, and reduces every outcome to a bool plus an error text. initWithFile only reads the
 * bytes and continues in initWithData, while initWithPixels skips decoding and checks the size
 * instead. A failed decode empties the image again, so callers don't see a half-filled one.
 */
#include "engine/renderer/Image.h"

#include "engine/base/Inflater.h"
#include "engine/platform/FileUtils.h"
#include "engine/renderer/PngCodec.h"
#include "engine/renderer/PvrDecoder.h"

namespace engine {

Image::FileType Image::detectFileType(const uint8_t* data, size_t length) {
    if (PngCodec::isPng(data, length)) {
        return FileType::Png;
    }
    if (Inflater::isCcz(data, length)) {
        return FileType::Ccz;
    }
    if (PvrDecoder::isPvr(data, length)) {
        return FileType::Pvr;
    }
    return FileType::Unknown;
}

bool Image::initWithData(const uint8_t* data, size_t length, std::string& error) {
    clear();
    error.clear();
    if (!data || length == 0) {
        error = "empty file";
        return false;
    }
    bool ok = false;
    switch (detectFileType(data, length)) {
        case FileType::Png:
            ok = PngCodec::decode(data, length, *this, error);
            break;
        case FileType::Pvr:
            ok = PvrDecoder::decode(data, length, *this, error);
            break;
        case FileType::Ccz: {
            std::vector<uint8_t> payload;
            // Leaving the case early keeps ok false, so the common failure branch below clears the
            // image and preserves the message already set.
            if (!Inflater::inflateCcz(data, length, payload, error)) {
                break;
            }
            // A .ccz wraps a PVR texture; nothing else is accepted inside it.
            if (!PvrDecoder::isPvr(payload.data(), payload.size())) {
                error = ".ccz payload is not a PVR texture";
                break;
            }
            // The payload is given up here and must not be read afterwards.
            ok = PvrDecoder::decode(std::move(payload), *this, error);
            break;
        }
        case FileType::Unknown:
            error = "unknown picture format (neither PNG, PVR nor .ccz)";
            break;
    }
    if (!ok) {
        clear();
        if (error.empty()) {
            error = "cannot decode the picture";
        }
    }
    return ok;
}

bool Image::initWithFile(const std::string& filename, std::string& error) {
    clear();
    std::string contents;
    if (!FileUtils::getInstance()->getContents(filename, contents, &error)) {
        if (error.empty()) {
            error = "cannot read '" + filename + "'";
        }
        return false;
    }
    return initWithData(reinterpret_cast<const uint8_t*>(contents.data()), contents.size(), error);
}

bool Image::initWithPixels(PixelFormat format, unsigned w, unsigned h, std::vector<uint8_t> bytes,
                           bool premultiplied) {
    // Widening w first makes the product size_t arithmetic. A 2x2 RGBA4444 picture needs 2 * 2 * 2
    // = 8 bytes. A mismatch returns before any member is written, so the picture held earlier
    // stays.
    const size_t expected = static_cast<size_t>(w) * h * (Texture2D::getBitsPerPixel(format) / 8);
    if (w == 0 || h == 0 || w > Texture2D::kMaxSize || h > Texture2D::kMaxSize ||
        bytes.size() != expected) {
        return false;
    }
    pixelFormat = format;
    width = w;
    height = h;
    premultipliedAlpha = premultiplied;
    pixels = std::move(bytes);
    return true;
}

std::vector<uint8_t> Image::takePixels() {
    // The pixels are moved out before clear, which would otherwise free them; clear then resets
    // the size so that isEmpty holds.
    std::vector<uint8_t> out = std::move(pixels);
    clear();
    return out;
}

void Image::clear() {
    pixelFormat = PixelFormat::RGBA8888;
    width = 0;
    height = 0;
    premultipliedAlpha = false;
    // Swapping with a temporary releases the storage, whereas the vector's own clear would keep
    // its capacity.
    std::vector<uint8_t>().swap(pixels);
}

}  // namespace engine
