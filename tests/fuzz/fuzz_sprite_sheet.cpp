// Fuzz target: sprite-sheet property lists on a 64 x 64 texture, then sprites showing every
// frame that was accepted. Accepted frames must lie inside the texture.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/PropertyList.h"
#include "engine/base/RefPtr.h"
#include "engine/renderer/Texture2D.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"

namespace {

// Parses the input as a property list, hands a dictionary to the shared SpriteFrameCache with one
// reused texture, and then walks the names the cache reports as added. Each name must be found
// again, cover an area inside the texture and give a sprite whose texture coordinates stay within
// 0 to 1; a broken rule aborts. The cache outlives a call, so a run that reaches it empties it at
// the end.
constexpr unsigned kTextureSide = 64;

// Built on the first call and held by the static RefPtr, so later inputs reuse it and the caller
// only borrows the pointer. A8 takes one byte per pixel, hence 64 * 64 = 4096 bytes.
engine::Texture2D* sheetTexture() {
    static engine::RefPtr<engine::Texture2D> texture = [] {
        engine::RefPtr<engine::Texture2D> made = engine::Texture2D::create();
        made->initWithPixels(engine::PixelFormat::A8, kTextureSide, kTextureSide,
                             std::vector<uint8_t>(kTextureSide * kTextureSide, 255));
        return made;
    }();
    return texture.get();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const engine::PlistResult sheet =
        engine::PropertyList::parse(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!sheet.ok() || !sheet.value.isDictionary()) {
        return 0;
    }
    engine::SpriteFrameCache* cache = engine::SpriteFrameCache::getInstance();
    std::string error;
    std::vector<std::string> added;
    const bool ok = cache->addSpriteFramesWithDictionary(sheet.value.asValueMap(), sheetTexture(),
                                                         error, &added);
    // Success with an error text and refusal without one both abort.
    if (ok != error.empty()) {
        std::abort();
    }
    // Runs after a refusal too, so names reported before it are held to the same rules.
    for (const std::string& name : added) {
        engine::SpriteFrame* frame = cache->getSpriteFrameByName(name);
        if (!frame) {
            std::abort();
        }
        const engine::Rect area = frame->getTextureAreaInPixels();
        if (area.origin.x < 0 || area.origin.y < 0 || area.getMaxX() > kTextureSide ||
            area.getMaxY() > kTextureSide) {
            std::abort();
        }
        engine::Sprite* sprite = engine::Sprite::createWithSpriteFrame(frame);
        if (!sprite) {
            std::abort();
        }
        sprite->setFlippedX(true);
        sprite->setFlippedY(true);
        for (int i = 0; i < 4; ++i) {
            const engine::Vertex& v = sprite->getQuad()[i];
            // Written as a negated range test so that NaN, which fails every comparison, aborts as
            // well.
            if (!(v.u >= 0.0f && v.u <= 1.0f && v.v >= 0.0f && v.v <= 1.0f)) {
                std::abort();
            }
        }
    }
    // Without this, frames of one input would still be in the singleton for the next, and a crash
    // could depend on earlier inputs.
    cache->removeSpriteFrames();
    engine::AutoreleasePool::current().drain();
    return 0;
}
