/*
 * Pins down how RecordingRenderer counts and stores what is submitted within a frame. Commands
 * come from the fixture's command() helper, from a ProbeNode tree or from a buffer the test then
 * changes, and one test lets the Director run the frames. The tests read back the statistics, the
 * recorded commands and the frame setup. Binds and blend changes are counted against the state the
 * previous command left, so the order of submission is part of what is tested. beginFrame forgets
 * that state and the recorded commands, while the frame totals run on until clear().
 */
#include "engine/renderer/RecordingRenderer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ProbeNode.h"
#include "engine/renderer/Texture2D.h"
#include "tests/support/SingleInstances.h"

namespace engine {
namespace {

// Supplies the textures and vertices that commands point to. A command holds plain pointers to
// them, so it must not be used after the fixture is gone. The vertex contents are left alone
// because only their number is checked.
class RecordingRendererTest : public tlmtest::SingleInstancesTest {
  protected:
    void SetUp() override {
        textures[0] = Texture2D::create();
        textures[1] = Texture2D::create();
    }
    // Texture slot: -1 untextured, else an index into `textures`.
    DrawCommand command(int texture, bool blend, BlendFunc func) const {
        // The primitive and the indices keep their defaults. The slot reuse check relies on this:
        // it expects Triangles and no indices from such a command.
        DrawCommand c;
        c.texture = texture < 0 ? nullptr : textures[texture].get();
        c.blend = blend;
        c.blendFunc = func;
        c.vertices = vertices;
        c.vertexCount = 4;
        return c;
    }

