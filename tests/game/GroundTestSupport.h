#pragma once

// Shared by the ground tests: ground bodies as the level reader leaves them, and the ground
// textures of the level styles written as small one-colour pictures into a resource root of the
// test's own.

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "GameObjectsTestSupport.h"
#include "engine/base/Geometry.h"
#include "engine/platform/FileUtils.h"
#include "engine/renderer/PngCodec.h"
#include "engine/renderer/TextureCache.h"

namespace gametest {

// A static body at `centre` (metres) whose edges join `corners` (points relative to the centre,
// counter-clockwise) in order and close the loop, as the level reader's outline normalisation
// makes them: the fixture list then runs the other way round.
inline b2Body* makeGroundBody(b2World& world, const b2Vec2& centre,
                              const std::vector<engine::Vec2>& cornersInPoints) {
    b2Body* body = b2test::makeBody(world, b2_staticBody, centre);
    const size_t n = cornersInPoints.size();
    for (size_t i = 0; i < n; ++i) {
        const engine::Vec2& a = cornersInPoints[i];
        const engine::Vec2& b = cornersInPoints[(i + 1) % n];
        b2EdgeShape edge;
        edge.SetTwoSided(b2Vec2(a.x / 40.0f, a.y / 40.0f), b2Vec2(b.x / 40.0f, b.y / 40.0f));
        b2test::addFixture(body, edge);
    }
    return body;
}

// A rectangle of `width` x `height` points centred on its body, from its top-left corner.
inline std::vector<engine::Vec2> rectangleCorners(float width, float height) {
    const float w = width * 0.5f;
    const float h = height * 0.5f;
    return {{-w, h}, {-w, -h}, {w, -h}, {w, h}};
}

class GroundTest : public GameObjectsTest {
  protected:
    static constexpr engine::Color4B kFillColor{200, 40, 40, 255};
    static constexpr engine::Color4B kBorderColor{40, 200, 40, 255};

    void SetUp() override {
        GameObjectsTest::SetUp();
        ASSERT_TRUE(textures.isValid());
        engine::FileUtils::getInstance()->setResourceRoot(textures.getPath());
        // Style 0: a 64-pixel fill and a border 128 pixels high, the height "delta" is given for.
        writeStyle(0, 64, 128);
    }

    // The ground textures of `style`: a fill `fillSide` pixels square and a border 64 pixels
    // wide and `borderHeight` high, each of one opaque colour.
    void writeStyle(int style, unsigned fillSide, unsigned borderHeight) {
        char name[64];
        std::snprintf(name, sizeof name, "tlm_tile_fill_e00%02d.pvr.ccz", style);
        writePicture(name, fillSide, fillSide, kFillColor);
        std::snprintf(name, sizeof name, "tlm_tile_border_e00%02d.pvr.ccz", style);
        writePicture(name, 64, borderHeight, kBorderColor);
        engine::FileUtils::getInstance()->purgeCachedEntries();
    }

    // A picture of one colour, or of `top` over `bottom` in two halves when given.
    void writePicture(const std::string& name, unsigned width, unsigned height, engine::Color4B top,
                      std::optional<engine::Color4B> bottom = {}) {
        std::vector<uint8_t> pixels;
        for (unsigned i = 0; i < width * height; ++i) {
            const engine::Color4B color = (bottom && i / width >= height / 2) ? *bottom : top;
            pixels.insert(pixels.end(), {color.r, color.g, color.b, color.a});
        }
        std::vector<uint8_t> png;
        std::string error;
        ASSERT_TRUE(engine::PngCodec::encodeRgba(pixels.data(), width, height, png, error))
            << error;
        FILE* file = std::fopen((textures / name).c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fwrite(png.data(), 1, png.size(), file);
        std::fclose(file);
    }

    engine::test::TempDirectory textures;
};

}  // namespace gametest
