#pragma once

// Shared by the level reader's tests: a delegate that records its calls, and a fixture with a
// real Box2D world, the fixture folder as resource root and a loaded sprite frame.

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "TQGameKit/physics/TQB2SVGParser.h"
#include "TQGameKit/physics/TQB2SVGParserDelegateProtocol.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/RefPtr.h"
#include "engine/platform/FileUtils.h"
#include "engine/renderer/Texture2D.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"
#include "tests/support/SingleInstances.h"

namespace svgtest {

// Records every callback with what the body looked like when it was reported.
class RecordingSVGDelegate : public TQB2SVGParserDelegateProtocol {
  public:
    enum class Kind { Body, Sprite, GlobalParameters };
    struct Call {
        Kind kind = Kind::Body;
        b2Body* body = nullptr;
        std::string text;
        engine::RefPtr<engine::Sprite> sprite;
        engine::ValueMap parameters;
        // The body at the moment of the call.
        b2BodyType typeAtCall = b2_staticBody;
        float gravityScaleAtCall = 0.0f;
        float densityAtCall = 0.0f;
        float frictionAtCall = 0.0f;
        bool fixedRotationAtCall = false;
        int fixturesAtCall = 0;
    };

    void svgPhysicsCallbackWithBody(b2Body* body, const std::string& gameData) override {
        Call call;
        call.kind = Kind::Body;
        call.body = body;
        call.text = gameData;
        call.typeAtCall = body->GetType();
        call.gravityScaleAtCall = body->GetGravityScale();
        call.fixedRotationAtCall = body->IsFixedRotation();
        for (b2Fixture* f = body->GetFixtureList(); f != nullptr; f = f->GetNext()) {
            ++call.fixturesAtCall;
        }
        if (body->GetFixtureList() != nullptr) {
            call.densityAtCall = body->GetFixtureList()->GetDensity();
            call.frictionAtCall = body->GetFixtureList()->GetFriction();
        }
        calls.push_back(std::move(call));
    }
    void svgGfxCallbackWithSprite(engine::Sprite* sprite, const std::string& name) override {
        Call call;
        call.kind = Kind::Sprite;
        call.sprite = sprite;
        call.text = name;
        calls.push_back(std::move(call));
    }
    void svgSetGlobalParameters(const engine::ValueMap& parameters) override {
        Call call;
        call.kind = Kind::GlobalParameters;
        call.parameters = parameters;
        calls.push_back(std::move(call));
    }

    std::vector<Call> calls;
};

// Bodies of a world in the order they were created (Box2D lists the newest first).
inline std::vector<b2Body*> bodiesInCreationOrder(b2World& world) {
    std::vector<b2Body*> bodies;
    for (b2Body* body = world.GetBodyList(); body != nullptr; body = body->GetNext()) {
        bodies.push_back(body);
    }
    std::reverse(bodies.begin(), bodies.end());
    return bodies;
}

// Fixtures of a body in the order they were created.
inline std::vector<b2Fixture*> fixturesInCreationOrder(b2Body* body) {
    std::vector<b2Fixture*> fixtures;
    for (b2Fixture* f = body->GetFixtureList(); f != nullptr; f = f->GetNext()) {
        fixtures.push_back(f);
    }
    std::reverse(fixtures.begin(), fixtures.end());
    return fixtures;
}

// Edges of a body (in creation order) as (start, end) pairs in body coordinates; empty when a
// fixture is not an edge.
inline std::vector<std::pair<b2Vec2, b2Vec2>> edgesOf(b2Body* body) {
    std::vector<std::pair<b2Vec2, b2Vec2>> edges;
    for (b2Fixture* f : fixturesInCreationOrder(body)) {
        if (f->GetType() != b2Shape::e_edge) {
            return {};
        }
        const auto* edge = static_cast<const b2EdgeShape*>(f->GetShape());
        edges.emplace_back(edge->m_vertex1, edge->m_vertex2);
    }
    return edges;
}

// The reader's settings as the game scene passes them.
inline TQB2SVGParserSettings gameSettings() {
    return TQB2SVGParserSettings{};
}

// A reader with a world and a recorder of its own, for one case of a table: nothing of one case
// reaches the next.
struct FreshReader {
    // `file` from the resource root, with the default settings.
    bool load(const std::string& file) {
        const TQB2SVGParserSettings settings;
        return reader.loadSVGFilename(file, &world, &settings, &recorder);
    }
    // A document in memory, with the settings the reader has.
    bool unpack(const std::string& text) {
        reader.setWorld(&world);
        reader.setDelegate(&recorder);
        return reader.unpackSVGData(text.data(), text.size());
    }

    b2World world{b2Vec2(0.0f, -10.0f)};
    RecordingSVGDelegate recorder;
    TQB2SVGParser reader;
};

class SVGParserTest : public tlmtest::SingleInstancesTest {
  protected:
    // Content size of the "tree.png" frame, in points.
    static constexpr float kTreeWidth = 4.0f;
    static constexpr float kTreeHeight = 2.0f;

    void SetUp() override {
        engine::FileUtils::getInstance()->setResourceRoot(std::string(TLM_FIXTURES_DIR) + "/svg");
        engine::Texture2D* texture = engine::Texture2D::create();
        ASSERT_TRUE(texture->initWithPixels(engine::PixelFormat::RGBA8888, 4, 2,
                                            std::vector<uint8_t>(4 * 2 * 4, 255)));
        engine::SpriteFrame* frame =
            engine::SpriteFrame::create(texture, engine::Rect(0, 0, kTreeWidth, kTreeHeight));
        engine::SpriteFrameCache::getInstance()->addSpriteFrame(frame, "tree.png");
    }

    void TearDown() override {
        delegate.calls.clear();
        SingleInstancesTest::TearDown();
    }

    bool load(const std::string& name) {
        const TQB2SVGParserSettings settings = gameSettings();
        return parser.loadSVGFilename(name, &world, &settings, &delegate);
    }
    bool unpack(const std::string& document) {
        parser.setWorld(&world);
        parser.setDelegate(&delegate);
        parser.setSettings(gameSettings());
        return parser.unpackSVGData(document.data(), document.size());
    }

    std::vector<RecordingSVGDelegate::Call> callsOf(RecordingSVGDelegate::Kind kind) const {
        std::vector<RecordingSVGDelegate::Call> found;
        for (const auto& call : delegate.calls) {
            if (call.kind == kind) {
                found.push_back(call);
            }
        }
        return found;
    }

    b2World world{b2Vec2(0.0f, -10.0f)};
    RecordingSVGDelegate delegate;
    TQB2SVGParser parser;
};

// An Inkscape document of the given size around `body`.
inline std::string document(const std::string& body, float width = 480.0f, float height = 320.0f,
                            const std::string& rootAttributes = "") {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<svg xmlns=\"http://www.w3.org/2000/svg\" "
           "xmlns:inkscape=\"http://www.inkscape.org/namespaces/inkscape\" "
           "xmlns:sodipodi=\"http://sodipodi.sourceforge.net/DTD/sodipodi-0.dtd\" "
           "xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"" +
           std::to_string(width) + "\" height=\"" + std::to_string(height) + "\" " +
           rootAttributes + ">\n" + body + "\n</svg>\n";
}

// `element` inside one physics layer.
inline std::string physicsLayer(const std::string& elements,
                                const std::string& layerAttributes = "") {
    return "<g inkscape:label=\"physics:test\" " + layerAttributes + ">" + elements + "</g>";
}

}  // namespace svgtest
