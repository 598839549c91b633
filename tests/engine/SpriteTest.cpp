/*
 * Checks how a sprite turns a texture rectangle, flips, colour and opacity into four vertices, and
 * how those vertices reach the renderer. Geometry and colour tests read getQuad() straight from
 * the sprite. Drawing tests build a scene, run it through drawFrame and inspect the commands kept
 * by the RecordingRenderer. Sprites under a SpriteBatchNode share one command, while sprites
 * outside a batch get one each. Both textures are rebuilt for each test, and the content scale
 * factor is set on the shared Director.
 */
#include "engine/scene/Sprite.h"

#include <gtest/gtest.h>

#include <vector>

#include "AllocationCounter.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/director/Director.h"
#include "engine/renderer/RecordingRenderer.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteBatchNode.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SingleInstances.h"

namespace engine {
namespace {

// Holds the textures and the recorder that the tests share. Sprite creators return raw pointers
// here, while the textures are kept in RefPtr members so that they last for the whole test.
class SpriteTest : public tlmtest::SingleInstancesTest {
  protected:
    void SetUp() override {
        sheet = makeTexture(64, 32, true);
        other = makeTexture(8, 8, true);
    }
    void TearDown() override {
        // Both textures are dropped before the base tear-down runs, so the fixture no longer holds
        // a reference to them by then.
        sheet = nullptr;
        other = nullptr;
        SingleInstancesTest::TearDown();
    }

    // Fills the texture with bytes of 255, four per pixel, so a 64 x 32 sheet takes 8192 bytes.
    // Opaque white reads the same with straight or premultiplied alpha, which lets the flag be set
    // either way without changing the pixels.
    static RefPtr<Texture2D> makeTexture(unsigned width, unsigned height, bool premultiplied) {
        RefPtr<Texture2D> texture = Texture2D::create();
        texture->initWithPixels(PixelFormat::RGBA8888, width, height,
                                std::vector<uint8_t>(width * height * 4, 255));
        texture->setPremultipliedAlpha(premultiplied);
        return texture;
    }

    // One frame of `scene` into the recorder.
    void drawFrame(Scene* scene) {
        // The begin and end calls must enclose the visit. Tests that draw repeatedly expect counts
        // for the latest frame alone: the visit-order test sees 3 commands, then 1.
        renderer.beginFrame(Color4F());
        scene->visit(renderer, AffineTransform::identity());
        renderer.endFrame();
    }