    RefPtr<Texture2D> textures[2];
    Vertex vertices[4];
};

TEST_F(RecordingRendererTest, CountsBindsAndBlendChangesAgainstThePreviousCommand) {
    constexpr BlendFunc kPremultiplied = BlendFunc::alphaPremultiplied();
    constexpr BlendFunc kAdditive = BlendFunc::additive();
    struct Submission {
        int texture;
        bool blend;
        BlendFunc func;
    };
    struct Case {
        const char* name;
        std::vector<Submission> commands;
        unsigned binds;
        unsigned blendChanges;
    };
    // A bind counts when a command's texture differs from the last one, and an untextured command
    // clears the last one without counting: slots 0, -1, 0 give 2 binds. A blend change counts
    // when blending is switched or when the function differs while it is on. On, off, on gives 3,
    // as the first command has nothing to compare with, and switching on with a new function is
    // still one change. While blending is off the function is ignored, so two such commands with
    // different functions give 1.
    const Case kCases[] = {
        {"first textured command sets the state", {{0, true, kPremultiplied}}, 1, 1},
        {"first untextured command", {{-1, true, kPremultiplied}}, 0, 1},
        {"first command without blending", {{0, false, kPremultiplied}}, 1, 1},
        {"same state twice", {{0, true, kPremultiplied}, {0, true, kPremultiplied}}, 1, 1},
        {"alternating textures",
         {{0, true, kPremultiplied}, {1, true, kPremultiplied}, {0, true, kPremultiplied}},
         3,
         1},
        {"untextured in between unbinds",
         {{0, true, kPremultiplied}, {-1, true, kPremultiplied}, {0, true, kPremultiplied}},
         2,
         1},
        {"blending off and on again",
         {{0, true, kPremultiplied}, {0, false, kPremultiplied}, {0, true, kPremultiplied}},
         1,
         3},
        {"function change while on",
         {{0, true, kPremultiplied}, {0, true, kAdditive}, {0, true, kAdditive}},
         1,
         2},
        {"function of a command without blending is not applied",
         {{0, false, kPremultiplied}, {0, false, kAdditive}},
         1,
         1},
        {"on again with another function is one change",
         {{0, true, kPremultiplied}, {0, false, kPremultiplied}, {0, true, kAdditive}},
         1,
         3},
        {"function and texture change together",
         {{0, true, kPremultiplied}, {1, true, kAdditive}},
         2,
         2},
    };
    // One renderer serves the whole table, so a case also fails if beginFrame lets the texture or
    // blend state of the case before it through.
    RecordingRenderer renderer;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        renderer.beginFrame(Color4F());
        for (const Submission& s : c.commands) {
            renderer.submit(command(s.texture, s.blend, s.func));
        }
        renderer.endFrame();
        const FrameStats& stats = renderer.getFrameStats();
        EXPECT_EQ(stats.drawCalls, c.commands.size());
        EXPECT_EQ(stats.vertices, 4 * c.commands.size());
        EXPECT_EQ(stats.textureBinds, c.binds);
        EXPECT_EQ(stats.blendChanges, c.blendChanges);
        EXPECT_EQ(renderer.getCommandCount(), c.commands.size());
    }
}

TEST_F(RecordingRendererTest, EachFrameStartsAfresh) {
    RecordingRenderer renderer;
    renderer.beginFrame(Color4F(0.5f, 0, 0, 1));
    renderer.submit(command(0, true, BlendFunc::alphaPremultiplied()));
    renderer.submit(command(1, true, BlendFunc::additive()));
    renderer.submit(command(1, true, BlendFunc::additive()));
    renderer.endFrame();
    // The last two commands are identical and still count separately: equal state saves a bind,
    // but commands are not merged.
    EXPECT_EQ(renderer.getCommandCount(), 3u);
    EXPECT_EQ(renderer.getClearColor(), Color4F(0.5f, 0, 0, 1));

    // The last state of the previous frame is forgotten: the same texture binds again.
    renderer.beginFrame(Color4F());
    EXPECT_EQ(renderer.getFrameStats().drawCalls, 0u);
    EXPECT_EQ(renderer.getCommandCount(), 0u);
    renderer.submit(command(1, true, BlendFunc::additive()));
    renderer.endFrame();
    EXPECT_EQ(renderer.getCommandCount(), 1u);
    EXPECT_EQ(renderer.getFrameStats().textureBinds, 1u);
    EXPECT_EQ(renderer.getFrameStats().blendChanges, 1u);
    // These totals span frames: the second beginFrame reset the commands and statistics but not
    // them. clear() below takes the begun count back to zero as well.
    EXPECT_EQ(renderer.getFramesBegun(), 2u);
    EXPECT_EQ(renderer.getFramesEnded(), 2u);

    renderer.clear();
    EXPECT_EQ(renderer.getCommandCount(), 0u);
    EXPECT_EQ(renderer.getFrameStats().drawCalls, 0u);
    EXPECT_EQ(renderer.getFramesBegun(), 0u);
}

// The renderer is given what it draws for by the director each frame, not by asking for it:
// a change of the frame or the design resolution reaches the next frame.
TEST_F(RecordingRendererTest, TheDirectorHandsItsFrameAndWindowSizeDownEachFrame) {
    RecordingRenderer renderer;
    Director* director = Director::getInstance();
    // The director is given the address of a local, so the test has to take it back with
    // setRenderer(nullptr) before it returns.
    director->setRenderer(&renderer);
    director->setClearColor(Color4F(0.25f, 0.5f, 0.75f, 1));
    director->startAnimation();

    struct Case {
        const char* name;
        Size frame;
        ResolutionPolicy policy;
        Size win;
    };
    // FixedWidth scales by 960 / 480 = 2, so the height becomes 640 / 2 = 320. FixedHeight scales
    // by 720 / 320 = 2.25, so the width becomes 1280 / 2.25, about 568.9, and not the 480 that was
    // asked for.
    const Case kCases[] = {
        {"3:2 frame, fixed width", Size(960, 640), ResolutionPolicy::FixedWidth, Size(480, 320)},
        {"16:9 frame, fixed height", Size(1280, 720), ResolutionPolicy::FixedHeight,
         Size(1280.0f * 320.0f / 720.0f, 320)},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // The sizes are set before the one mainLoop call whose setup is checked. The second round
        // keeps the same renderer and director, which shows that new sizes replace the old ones.
        director->setFrameSize(c.frame);
        director->setDesignResolutionSize(Size(480, 320), c.policy);
        director->mainLoop(1.0f / 60.0f);
        const FrameSetup& frame = renderer.getFrameSetup();
        EXPECT_EQ(frame.frameSize.width, c.frame.width);
        EXPECT_EQ(frame.frameSize.height, c.frame.height);
        // The window size comes out of a division and is compared with a tolerance, while the
        // frame size is passed on and must match exactly.
        EXPECT_FLOAT_EQ(frame.winSize.width, c.win.width);
        EXPECT_FLOAT_EQ(frame.winSize.height, c.win.height);
        EXPECT_EQ(frame.clearColor, Color4F(0.25f, 0.5f, 0.75f, 1));
    }
    director->setRenderer(nullptr);
}

TEST_F(RecordingRendererTest, KeepsItsOwnCopyOfEachCommand) {
    RecordingRenderer renderer;
    std::vector<Vertex> buffer(3);
    std::vector<uint16_t> indices = {0, 1, 2, 2, 1, 0};
    // Each vertex has its own index as x, so a copy that repeats or swaps entries is noticed.
    for (size_t i = 0; i < buffer.size(); ++i) {
        buffer[i].position = Vec2(static_cast<float>(i), 1.0f);
        buffer[i].color = Color4B(10, 20, 30, 40);
        buffer[i].u = 0.25f;
    }
    DrawCommand c;
    // The strip, the texture, the disabled blending and the indices differ from what command()
    // gives for slot -1, so a leftover of the fields checked in the second frame would show there.
    c.primitive = Primitive::TriangleStrip;
    c.texture = textures[1].get();
    c.blend = false;
    c.blendFunc = BlendFunc::disabled();
    c.vertices = buffer.data();
    c.vertexCount = buffer.size();
    c.indices = indices.data();
    c.indexCount = indices.size();

    renderer.beginFrame(Color4F());
    renderer.submit(c);
    // Changes the caller's buffers after submit. The record must still hold position (0, 1) and
    // index 0, which it would not if it had kept the pointers.
    buffer[0].position = Vec2(99, 99);
    indices[0] = 7;
    const RecordedCommand& recorded = renderer.getCommand(0);
    EXPECT_EQ(recorded.primitive, Primitive::TriangleStrip);
    EXPECT_EQ(recorded.texture, textures[1].get());
    EXPECT_FALSE(recorded.blend);
    EXPECT_EQ(recorded.blendFunc, BlendFunc::disabled());
    ASSERT_EQ(recorded.vertices.size(), 3u);
    EXPECT_EQ(recorded.vertices[0].position, Vec2(0, 1));
    EXPECT_EQ(recorded.vertices[2].position, Vec2(2, 1));
    EXPECT_EQ(recorded.vertices[1].color, Color4B(10, 20, 30, 40));
    EXPECT_FLOAT_EQ(recorded.vertices[1].u, 0.25f);
    EXPECT_EQ(recorded.indices, (std::vector<uint16_t>{0, 1, 2, 2, 1, 0}));

    // A second frame that reuses the slot with less data leaves nothing stale behind.
    renderer.beginFrame(Color4F());
    renderer.submit(command(-1, true, BlendFunc::alphaPremultiplied()));
    ASSERT_EQ(renderer.getCommandCount(), 1u);
    EXPECT_EQ(renderer.getCommand(0).texture, nullptr);
    EXPECT_EQ(renderer.getCommand(0).primitive, Primitive::Triangles);
    EXPECT_EQ(renderer.getCommand(0).vertices.size(), 4u);
    EXPECT_TRUE(renderer.getCommand(0).indices.empty());
}

TEST_F(RecordingRendererTest, SceneVisitCountsStateChangesInDrawOrder) {
    // Negative z draws first, so the order is b (texture 1), root (texture 0), a (texture 0),
    // c (untextured, additive): binds 1 + 1 + 0 + 0, blend changes 1 + 0 + 0 + 1.
    std::vector<std::string> log;
    // create() returns an autoreleased node, so a RefPtr holds the root for the length of the
    // test. The log is declared before it because the nodes keep a pointer to it, and locals are
    // destroyed in reverse order.
    RefPtr<ProbeNode> root = ProbeNode::create("root", &log);
    ProbeNode* a = ProbeNode::create("a", &log);
    ProbeNode* b = ProbeNode::create("b", &log);
    ProbeNode* c = ProbeNode::create("c", &log);
    root->texture = textures[0].get();
    a->texture = textures[0].get();
    b->texture = textures[1].get();
    c->blendFunc = BlendFunc::additive();
    root->addChild(a, 1);
    root->addChild(b, -1);
    root->addChild(c, 2);

    RecordingRenderer renderer;
    renderer.beginFrame(Color4F());
    root->visit(renderer, AffineTransform::identity());
    renderer.endFrame();
    const FrameStats& stats = renderer.getFrameStats();
    EXPECT_EQ(stats.drawCalls, 4u);
    // A ProbeNode submits one triangle, so 4 nodes give 4 * 3 vertices.
    EXPECT_EQ(stats.vertices, 12u);
    EXPECT_EQ(stats.textureBinds, 2u);
    EXPECT_EQ(stats.blendChanges, 2u);
    ASSERT_EQ(renderer.getCommandCount(), 4u);
    EXPECT_EQ(renderer.getCommand(0).texture, textures[1].get());
    EXPECT_EQ(renderer.getCommand(3).blendFunc, BlendFunc::additive());

    // An invisible node takes its commands (and state changes) with it.
    b->setVisible(false);
    renderer.beginFrame(Color4F());
    root->visit(renderer, AffineTransform::identity());
    // Without b, root comes first and binds texture 0, a shares it and c has none, so one of the
    // two binds is left.
    EXPECT_EQ(renderer.getFrameStats().drawCalls, 3u);
    EXPECT_EQ(renderer.getFrameStats().textureBinds, 1u);
}

}  // namespace
}  // namespace engine
