/*
 * Checks how an animated sprite finds its picture from a prefix id and a frame number, and what
 * the sprite factories return. The fixture makes two textures and registers frames 0 to 5 of the
 * known prefixes in the shared frame cache; the tests then drive sprites through
 * setDisplayFrameWithPrefix and compare the rectangle shown with the cached frame. Id 0 stands for
 * the prefix stored by an earlier call, so the order of calls on one sprite matters. The last test
 * draws a scene into a recording renderer and reads the blend state of each command.
 */
#include "TQGameKit/sprites/TQAnimatedSprite.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "TQGameKit/sprites/TQPRJAnimatedSprite.h"
#include "TQGameKit/sprites/TQPRJAnimatedSpriteOpaque.h"
#include "TQGameKit/sprites/TQSpriteOpaque.h"
#include "engine/director/Director.h"
#include "engine/renderer/RecordingRenderer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SingleInstances.h"

using engine::Rect;
using engine::RefPtr;
using engine::Size;
using engine::SpriteFrame;
using engine::SpriteFrameCache;
using engine::Texture2D;
using engine::Vec2;

namespace {

// A subclass that keeps a state of its own in the frame number, as the magic box does.
class CountdownSprite : public TQPRJAnimatedSprite {
  public:
    static CountdownSprite* createWithTexture(Texture2D* texture) {
        // The lambda runs the inherited initWithTexture on the new object. The inherited factory
        // would hand out a TQPRJAnimatedSprite, which has no setDigit.
        return finishCreation(new CountdownSprite(),
                              [&](CountdownSprite* s) { return s->initWithTexture(texture); });
    }
    // Writes the inherited frameNumber alone and looks up no frame, so number and picture may
    // disagree until the next setDisplayFrameWithPrefix.
    void setDigit(uint16_t digit) { frameNumber = digit; }
};

class TQAnimatedSpriteTest : public tlmtest::SingleInstancesTest {
  protected:
    void SetUp() override {
        sheet = makeTexture(256, 256);
        // A frame placed on this second texture shows whether a sprite changes its texture along
        // with its rectangle.
        otherSheet = makeTexture(64, 64);
        // Frames 0 to 5 of every prefix of the table, each at its own place on the sheet.
        for (uint16_t id = 1; id <= 21; ++id) {
            // The table itself tells which ids to skip. The loop bound has to reach the highest id
            // in use: a prefix beyond 21 would get no frames here, and frameOf would have nothing
            // to find for it.
            const char* prefix = TQPRJAnimatedSprite::getPrefixStringForId(id);
            if (!prefix) {
                continue;
            }
            for (int frame = 0; frame < 6; ++frame) {
                // The column gives the frame and the row the prefix, so a rectangle alone tells
                // which frame a sprite shows: frame 5 of id 8 starts at (100, 80). The farthest,
                // frame 5 of id 21, ends at (108, 216) and still fits the 256 x 256 sheet.
                addFrame(sheet.get(), prefix, frame, Rect(frame * 20.0f, id * 10.0f, 8, 6));
            }
        }
    }
    void TearDown() override {
        // The fixture gives up its texture references first, so it holds none while the base class
        // tears down.
        sheet = nullptr;
        otherSheet = nullptr;
        SingleInstancesTest::TearDown();
    }

    static RefPtr<Texture2D> makeTexture(unsigned width, unsigned height) {
        RefPtr<Texture2D> texture = Texture2D::create();
        // A8 takes one byte per pixel, hence width * height bytes. Their content does not matter,
        // as the tests look at rectangles and never at pixels.
        texture->initWithPixels(engine::PixelFormat::A8, width, height,
                                std::vector<uint8_t>(width * height));
        return texture;
    }

    static std::string frameName(const char* prefix, int frame) {
        char name[100];
        // At least four digits, padded with zeros: frame 5 gives _e0005 and frame 12345 gives
        // _e12345. The result must match the name a sprite builds from its prefix and number, or
        // its lookup finds nothing.
        std::snprintf(name, sizeof(name), "%s_e%04d.png", prefix, frame);
        return name;
    }

    static SpriteFrame* addFrame(Texture2D* texture, const char* prefix, int frame,
                                 const Rect& pixels, bool rotated = false, Vec2 offset = Vec2(),
                                 Size original = Size()) {
        // A default original size stands for an untrimmed frame and is replaced by the size of the
        // rectangle. Only a trimmed frame needs to pass its own.
        SpriteFrame* spriteFrame = SpriteFrame::createWithTextureInPixels(
            texture, pixels, rotated, offset, original == Size() ? pixels.size : original);
        SpriteFrameCache::getInstance()->addSpriteFrame(spriteFrame, frameName(prefix, frame));
        return spriteFrame;
    }

