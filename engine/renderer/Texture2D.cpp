/*
 * Holds a picture's pixels on the CPU side, with the format, size and sampling parameters a
 * backend needs to upload it. The ways of giving a texture its picture end in the vector form of
 * initWithPixels, which checks the input, swaps the pixels in and raises the revision. File-level
 * state is shared by all textures: the default format, the scale for new pictures, the byte total
 * of held pixels and the list of lifetime observers. That state has no locking, so calls must not
 * overlap across threads.
 */
#include "engine/renderer/Texture2D.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/base/Log.h"
#include "engine/renderer/Image.h"
#include "engine/renderer/PixelConverter.h"

namespace engine {

namespace {
PixelFormat defaultPixelFormat = PixelFormat::RGBA8888;

// Bytes of pixelData over all live textures.
size_t liveCpuBytes = 0;
// Given by the director whenever its content scale changes.
float contentScaleForNewTextures = 1.0f;

// The list is built on first use, so an observer can register during static initialisation,
// whatever the order of the source files.
std::vector<Texture2D::LifetimeObserver*>& lifetimeObservers() {
    static std::vector<Texture2D::LifetimeObserver*> observers;
    return observers;
}
}  // namespace

void Texture2D::addLifetimeObserver(LifetimeObserver* observer) {
    auto& observers = lifetimeObservers();
    // Null is ignored, and a second registration has no effect, so an observer is told once per
    // texture.
    if (observer && std::find(observers.begin(), observers.end(), observer) == observers.end()) {
        observers.push_back(observer);
    }
}

void Texture2D::removeLifetimeObserver(LifetimeObserver* observer) {
    auto& observers = lifetimeObservers();
    observers.erase(std::remove(observers.begin(), observers.end(), observer), observers.end());
}

Texture2D* Texture2D::create() {
    return createAutoreleased(new Texture2D());
}

void Texture2D::setContentScaleForNewTextures(float scale) {
    contentScaleForNewTextures = scale;
}

float Texture2D::getContentScaleForNewTextures() {
    return contentScaleForNewTextures;
}

size_t Texture2D::getLiveCpuBytes() {
    return liveCpuBytes;
}

// False without a pixel source. The source gets this texture and refills it in place, so pointers
// to the texture stay good.
bool Texture2D::regeneratePixels() {
    return pixelSource && pixelSource(*this);
}

Texture2D::~Texture2D() {
    liveCpuBytes -= pixelData.size();
    // A copy: an observer may remove itself while it is told.
    const std::vector<LifetimeObserver*> observers = lifetimeObservers();
    // The members still exist here, so an observer can read the backend handle from the texture,
    // but it must not keep the pointer.
    for (LifetimeObserver* observer : observers) {
        observer->onTextureDestroyed(this);
    }
}

bool Texture2D::initWithPixels(PixelFormat format, unsigned width, unsigned height,
                               std::vector<uint8_t> bytes) {
    // Both checks come before any member is changed, which is what keeps the previous picture on
    // failure.
    if (width == 0 || height == 0 || width > kMaxSize || height > kMaxSize) {
        log(LogLevel::Warning, "engine: Texture2D: invalid size %ux%u (1 to %u pixels a side)",
            width, height, kMaxSize);
        return false;
    }
    // A 2x2 RGB565 picture needs 2 * 2 * (16 / 8) = 8 bytes. The size limit caps the product at
    // 2^30 bytes, which fits a 32-bit size_t.
    const size_t expected = static_cast<size_t>(width) * height * (getBitsPerPixel(format) / 8);
    if (bytes.size() != expected) {
        log(LogLevel::Warning, "engine: Texture2D: %zu bytes for %ux%u %s, expected %zu",
            bytes.size(), width, height, getPixelFormatName(format), expected);
        return false;
    }
    pixelFormat = format;
    pixelsWide = width;
    pixelsHigh = height;
    // The old size leaves the total before the new one enters it: replacing 64 bytes with 256 adds
    // 192. Any change to pixelData has to keep this pairing.
    liveCpuBytes -= pixelData.size();
    pixelData = std::move(bytes);
    liveCpuBytes += pixelData.size();
    const float scale = contentScaleForNewTextures;
    // getContentSize divides by this factor, so zero or a negative scale becomes 1.
    contentScaleFactor = scale > 0.0f ? scale : 1.0f;
    ++revision;
    return true;
}

bool Texture2D::initWithPixels(PixelFormat format, unsigned width, unsigned height,
                               const void* bytes, size_t length) {
    // Null with length 0 passes here and is turned down by the size or byte count check of the
    // other overload.
    if (!bytes && length > 0) {
        log(LogLevel::Warning, "engine: Texture2D: null pixel pointer");
        return false;
    }
    std::vector<uint8_t> copy(length);
    if (length > 0) {
        std::memcpy(copy.data(), bytes, length);
    }
    return initWithPixels(format, width, height, std::move(copy));
}

bool Texture2D::initWithImage(Image image) {
    return initWithImage(std::move(image), defaultPixelFormat);
}

bool Texture2D::initWithImage(Image image, PixelFormat wanted) {
    if (image.isEmpty()) {
        log(LogLevel::Warning, "engine: Texture2D: empty image");
        return false;
    }
    // Everything needed from the image is read before its pixels are moved out.
    const PixelFormat from = image.getPixelFormat();
    const PixelFormat to = getLoadFormat(from, wanted);
    const unsigned width = image.getWidth();
    const unsigned height = image.getHeight();
    const bool premultiplied = image.hasPremultipliedAlpha();
    std::vector<uint8_t> pixels = image.takePixels();
    if (to != from) {
        std::vector<uint8_t> converted;
        PixelConverter::convert(from, pixels.data(), static_cast<size_t>(width) * height, to,
                                converted);
        pixels.swap(converted);
    }
    if (!initWithPixels(to, width, height, std::move(pixels))) {
        return false;
    }
    // initWithPixels does not touch this flag, so it is set here, and only after success; a
    // rejected picture leaves the old flag with the old pixels.
    premultipliedAlpha = premultiplied;
    return true;
}

// With RGBA4444 wanted, an RGB888 picture becomes RGBA4444, while an RGB565 one stays RGB565.
PixelFormat Texture2D::getLoadFormat(PixelFormat picture, PixelFormat wanted) {
    if (picture == PixelFormat::RGBA8888 || picture == PixelFormat::RGB888) {
        return wanted;
    }
    return picture;
}

// Worked out from the size and format, not from pixelData, which may already be released.
size_t Texture2D::getByteCount() const {
    return static_cast<size_t>(pixelsWide) * pixelsHigh * (getBitsPerPixel(pixelFormat) / 8);
}

Size Texture2D::getContentSize() const {
    return Size(static_cast<float>(pixelsWide) / contentScaleFactor,
                static_cast<float>(pixelsHigh) / contentScaleFactor);
}

void Texture2D::setTexParameters(const TexParams& params) {
    // Setting equal parameters leaves the revision alone, so a backend has no reason to apply them
    // again.
    if (params != texParams) {
        texParams = params;
        ++revision;
    }
}

void Texture2D::setAntiAliasTexParameters() {
    // Starting from a copy of the current parameters keeps the wrap modes.
    TexParams params = texParams;
    params.minFilter = TextureFilter::Linear;
    params.magFilter = TextureFilter::Linear;
    setTexParameters(params);
}

void Texture2D::setAliasTexParameters() {
    TexParams params = texParams;
    params.minFilter = TextureFilter::Nearest;
    params.magFilter = TextureFilter::Nearest;
    setTexParameters(params);
}

void Texture2D::releasePixelData() {
    liveCpuBytes -= pixelData.size();
    // Swapping with an empty temporary gives the memory back; clear() would keep the capacity
    // allocated.
    std::vector<uint8_t>().swap(pixelData);
}

unsigned Texture2D::getBitsPerPixel(PixelFormat format) {
    switch (format) {
        case PixelFormat::RGBA8888:
            return 32;
        case PixelFormat::RGB888:
            return 24;
        case PixelFormat::RGBA4444:
        case PixelFormat::RGBA5551:
        case PixelFormat::RGB565:
        case PixelFormat::LA88:
            return 16;
        case PixelFormat::A8:
        case PixelFormat::L8:
            return 8;
    }
    // Reached only by a value outside the enum. Leaving out a default case lets compilers warn
    // when a new format is not handled above.
    return 32;
}

bool Texture2D::hasAlpha(PixelFormat format) {
    switch (format) {
        case PixelFormat::RGBA8888:
        case PixelFormat::RGBA4444:
        case PixelFormat::RGBA5551:
        case PixelFormat::A8:
        case PixelFormat::LA88:
            return true;
        case PixelFormat::RGB565:
        case PixelFormat::RGB888:
        case PixelFormat::L8:
            return false;
    }
    return true;
}

const char* Texture2D::getPixelFormatName(PixelFormat format) {
    switch (format) {
        case PixelFormat::RGBA8888:
            return "RGBA8888";
        case PixelFormat::RGBA4444:
            return "RGBA4444";
        case PixelFormat::RGBA5551:
            return "RGBA5551";
        case PixelFormat::RGB565:
            return "RGB565";
        case PixelFormat::RGB888:
            return "RGB888";
        case PixelFormat::A8:
            return "A8";
        case PixelFormat::L8:
            return "L8";
        case PixelFormat::LA88:
            return "LA88";
    }
    return "unknown";
}

PixelFormat Texture2D::getDefaultPixelFormat() {
    return defaultPixelFormat;
}

// Affects later loads only; existing textures keep the format they have.
void Texture2D::setDefaultPixelFormat(PixelFormat format) {
    defaultPixelFormat = format;
}

}  // namespace engine