    // 64 x 32 and premultiplied. The sides are powers of two, so the texture coordinates in the
    // tests are exact fractions.
    RefPtr<Texture2D> sheet;
    // 8 x 8, used wherever a test needs a texture that differs from the sheet.
    RefPtr<Texture2D> other;
    RecordingRenderer renderer;
};

// One expected vertex: position in the sprite's own space, then texture coordinates.
struct Corner {
    float x, y, u, v;
};

// The order of the corners is part of the contract: bottom-left, bottom-right, top-left,
// top-right. Swapping two of them in a table would look like a flip. The trace names the corner
// that failed.
void expectQuad(const Vertex* quad, const Corner (&expected)[4]) {
    const char* kNames[4] = {"bottom-left", "bottom-right", "top-left", "top-right"};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(kNames[i]);
        EXPECT_FLOAT_EQ(quad[i].position.x, expected[i].x);
        EXPECT_FLOAT_EQ(quad[i].position.y, expected[i].y);
        EXPECT_FLOAT_EQ(quad[i].u, expected[i].u);
        EXPECT_FLOAT_EQ(quad[i].v, expected[i].v);
    }
}

TEST_F(SpriteTest, TextureRectanglesOfPlainRotatedAndTrimmedFrames) {
    // Texture 64 x 32: u = x / 64, v = y / 32 with v = 0 at the top row.
    const float L = 2 / 64.0f, R = 12 / 64.0f, T = 3 / 32.0f, B = 9 / 32.0f;
    // The rotated frame: a 9 x 20 picture stored as 20 x 9 at (30, 1).
    const float rl = 30 / 64.0f, rr = 50 / 64.0f, rt = 1 / 32.0f, rb = 10 / 32.0f;
    // Content size and quad positions are given for scale 1, and the loop below divides them for
    // other scales.
    struct Case {
        const char* name;
        bool rotatedFrame;
        bool flipX;
        bool flipY;
        Size content;
        Corner quad[4];
    };
    // In the rotated rows, the picture's upward direction runs along the sheet's u, and its
    // rightward direction runs down v. Flipping x therefore swaps rt and rb, and flipping y swaps
    // rl and rr, the reverse of the plain rows. Flipping y also negates the vertical offset: 2 + 2
    // = 4, so the quad spans 4 to 24.
    const Case kCases[] = {
        {"plain",
         false,
         false,
         false,
         Size(10, 6),
         {{0, 0, L, B}, {10, 0, R, B}, {0, 6, L, T}, {10, 6, R, T}}},
        {"plain flipped x",
         false,
         true,
         false,
         Size(10, 6),
         {{0, 0, R, B}, {10, 0, L, B}, {0, 6, R, T}, {10, 6, L, T}}},
        {"plain flipped y",
         false,
         false,
         true,
         Size(10, 6),
         {{0, 0, L, T}, {10, 0, R, T}, {0, 6, L, B}, {10, 6, R, B}}},
        // Trimmed from 12 x 24 with its centre (1, -2) from the untrimmed centre: the stored
        // picture's corner sits at (1 + 1.5, -2 + 2).
        {"rotated and trimmed",
         true,
         false,
         false,
         Size(12, 24),
         {{2.5f, 0, rl, rt}, {11.5f, 0, rl, rb}, {2.5f, 20, rr, rt}, {11.5f, 20, rr, rb}}},
        // Flipping mirrors the offset too: (-1 + 1.5, 0).
        {"rotated flipped x",
         true,
         true,
         false,
         Size(12, 24),
         {{0.5f, 0, rl, rb}, {9.5f, 0, rl, rt}, {0.5f, 20, rr, rb}, {9.5f, 20, rr, rt}}},
        {"rotated flipped y",
         true,
         false,
         true,
         Size(12, 24),
         {{2.5f, 4, rr, rt}, {11.5f, 4, rr, rb}, {2.5f, 24, rl, rt}, {11.5f, 24, rl, rb}}},
    };
    // Positions and sizes shrink with the scale, but texture coordinates do not. At scale 2 the
    // plain frame measures 5 x 3 points and still covers u from 2/64 to 12/64.
    for (float scale : {1.0f, 2.0f}) {
        // Set before the frame and the sprite are created, so both are built under the scale being
        // tested.
        Director::getInstance()->setContentScaleFactor(scale);
        for (const Case& c : kCases) {
            SCOPED_TRACE(std::string(c.name) + " at scale " + std::to_string(scale));
            // The rectangle of a rotated frame gives the upright size, 9 x 20, although the sheet
            // holds it as 20 x 9. Offset and untrimmed size are in pixels too.
            SpriteFrame* frame =
                c.rotatedFrame
                    ? SpriteFrame::createWithTextureInPixels(sheet.get(), Rect(30, 1, 9, 20), true,
                                                             Vec2(1, -2), Size(12, 24))
                    : SpriteFrame::createWithTextureInPixels(sheet.get(), Rect(2, 3, 10, 6), false,
                                                             Vec2(), Size(10, 6));
            Sprite* sprite = Sprite::createWithSpriteFrame(frame);
            ASSERT_NE(sprite, nullptr);
            // Flips are applied after creation, so the quad must be updated by the setters and not
            // just when the frame is assigned.
            sprite->setFlippedX(c.flipX);
            sprite->setFlippedY(c.flipY);
            EXPECT_EQ(sprite->getContentSize(), c.content / scale);
            EXPECT_EQ(sprite->isTextureRectRotated(), c.rotatedFrame);
            EXPECT_EQ(sprite->getTextureRect(), frame->getRect());
            EXPECT_TRUE(sprite->isFrameDisplayed(frame));
            Corner scaled[4];
            for (int i = 0; i < 4; ++i) {
                scaled[i] = {c.quad[i].x / scale, c.quad[i].y / scale, c.quad[i].u, c.quad[i].v};
            }
            expectQuad(sprite->getQuad(), scaled);
        }
    }
}

TEST_F(SpriteTest, CreatorsAndTextureRect) {
    Sprite* whole = Sprite::createWithTexture(sheet.get());
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(whole->getContentSize(), Size(64, 32));
    EXPECT_EQ(whole->getAnchorPoint(), Vec2(0.5f, 0.5f));
    // The whole texture spans 0 to 1 on both axes, with v = 1 at the bottom vertices because v
    // grows downwards while y grows upwards.
    expectQuad(whole->getQuad(), {{0, 0, 0, 1}, {64, 0, 1, 1}, {0, 32, 0, 0}, {64, 32, 1, 0}});

    // The new rectangle also resets the content size. Its edges are u = 32/64 and 48/64, v = 16/32
    // and 24/32.
    whole->setTextureRect(Rect(32, 16, 16, 8));
    EXPECT_EQ(whole->getContentSize(), Size(16, 8));
    expectQuad(
        whole->getQuad(),
        {{0, 0, 0.5f, 0.75f}, {16, 0, 0.75f, 0.75f}, {0, 8, 0.5f, 0.5f}, {16, 8, 0.75f, 0.5f}});
    // A smaller picture centred in a larger untrimmed size.
    whole->setTextureRect(Rect(32, 16, 16, 8), false, Size(20, 10));
    // Half of the spare room on each axis: (20 - 16) / 2 = 2 and (10 - 8) / 2 = 1.
    EXPECT_EQ(whole->getOffsetPosition(), Vec2(2, 1));

    // The frame read back has to carry the untrimmed size as well as the rectangle, or the copy
    // would measure 16 x 8 with no offset.
    SpriteFrame* frame = whole->getSpriteFrame();
    EXPECT_TRUE(whole->isFrameDisplayed(frame));
    Sprite* copy = Sprite::createWithSpriteFrame(frame);
    EXPECT_EQ(copy->getContentSize(), Size(20, 10));
    EXPECT_EQ(copy->getOffsetPosition(), Vec2(2, 1));

    SpriteFrameCache::getInstance()->addSpriteFrame(
        SpriteFrame::create(other.get(), Rect(0, 0, 4, 4)), "other.png");
    EXPECT_TRUE(whole->setSpriteFrame("other.png"));
    EXPECT_EQ(whole->getTexture(), other.get()) << "a frame of another sheet switches texture";
    // An unknown name returns false and leaves the sprite on the texture it had.
    EXPECT_FALSE(whole->setSpriteFrame("nothing.png"));
    EXPECT_EQ(whole->getTexture(), other.get());

    // A sprite without a texture is valid and has zero size. The creators that are given an empty
    // file name, a null texture or a null frame return null instead.
    Sprite* empty = Sprite::create();
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->getTexture(), nullptr);
    EXPECT_EQ(empty->getContentSize(), Size());
    EXPECT_EQ(Sprite::create(""), nullptr);
    EXPECT_EQ(Sprite::createWithTexture(nullptr), nullptr);
    EXPECT_EQ(Sprite::createWithSpriteFrame(nullptr), nullptr);
}