    static SpriteFrame* frameOf(const char* prefix, int frame) {
        return SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName(prefix, frame));
    }

    RefPtr<Texture2D> sheet;
    RefPtr<Texture2D> otherSheet;
};

TEST_F(TQAnimatedSpriteTest, PrefixTable) {
    struct Case {
        uint16_t id;
        const char* prefix;  // null: no prefix
    };
    // The names are written out because SetUp takes its prefixes from the table under test: a
    // changed entry would rename the registered frames too and go unnoticed by the other checks.
    const Case kCases[] = {
        {0, nullptr},
        {1, "tlm_tolmo_legs"},
        {2, "tlm_tolmo_arm"},
        {3, "tlm_tolmo_body"},  // in the table although no sprite uses it
        {4, "tlm_tolmo_mouth"},
        {5, "tlm_tolmo_eyes"},
        {6, "tlm_tolmo_top"},
        {7, "tlm_ais_chicken_legs"},
        {8, "tlm_ais_chicken_body"},
        {9, "tlm_ais_chicken_arms"},
        {10, "tlm_objs_door_front"},
        {11, "tlm_objs_geyser_back"},
        {12, "tlm_objs_geyser_top"},
        {13, "tlm_objs_geysersource"},
        {14, nullptr},
        {17, nullptr},
        {20, nullptr},
        {21, "tlm_ui_pic_logo_eyes"},
        {22, nullptr},
        {65535, nullptr},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.id);
        // A new sprite for each case, because a stored prefix carries over: id 0 on a used sprite
        // would give the earlier prefix instead of none.
        TQPRJAnimatedSprite* sprite = TQPRJAnimatedSprite::createWithTexture(sheet.get());
        ASSERT_NE(sprite, nullptr);
        sprite->setDisplayFrameWithPrefix(c.id, 0);
        if (c.prefix) {
            EXPECT_STREQ(sprite->getPrefixString(), c.prefix);
            EXPECT_EQ(sprite->getTextureRect(), frameOf(c.prefix, 0)->getRect());
        } else {
            EXPECT_EQ(sprite->getPrefixString(), nullptr);
            // A sprite created from a texture alone shows the whole of it, so the full 256 x 256
            // rectangle means that no frame was applied.
            EXPECT_EQ(sprite->getTextureRect(), Rect(0, 0, 256, 256)) << "nothing shown instead";
        }
        TQAnimatedSprite* plain = TQAnimatedSprite::createWithTexture(sheet.get());
        plain->setDisplayFrameWithPrefix(c.id, 0);
        EXPECT_EQ(plain->getPrefixString(), nullptr) << "the kit's sprite has no prefixes";
    }
}

TEST_F(TQAnimatedSpriteTest, ZeroKeepsTheStoredPrefix) {
    TQPRJAnimatedSprite* chicken = TQPRJAnimatedSprite::createWithTexture(sheet.get());
    chicken->setDisplayFrameWithPrefix(8, 0);
    EXPECT_EQ(chicken->getPrefixId(), 8);
    // Id 0 leaves prefix 8 in place and changes the number only, so the frame looked up is
    // tlm_ais_chicken_body_e0005.png.
    chicken->setDisplayFrameWithPrefix(0, 5);
    EXPECT_EQ(chicken->getPrefixId(), 8);
    EXPECT_EQ(chicken->getFileSuffixFrameNumber(), 5);
    EXPECT_TRUE(chicken->isFrameDisplayed(frameOf("tlm_ais_chicken_body", 5)));

    // A sprite created on a prefix's frame 0 and driven outside any physics object.
    TQPRJAnimatedSprite* eyes =
        TQPRJAnimatedSprite::createWithSpriteFrameName("tlm_ui_pic_logo_eyes_e0000.png");
    ASSERT_NE(eyes, nullptr);
    EXPECT_EQ(eyes->getPrefixId(), 0) << "no prefix before the first call";
    // Creating a sprite from a frame name sets its picture but stores no prefix. With id 0 there
    // is then no name to build, and frame 0 stays.
    eyes->setDisplayFrameWithPrefix(0, 1);
    EXPECT_EQ(eyes->getTextureRect(), frameOf("tlm_ui_pic_logo_eyes", 0)->getRect())
        << "without a stored prefix nothing changes";
    eyes->setDisplayFrameWithPrefix(21, 0);
    eyes->setDisplayFrameWithPrefix(0, 1);
    EXPECT_TRUE(eyes->isFrameDisplayed(frameOf("tlm_ui_pic_logo_eyes", 1)));
}

