#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace engine {

class Image;

// Layout of texture pixels in memory, as OpenGL ES takes them. 16-bit formats are native-endian
// words (red in the high bits); rows run from the top of the picture down.
enum class PixelFormat {
    RGBA8888,
    RGBA4444,
    RGBA5551,
    RGB565,
    RGB888,
    A8,
    L8,
    LA88,
};

// Sampling filters and wrap modes carry the OpenGL enum values, so a backend passes them through.
enum class TextureFilter : uint32_t {
    Nearest = 0x2600,  // GL_NEAREST
    Linear = 0x2601,   // GL_LINEAR
};

enum class TextureWrap : uint32_t {
    Repeat = 0x2901,       // GL_REPEAT (power-of-two sizes only under OpenGL ES 2)
    ClampToEdge = 0x812F,  // GL_CLAMP_TO_EDGE
};

struct TexParams {
    TextureFilter minFilter = TextureFilter::Linear;
    TextureFilter magFilter = TextureFilter::Linear;
    TextureWrap wrapS = TextureWrap::ClampToEdge;
    TextureWrap wrapT = TextureWrap::ClampToEdge;

    constexpr bool operator==(const TexParams& o) const {
        return minFilter == o.minFilter && magFilter == o.magFilter && wrapS == o.wrapS &&
               wrapT == o.wrapT;
    }
    constexpr bool operator!=(const TexParams& o) const { return !(*this == o); }
};

// A picture that draw commands point at. It keeps its pixels in memory until a backend uploads
// them; the backend then records its handle in `name` and drops the pixels of a texture that can
// make them again after a lost context (one with a pixel source); others keep theirs. The revision
// counts changes of pixels and parameters, so a backend knows when to upload or re-apply.
class Texture2D : public Ref {
  public:
    // Largest width or height accepted, in pixels.
    static constexpr unsigned kMaxSize = 16384;

    // Told when a texture is destroyed, so that a backend frees what it made for it (a GL name)
    // and forgets the pointer. Observers are not owned; they remove themselves before they die.
    class LifetimeObserver {
      public:
        virtual ~LifetimeObserver() = default;
        virtual void onTextureDestroyed(Texture2D* texture) = 0;
    };
    static void addLifetimeObserver(LifetimeObserver* observer);
    static void removeLifetimeObserver(LifetimeObserver* observer);

    // An empty texture; `initWithPixels` gives it a picture.
    static Texture2D* create();
    ~Texture2D() override;

    // Takes `width` x `height` pixels of `format`, top row first, tightly packed. Fails (and logs
    // one line, keeping the previous picture) when a size is zero or too large or when the
    // byte count does not match.
    bool initWithPixels(PixelFormat format, unsigned width, unsigned height,
                        std::vector<uint8_t> bytes);
    bool initWithPixels(PixelFormat format, unsigned width, unsigned height, const void* bytes,
                        size_t length);
    // Takes a decoded picture, converted on the CPU to the default pixel format (see
    // getLoadFormat), with the picture's premultiplied-alpha flag. Fails, keeping the previous
    // picture, when the image is empty.
    bool initWithImage(Image image);
    bool initWithImage(Image image, PixelFormat wanted);
    // The format a picture of `picture` format is kept in when `wanted` is asked for: 24- and
    // 32-bit colour (what PNG decodes to, and 32-bit PVR) is converted to `wanted`; pictures
    // stored in a 16- or 8-bit format keep it, as the artist chose it and widening gains nothing.
    static PixelFormat getLoadFormat(PixelFormat picture, PixelFormat wanted);

    PixelFormat getPixelFormat() const { return pixelFormat; }
    unsigned getPixelsWide() const { return pixelsWide; }
    unsigned getPixelsHigh() const { return pixelsHigh; }
    // Size in points: pixels divided by the content scale factor in force at initialisation.
    Size getContentSize() const;
    Size getContentSizeInPixels() const {
        return Size(static_cast<float>(pixelsWide), static_cast<float>(pixelsHigh));
    }
    float getContentScaleFactor() const { return contentScaleFactor; }

    // Colour channels already multiplied by alpha (sprites then blend with GL_ONE).
    bool hasPremultipliedAlpha() const { return premultipliedAlpha; }
    void setPremultipliedAlpha(bool value) { premultipliedAlpha = value; }

    const TexParams& getTexParameters() const { return texParams; }
    void setTexParameters(const TexParams& params);
    // Linear filtering for smooth scaling; nearest for pixel-exact pictures.
    void setAntiAliasTexParameters();
    void setAliasTexParameters();

    // The pixels waiting for upload (empty once released).
    const std::vector<uint8_t>& getPixelData() const { return pixelData; }
    // Called by a backend once the pixels live on the GPU.
    void releasePixelData();

    // Makes the pixels again from what the picture was made of (its file, the bytes it was
    // decoded from, the text of a label): initWithPixels or initWithImage on the texture; false
    // when that fails. The texture cache gives one to every texture it loads.
    using PixelSource = std::function<bool(Texture2D& texture)>;
    void setPixelSource(PixelSource source) { pixelSource = std::move(source); }
    bool hasPixelSource() const { return static_cast<bool>(pixelSource); }
    bool regeneratePixels();
    // Whether the pixels may be dropped after upload: they can be made again.
    bool canRebuildPixels() const { return hasPixelSource(); }

    // Bytes of pixels held in memory by every live texture (after upload, only those that cannot
    // be rebuilt).
    static size_t getLiveCpuBytes();

    // Pixels per point of the pictures made from now on (their size in points is pixels / scale);
    // set by the director with its content scale factor.
    static void setContentScaleForNewTextures(float scale);
    static float getContentScaleForNewTextures();
    unsigned getRevision() const { return revision; }

    // Bytes of the picture at its format (also once the pixels live on the GPU).
    size_t getByteCount() const;

    // A stand-in shown in place of a picture that could not be loaded.
    bool isPlaceholder() const { return placeholder; }
    void setPlaceholder(bool value) { placeholder = value; }

    // Backend handle; 0 until uploaded.
    uint32_t getName() const { return name; }
    void setName(uint32_t value) { name = value; }

    static unsigned getBitsPerPixel(PixelFormat format);
    static bool hasAlpha(PixelFormat format);
    static const char* getPixelFormatName(PixelFormat format);

    // The format that loaders convert new pictures to (the game switches it between loads).
    static PixelFormat getDefaultPixelFormat();
    static void setDefaultPixelFormat(PixelFormat format);

  protected:
    Texture2D() = default;

  private:
    PixelFormat pixelFormat = PixelFormat::RGBA8888;
    unsigned pixelsWide = 0;
    unsigned pixelsHigh = 0;
    float contentScaleFactor = 1.0f;
    bool premultipliedAlpha = false;
    TexParams texParams;
    std::vector<uint8_t> pixelData;
    PixelSource pixelSource;
    unsigned revision = 0;
    uint32_t name = 0;
    bool placeholder = false;
};

}  // namespace engine