// The texture's premultiplied flag picks both the default blend function and the form of the
// vertex colour. With opacity 128, premultiplied colour is scaled: 200 * 128 / 255 gives 100, 100
// gives 50 and 50 gives 25. Straight colour stays at 200, 100, 50, and only the alpha changes.
TEST_F(SpriteTest, ColourOpacityAndBlendFollowTheTexture) {
    RefPtr<Texture2D> straight = makeTexture(4, 4, false);
    struct Case {
        const char* name;
        Texture2D* texture;
        BlendFunc blend;
        Color4B vertex;
    };
    const Case kCases[] = {
        {"premultiplied", sheet.get(), BlendFunc::alphaPremultiplied(), Color4B(100, 50, 25, 128)},
        {"straight alpha", straight.get(), BlendFunc::alphaNonPremultiplied(),
         Color4B(200, 100, 50, 128)},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        Sprite* sprite = Sprite::createWithTexture(c.texture);
        EXPECT_EQ(sprite->getBlendFunc(), c.blend);
        sprite->setColor(Color3B{200, 100, 50});
        sprite->setOpacity(128);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(sprite->getQuad()[i].color, c.vertex);
        }
    }
    // Displayed values: a cascading parent dims its sprite children.
    Node* parent = Node::create();
    parent->setCascadeOpacityEnabled(true);
    parent->setCascadeColorEnabled(true);
    Sprite* child = Sprite::createWithTexture(straight.get());
    // The child is attached before the parent's opacity and colour change, so the setters must
    // pass new values down to existing children.
    parent->addChild(child);
    parent->setOpacity(51);
    parent->setColor(Color3B{255, 0, 255});
    EXPECT_EQ(child->getDisplayedOpacity(), 51);
    // The white child takes on the parent's magenta. Its texture has straight alpha, so 255 is not
    // scaled down by the opacity of 51.
    EXPECT_EQ(child->getQuad()[0].color, Color4B(255, 0, 255, 51));

    Scene* scene = Scene::create();
    Sprite* additive = Sprite::createWithTexture(sheet.get());
    // An explicit blend function must survive into the recorded command in place of the one
    // derived from the texture.
    additive->setBlendFunc(BlendFunc::additive());
    scene->addChild(additive);
    drawFrame(scene);
    ASSERT_EQ(renderer.getCommandCount(), 1u);
    EXPECT_EQ(renderer.getCommand(0).blendFunc, BlendFunc::additive());
    EXPECT_TRUE(renderer.getCommand(0).blend);
}