TEST_F(TQAnimatedSpriteTest, FrameNumberIsWhatWasLastStored) {
    CountdownSprite* box = CountdownSprite::createWithTexture(sheet.get());
    box->setDisplayFrameWithPrefix(9, 2);
    EXPECT_EQ(box->getFileSuffixFrameNumber(), 2);
    const Rect shown = box->getTextureRect();
    box->setDigit(3);
    EXPECT_EQ(box->getFileSuffixFrameNumber(), 3);
    EXPECT_EQ(box->getTextureRect(), shown) << "no change of frame";

    // A frame that does not exist: the number is kept, the picture stays.
    box->setDisplayFrameWithPrefix(0, 40);
    EXPECT_EQ(box->getFileSuffixFrameNumber(), 40);
    EXPECT_EQ(box->getTextureRect(), shown);

    // Looping as the game's per-frame steps do.
    for (int step = 0; step < 8; ++step) {
        // The sum is an int, so it cannot wrap at 65535 before the comparison. A stored 40 gives
        // 41, which is above 5, and the loop starts again at 0.
        const uint16_t next = box->getFileSuffixFrameNumber() + 1 > 5
                                  ? 0
                                  : static_cast<uint16_t>(box->getFileSuffixFrameNumber() + 1);
        box->setDisplayFrameWithPrefix(0, next);
    }
    // From 40: 0, 1, 2, 3, 4, 5, 0, 1.
    EXPECT_EQ(box->getFileSuffixFrameNumber(), 1);
    EXPECT_TRUE(box->isFrameDisplayed(frameOf("tlm_ais_chicken_arms", 1)));
}

TEST_F(TQAnimatedSpriteTest, ShowsTheFrameWithoutSwitchingTexture) {
    // A trimmed, rotated frame: offset, rotation and untrimmed size are taken over.
    addFrame(sheet.get(), "tlm_objs_geyser_top", 7, Rect(100, 200, 9, 20), true, Vec2(1, -2),
             Size(12, 24));
    // A frame of the prefix on another sheet: only its rectangle is used.
    addFrame(otherSheet.get(), "tlm_objs_geyser_top", 8, Rect(4, 4, 10, 10));
    // The number takes a fifth digit above 9999.
    addFrame(sheet.get(), "tlm_objs_geyser_top", 12345, Rect(1, 2, 3, 4));
    ASSERT_NE(
        SpriteFrameCache::getInstance()->getSpriteFrameByName("tlm_objs_geyser_top_e12345.png"),
        nullptr);

    TQPRJAnimatedSprite* top = TQPRJAnimatedSprite::createWithTexture(sheet.get());
    top->setDisplayFrameWithPrefix(12, 7);
    EXPECT_TRUE(top->isTextureRectRotated());
    EXPECT_EQ(top->getTextureRect(), Rect(100, 200, 9, 20));
    EXPECT_EQ(top->getContentSize(), Size(12, 24));
    EXPECT_EQ(top->getUnflippedOffsetPositionFromCenter(), Vec2(1, -2));
    // The offset of the trimmed picture in its untrimmed box is the frame's offset plus half the
    // trimmed-off size: x is 1 + (12 - 9) / 2 = 2.5 and y is -2 + (24 - 20) / 2 = 0.
    EXPECT_EQ(top->getOffsetPosition(), Vec2(2.5f, 0));

    // Frame 8 was registered on otherSheet, but its rectangle is applied to the texture the sprite
    // already has. The picture is right only if the frames of a prefix share the sprite's sheet.
    top->setDisplayFrameWithPrefix(0, 8);
    EXPECT_EQ(top->getTexture(), sheet.get()) << "the texture is never switched";
    EXPECT_EQ(top->getTextureRect(), Rect(4, 4, 10, 10));
    // Rotation goes with the frame shown, so the flag left by frame 7 has to be cleared again.
    EXPECT_FALSE(top->isTextureRectRotated());

    top->setDisplayFrameWithPrefix(0, 12345);
    EXPECT_EQ(top->getTextureRect(), Rect(1, 2, 3, 4));
}

