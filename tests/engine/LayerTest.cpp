/*
 * Drives layers through a headless host to check their size, their input registration and what
 * they draw. Layers go into a scene, the scene is run on the host, and input such as the back key
 * is queued and then delivered by stepping a frame. Probe layers write what they hear into a
 * vector owned by the test, so both the receivers and their order can be compared. The colour
 * layer tests read the commands recorded by the host's renderer instead, or just the layer's own
 * size and colour.
 */
#include "engine/scene/Layer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "ProbeLayer.h"
#include "engine/director/Director.h"
#include "engine/input/KeypadDispatcher.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/platform/HeadlessHost.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"

namespace engine {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

TEST(LayerTest, CoversTheWindowAndPlacesItsCorner) {
    // The surface is 16:9 and the design size 3:2, so the window size is not simply 480x320.
    // Comparing with the director's value shows that the layer takes the adapted size.
    HeadlessHost host(Size(1280, 720), Size(480, 320), ResolutionPolicy::FixedHeight);
    Layer* layer = Layer::create();
    EXPECT_EQ(layer->getContentSize(), host.director().getWinSize());
    EXPECT_TRUE(layer->isIgnoreAnchorPointForPosition());
    EXPECT_FALSE(layer->isTouchEnabled());
    EXPECT_FALSE(layer->isKeypadEnabled());
    EXPECT_FALSE(layer->touchBegan(nullptr)) << "claims nothing by default";
}

TEST(LayerTest, InputIsRegisteredOnlyWhileTheLayerIsInTheRunningScene) {
    std::vector<HeardInput> heard;
    HeadlessHost host;
    TouchDispatcher* touches = host.director().getTouchDispatcher();
    KeypadDispatcher* keys = host.director().getKeypadDispatcher();
    // The reference keeps the layer alive after removeFromParent() below, where the dispatchers
    // are still asked about it.
    RefPtr<ProbeLayer> layer = ProbeLayer::create("L", &heard);
    layer->setTouchEnabled(true);
    layer->setKeypadEnabled(true);
    // Enabling input before the layer has entered a scene is just remembered; the registration
    // follows on entry, as the checks after addChild() show.
    EXPECT_FALSE(touches->hasStandardDelegate(layer.get()));
    EXPECT_FALSE(keys->hasDelegate(layer.get()));

    Scene* scene = Scene::create();
    host.runScene(scene);
    // The scene is already running, so the layer enters during this call and no frame has to be
    // stepped before the dispatchers know it.
    scene->addChild(layer.get());
    EXPECT_TRUE(touches->hasStandardDelegate(layer.get()));
    EXPECT_TRUE(keys->hasDelegate(layer.get()));

    // Mode and priority changes while running re-register in the other dispatcher list.
    layer->setTouchMode(TouchMode::OneByOne);
    // The old entry must go when the mode changes. If it stayed, the layer would be in both lists
    // and hear a touch twice.
    EXPECT_FALSE(touches->hasStandardDelegate(layer.get()));
    EXPECT_TRUE(touches->hasTargetedDelegate(layer.get()));
    layer->setTouchEnabled(false);
    EXPECT_FALSE(touches->hasTargetedDelegate(layer.get()));
    // Switched on again so that the removal below has a registration to take away; without this
    // the last touch check would pass whatever removal did.
    layer->setTouchEnabled(true);

    layer->removeFromParent();
    EXPECT_FALSE(touches->hasTargetedDelegate(layer.get()));
    EXPECT_FALSE(keys->hasDelegate(layer.get()));
}

TEST(LayerTest, BackKeyReachesEnabledLayersOfTheRunningSceneOnly) {
    std::vector<HeardInput> heard;
    HeadlessHost host;
    Scene* scene = Scene::create();
    auto* bottom = ProbeLayer::create("bottom", &heard);
    bottom->setKeypadEnabled(true);
    auto* deaf = ProbeLayer::create("deaf", &heard);
    // Added last at the same z, so it lies on top and hears the back key before "bottom".
    auto* top = ProbeLayer::create("top", &heard);
    top->setKeypadEnabled(true);
    scene->addChild(bottom);
    scene->addChild(deaf);
    scene->addChild(top);
    // This scene is not run. Its layer has the keypad enabled but does not enter, so it must stay
    // silent.
    Scene* offstage = Scene::create();
    auto* elsewhere = ProbeLayer::create("elsewhere", &heard);
    elsewhere->setKeypadEnabled(true);
    offstage->addChild(elsewhere);
    host.runScene(scene);

    host.backKey();
    EXPECT_THAT(heard, IsEmpty()) << "delivered with the next frame";
    host.step();
    EXPECT_THAT(describe(heard), ElementsAre("top back", "bottom back"));

    heard.clear();
    // Switching the keypad off while running takes effect for the next key, and the layer below
    // still hears it.
    top->setKeypadEnabled(false);
    host.backKey();
    host.step();
    EXPECT_THAT(describe(heard), ElementsAre("bottom back"));

    // After a switch only the new scene's layers hear it.
    heard.clear();
    Scene* next = Scene::create();
    auto* fresh = ProbeLayer::create("fresh", &heard);
    fresh->setKeypadEnabled(true);
    next->addChild(fresh);
    host.runScene(next);
    // A frame between the switch and the key lets the new scene take over before the key is
    // delivered.
    host.step();
    host.backKey();
    host.step();
    EXPECT_THAT(describe(heard), ElementsAre("fresh back"));
}

// A layer that closes itself on the back key, as a dialog does.
class ClosingLayer : public Layer {
  public:
    // The counter belongs to the caller and must outlive the layer. It lies outside the layer so
    // that it can still be read once the layer has removed itself.
    static ClosingLayer* create(int* calls) {
        auto* layer = new ClosingLayer();
        layer->calls = calls;
        layer->init();
        layer->setKeypadEnabled(true);
        layer->autorelease();
        return layer;
    }
    // Counts before removing: the removal may drop the last reference to this layer, and the
    // counter's address is read from a member.
    void keyBackClicked() override {
        ++*calls;
        removeFromParent();
    }