TEST_F(SpriteTest, DrawsInVisitOrderAtWorldPositions) {
    // The front sprite is added first but has the higher z, so order of addition alone would give
    // the wrong result.
    Scene* scene = Scene::create();
    Sprite* back = Sprite::createWithTexture(sheet.get(), Rect(0, 0, 10, 6));
    back->setPosition(100, 50);
    Sprite* front = Sprite::createWithTexture(other.get());
    front->setPosition(10, 10);
    front->setScale(2);
    Sprite* behindBack = Sprite::createWithTexture(other.get());
    // A negative z draws a child before its own parent.
    back->addChild(behindBack, -1);
    scene->addChild(front, 2);
    scene->addChild(back, 1);
    drawFrame(scene);
    ASSERT_EQ(renderer.getCommandCount(), 3u);
    // back's child (z -1, in back's space: its centre on back's corner), back, then front.
    const RecordedCommand& child = renderer.getCommand(0);
    EXPECT_EQ(child.texture, other.get());
    // The child is 8 x 8 and centred on (95, 47), so its corner lies 4 below and 4 to the left.
    EXPECT_EQ(child.vertices[0].position, Vec2(95 - 4, 47 - 4));
    const RecordedCommand& middle = renderer.getCommand(1);
    EXPECT_EQ(middle.texture, sheet.get());
    ASSERT_EQ(middle.vertices.size(), 4u);
    // Two triangles share the four vertices of a quad.
    ASSERT_EQ(middle.indices.size(), 6u);
    EXPECT_EQ(middle.vertices[0].position, Vec2(95, 47));
    EXPECT_EQ(middle.vertices[3].position, Vec2(105, 53));
    // Scaling doubles the 8 x 8 sprite to 16 x 16 around (10, 10), which gives 2 to 18 on both
    // axes.
    EXPECT_EQ(renderer.getCommand(2).vertices[0].position, Vec2(2, 2));
    EXPECT_EQ(renderer.getCommand(2).vertices[3].position, Vec2(18, 18));

    back->setVisible(false);
    drawFrame(scene);
    EXPECT_EQ(renderer.getCommandCount(), 1u) << "a hidden sprite hides its children";
}

TEST_F(SpriteTest, BatchOfAHundredSpritesIsOneDrawCommand) {
    Scene* scene = Scene::create();
    // The initial capacity of 10 is deliberately too small, so adding the sprites must make the
    // batch grow.
    SpriteBatchNode* batch = SpriteBatchNode::createWithTexture(sheet.get(), 10);
    ASSERT_NE(batch, nullptr);
    batch->setPosition(1000, 0);
    scene->addChild(batch);
    std::vector<Sprite*> sprites;
    for (int i = 0; i < 100; ++i) {
        Sprite* sprite = Sprite::createWithTexture(sheet.get(), Rect(0, 0, 2, 2));
        sprite->setPosition(static_cast<float>(i), 0);
        // Reverse z: the batch draws in visit order, not in order of addition.
        batch->addChild(sprite, 100 - i);
        sprites.push_back(sprite);
    }
    Sprite* nested = Sprite::createWithTexture(sheet.get(), Rect(0, 0, 2, 2));
    // Sprite 0 is already in the batch, so a child added below it joins the same batch without
    // being added to the batch node directly.
    sprites[0]->addChild(nested, 1);
    EXPECT_EQ(nested->getBatchNode(), batch);

    drawFrame(scene);
    EXPECT_EQ(renderer.getFrameStats().drawCalls, 1u);
    EXPECT_EQ(renderer.getFrameStats().textureBinds, 1u);
    ASSERT_EQ(renderer.getCommandCount(), 1u);
    const RecordedCommand& command = renderer.getCommand(0);
    EXPECT_EQ(command.texture, sheet.get());
    EXPECT_EQ(command.blendFunc, BlendFunc::alphaPremultiplied());
    // One hundred direct children plus the nested sprite make 101 quads.
    ASSERT_EQ(command.vertices.size(), 101u * 4);
    ASSERT_EQ(command.indices.size(), 101u * 6);
    // Indices 6 to 11 belong to the second quad, whose vertices are 4 to 7. Without that offset
    // each quad would draw the first one's corners.
    EXPECT_EQ(command.indices[6], 4);
    EXPECT_EQ(command.indices[11], 7);
    // Highest x has the lowest z and comes first; the nested sprite follows its parent, which
    // is drawn last.
    EXPECT_EQ(command.vertices[0].position, Vec2(1000 + 99 - 1, -1));
    // Sprite 0 has z 100, the highest, so it takes quad 99, and its nested child takes quad 100.
    EXPECT_EQ(command.vertices[99 * 4].position, Vec2(1000 - 1, -1));
    // The nested sprite sits at sprite 0's bottom-left corner (-1, -1), centred there.
    EXPECT_EQ(command.vertices[100 * 4].position, Vec2(1000 - 2, -2));
    EXPECT_GE(batch->getCapacity(), 101u) << "grown from 10";

    // Steady frames allocate nothing and still draw once.
    const size_t capacity = batch->getCapacity();
    // One more uncounted frame runs before the counter starts, so buffers can reach their working
    // size first.
    drawFrame(scene);
    {
        // The inner block ends the counter's life before the test goes on to change the scene.
        test::AllocationCounter counter;
        for (int frame = 0; frame < 3; ++frame) {
            drawFrame(scene);
        }
        EXPECT_EQ(counter.getCount(), 0u);
    }
    EXPECT_EQ(batch->getCapacity(), capacity);
    EXPECT_EQ(renderer.getFrameStats().drawCalls, 1u);

    // Hiding one sprite leaves 101 - 1 = 100 quads in the batch, although the sprite remains a
    // child.
    sprites[50]->setVisible(false);
    drawFrame(scene);
    EXPECT_EQ(renderer.getCommand(0).vertices.size(), 100u * 4);

    // Removed from the batch, a sprite draws itself again.
    batch->removeChild(sprites[1]);
    EXPECT_EQ(sprites[1]->getBatchNode(), nullptr);
    scene->addChild(sprites[1]);
    drawFrame(scene);
    // One command for the batch and one for the sprite that now stands in the scene by itself.
    EXPECT_EQ(renderer.getFrameStats().drawCalls, 2u);
}