TEST_F(TQAnimatedSpriteTest, FactoriesMakeTheirOwnClassOrNothing) {
    EXPECT_NE(dynamic_cast<TQPRJAnimatedSpriteOpaque*>(
                  TQPRJAnimatedSpriteOpaque::createWithTexture(sheet.get())),
              nullptr);
    EXPECT_NE(dynamic_cast<TQPRJAnimatedSpriteOpaque*>(
                  TQPRJAnimatedSpriteOpaque::createWithSpriteFrameName("tlm_tolmo_legs_e0001.png")),
              nullptr);
    EXPECT_NE(dynamic_cast<TQSpriteOpaque*>(
                  TQSpriteOpaque::createWithSpriteFrameName("tlm_tolmo_legs_e0001.png")),
              nullptr);
    EXPECT_NE(dynamic_cast<TQAnimatedSprite*>(
                  TQAnimatedSprite::createWithSpriteFrameName("tlm_tolmo_legs_e0001.png")),
              nullptr);
    TQPRJAnimatedSprite* fromFrame =
        TQPRJAnimatedSprite::createWithSpriteFrameName("tlm_tolmo_legs_e0001.png");
    ASSERT_NE(fromFrame, nullptr);
    EXPECT_TRUE(fromFrame->isFrameDisplayed(frameOf("tlm_tolmo_legs", 1)));

    tlmtest::startLogCapture();
    // An unknown frame name, a null texture and an empty file name each give null instead of an
    // empty sprite, so callers have to check the result.
    EXPECT_EQ(TQAnimatedSprite::createWithSpriteFrameName("absent.png"), nullptr);
    EXPECT_EQ(TQPRJAnimatedSprite::createWithSpriteFrameName("absent.png"), nullptr);
    EXPECT_EQ(TQPRJAnimatedSpriteOpaque::createWithSpriteFrameName("absent.png"), nullptr);
    EXPECT_EQ(TQSpriteOpaque::createWithSpriteFrameName("absent.png"), nullptr);
    EXPECT_EQ(TQPRJAnimatedSprite::createWithTexture(nullptr), nullptr);
    EXPECT_EQ(TQSpriteOpaque::create(""), nullptr);
    tlmtest::endLogCapture();

    // A picture file that is missing still gives a visible sprite.
    tlmtest::startLogCapture();
    TQPRJAnimatedSpriteOpaque* sky = TQPRJAnimatedSpriteOpaque::create("tlm_sky_00.pvr.ccz");
    tlmtest::endLogCapture();
    ASSERT_NE(sky, nullptr);
    EXPECT_TRUE(sky->getTexture()->isPlaceholder());
}

TEST_F(TQAnimatedSpriteTest, OpaqueSpritesLeaveBlendingOnForWhatFollows) {
    engine::Scene* scene = engine::Scene::create();
    // The z orders 0 to 3 fix the drawing order, opaque and blended in turn, so each command needs
    // the opposite blend state of the one before it.
    scene->addChild(TQPRJAnimatedSpriteOpaque::createWithTexture(sheet.get()), 0);
    scene->addChild(TQPRJAnimatedSprite::createWithTexture(sheet.get()), 1);
    TQSpriteOpaque* pipe = TQSpriteOpaque::createWithSpriteFrameName("tlm_tolmo_arm_e0000.png");
    scene->addChild(pipe, 2);
    scene->addChild(engine::Sprite::createWithTexture(sheet.get()), 3);
    engine::RecordingRenderer renderer;
    renderer.beginFrame(engine::Color4F());
    scene->visit(renderer, engine::AffineTransform::identity());
    renderer.endFrame();

    ASSERT_EQ(renderer.getCommandCount(), 4u);
    const bool kBlend[4] = {false, true, false, true};
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(renderer.getCommand(i).blend, kBlend[i]);
        EXPECT_EQ(renderer.getCommand(i).texture, sheet.get());
        EXPECT_EQ(renderer.getCommand(i).vertices.size(), 4u) << "drawn as the engine sprite";
    }
    // The first command sets the state; then every switch off and on again is one change.
    EXPECT_EQ(renderer.getFrameStats().blendChanges, 4u);
    EXPECT_EQ(renderer.getFrameStats().textureBinds, 1u) << "nothing else of the state changes";
    // The scene is visited with the identity transform, so a drawn vertex must equal the sprite's
    // own corner taken through its node-to-world transform.
    EXPECT_EQ(renderer.getCommand(2).vertices[0].position,
              pipe->getNodeToWorldTransform().apply(pipe->getQuad()[0].position));
}

}  // namespace