  private:
    // Private, so that layers come from create(), which sets the counter that keyBackClicked()
    // writes through without a null check.
    ClosingLayer() = default;
    int* calls = nullptr;
};

TEST(LayerTest, LayerRemovingItselfOnBackKeyIsSafe) {
    int calls = 0;
    std::vector<HeardInput> heard;
    HeadlessHost host;
    Scene* scene = Scene::create();
    auto* under = ProbeLayer::create("under", &heard);
    under->setKeypadEnabled(true);
    scene->addChild(under);
    scene->addChild(ClosingLayer::create(&calls));
    host.runScene(scene);
    host.step();
    host.backKey();
    // Two keys wait for the same frame. The first reaches the closing layer, which is on top, and
    // then "under"; the second finds just "under". That gives one call and two "under back"
    // entries, so the removal neither skips the layer below nor leaves a stale delegate for the
    // second key.
    host.backKey();
    host.step();
    EXPECT_EQ(calls, 1);
    EXPECT_THAT(describe(heard), ElementsAre("under back", "under back"));
}

TEST(LayerTest, ColorLayerDrawsTwoTrianglesOfItsDisplayedColour) {
    struct Case {
        const char* name;
        uint8_t opacity;
        uint8_t parentOpacity;  // cascaded from a parent node
        uint8_t displayed;
        bool blend;
    };
    // The displayed alpha is the layer's opacity times the parent's, divided by 255: 255 * 128 /
    // 255 = 128. Blending is expected as soon as that result is below 255, even when the layer
    // itself is opaque as in the last case.
    const Case kCases[] = {
        {"opaque", 255, 255, 255, false},
        {"translucent", 128, 255, 128, true},
        {"invisible", 0, 255, 0, true},
        {"opaque under a half-faded parent", 255, 128, 128, true},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        HeadlessHost host;
        Scene* scene = Scene::create();
        Node* parent = Node::create();
        // Cascading is off for a plain node, so without this the parent's opacity would not reach
        // the layer.
        parent->setCascadeOpacityEnabled(true);
        parent->setOpacity(c.parentOpacity);
        parent->setPosition(100, 50);
        LayerColor* layer = LayerColor::create(Color4B(200, 100, 50, c.opacity), 40, 30);
        ASSERT_NE(layer, nullptr);
        // A layer's position places its lower left corner, not its anchor point. With the parent's
        // offset that corner lands at (100 + 10, 50 + 20) = (110, 70), and the 40x30 size puts the
        // opposite one at (150, 100).
        layer->setPosition(10, 20);
        parent->addChild(layer);
        scene->addChild(parent);
        host.runScene(scene);
        host.step();

        const RecordingRenderer& renderer = host.renderer();
        // One command in all cases: the scene and the plain parent draw nothing, and a layer with
        // opacity 0 still issues its command. The count is asserted because the next line reads
        // command 0.
        ASSERT_EQ(renderer.getCommandCount(), 1u);
        const RecordedCommand& command = renderer.getCommand(0);
        EXPECT_EQ(command.primitive, Primitive::Triangles);
        EXPECT_EQ(command.texture, nullptr);
        EXPECT_EQ(command.blend, c.blend);
        EXPECT_EQ(command.blendFunc, BlendFunc::alphaNonPremultiplied());
        ASSERT_EQ(command.vertices.size(), 4u);
        ASSERT_EQ(command.indices.size(), 6u);
        for (const Vertex& vertex : command.vertices) {
            // Red, green and blue stay as given and just the alpha changes. This belongs with the
            // non-premultiplied blend function, which applies the alpha while blending.
            EXPECT_EQ(vertex.color, Color4B(200, 100, 50, c.displayed));
        }
        // The two triangles cover the rectangle (110, 70)-(150, 100) exactly once.
        float area = 0.0f;
        // Half the cross product of two edges is a triangle's area; the absolute value makes the
        // winding irrelevant. Both triangles should give 600, together 1200. A repeated index
        // would flatten one of them to 0 and leave 600.
        for (size_t t = 0; t < 6; t += 3) {
            const Vec2 p0 = command.vertices[command.indices[t]].position;
            const Vec2 p1 = command.vertices[command.indices[t + 1]].position;
            const Vec2 p2 = command.vertices[command.indices[t + 2]].position;
            area += std::fabs((p1.x - p0.x) * (p2.y - p0.y) - (p2.x - p0.x) * (p1.y - p0.y)) / 2;
        }
        EXPECT_FLOAT_EQ(area, 40.0f * 30.0f);
        std::vector<std::pair<float, float>> corners;
        for (const Vertex& vertex : command.vertices) {
            corners.emplace_back(vertex.position.x, vertex.position.y);
        }
        // Pairs sort by x, then y, so the comparison does not depend on the order in which the
        // layer emits its corners.
        std::sort(corners.begin(), corners.end());
        EXPECT_THAT(corners,
                    ElementsAre(std::make_pair(110.0f, 70.0f), std::make_pair(110.0f, 100.0f),
                                std::make_pair(150.0f, 70.0f), std::make_pair(150.0f, 100.0f)));
    }
}

TEST(LayerTest, ColorLayerWithoutSizeCoversTheWindow) {
    HeadlessHost host(Size(2048, 1536), Size(480, 320), ResolutionPolicy::FixedWidth);
    LayerColor* layer = LayerColor::create(Color4B(1, 2, 3, 4));
    // Fixed width keeps 480 and derives the height from the surface: 480 * 1536 / 2048 = 360.
    EXPECT_EQ(layer->getContentSize(), Size(480, 360));
    // The one RGBA value is split up: the first three parts become the node's colour, the fourth
    // its opacity.
    EXPECT_EQ(layer->getColor(), (Color3B{1, 2, 3}));
    EXPECT_EQ(layer->getOpacity(), 4);
    layer->changeWidthAndHeight(10, 20);
    EXPECT_EQ(layer->getContentSize(), Size(10, 20));
}

}  // namespace
}  // namespace engine