// A batch draws with a single texture, so a child that would need another one is refused. Refusal
// means an unchanged child count, a child left without a parent, and exactly one logged line.
TEST_F(SpriteTest, BatchChildrenMustBeSpritesOfItsTexture) {
    SpriteBatchNode* batch = SpriteBatchNode::createWithTexture(sheet.get());
    Sprite* member = Sprite::createWithTexture(sheet.get());
    batch->addChild(member);
    Sprite* stranger = Sprite::createWithTexture(other.get());
    // This sprite has the right texture itself but a child that does not, so the check has to
    // cover the whole subtree being added.
    Sprite* strangerInside = Sprite::createWithTexture(sheet.get());
    strangerInside->addChild(Sprite::createWithTexture(other.get()));
    struct Case {
        const char* name;
        Node* parent;
        Node* child;
    };
    const Case kCases[] = {
        {"sprite of another texture", batch, stranger},
        {"plain node", batch, Node::create()},
        {"sprite with a child of another texture", batch, strangerInside},
        {"another texture below a member", member, Sprite::createWithTexture(other.get())},
        {"plain node below a member", member, Node::create()},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const size_t before = c.parent->getChildrenCount();
        tlmtest::startLogCapture();
        c.parent->addChild(c.child);
        const std::string log = tlmtest::endLogCapture();
        EXPECT_EQ(c.parent->getChildrenCount(), before);
        EXPECT_EQ(c.child->getParent(), nullptr);
        EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
    }
    tlmtest::startLogCapture();
    // Changing the texture of a batched sprite is refused as well: it logs a message, keeps the
    // old texture and stays in the batch.
    member->setTexture(other.get());
    EXPECT_NE(tlmtest::endLogCapture().find("batch"), std::string::npos);
    EXPECT_EQ(member->getTexture(), sheet.get());
    EXPECT_EQ(member->getBatchNode(), batch);
}

// Ten sprites of the same texture still cost ten draw calls, since sharing a command takes a batch
// node. The first frame is drawn before counting starts.
TEST_F(SpriteTest, SteadySpriteDrawingDoesNotAllocate) {
    Scene* scene = Scene::create();
    for (int i = 0; i < 10; ++i) {
        scene->addChild(Sprite::createWithTexture(sheet.get()));
    }
    drawFrame(scene);
    test::AllocationCounter counter;
    drawFrame(scene);
    drawFrame(scene);
    EXPECT_EQ(counter.getCount(), 0u);
    EXPECT_EQ(renderer.getFrameStats().drawCalls, 10u);
}

}  // namespace
}  // namespace engine
