// Fuzz target: level documents (.svg, or gzip-compressed .svgz bytes) through the level reader
// into a Box2D world, then a few world steps. Whatever the reader hands to Box2D must be usable:
// finite positions, angles and vertices, sane materials, and polygons and circles with an area.
// A document that reads is then read again into the game's level scene, in a headless host, so
// that the game objects are made on its bodies (the object factory) and run a few frames.

#include <box2d/box2d.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "TQGameKit/physics/TQB2SVGParser.h"
#include "TQGameKit/physics/TQB2SVGParserDelegateProtocol.h"
#include "TQGameKit/ui/TQPopupQueues.h"
#include "engine/audio/AudioPlayer.h"
#include "engine/audio/NullAudioPlayer.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Inflater.h"
#include "engine/base/RefPtr.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/HeadlessHost.h"
#include "engine/renderer/Texture2D.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"
#include "game/level/TQPRJGameNode.h"
#include "game/objects/TLMObjects.h"

namespace {

// A larger document is not a level; inflating stops there.
constexpr size_t kMaxInflatedBytes = 4u * 1024u * 1024u;
constexpr int kWorldSteps = 3;
constexpr unsigned kGameFrames = 3;

// Frames the seed documents name, so that images become sprites.
void addFrames() {
    static bool added = false;
    if (added) {
        return;
    }
    added = true;
    engine::Texture2D* texture = engine::Texture2D::create();
    texture->initWithPixels(engine::PixelFormat::RGBA8888, 4, 2,
                            std::vector<uint8_t>(4 * 2 * 4, 255));
    for (const char* name : {"tree.png", "grass.png", "tlm_deco_grass_e0000.png"}) {
        engine::SpriteFrameCache::getInstance()->addSpriteFrame(
            engine::SpriteFrame::create(texture, engine::Rect(0, 0, 4, 2)), name);
    }
}

void check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

bool finite(const b2Vec2& v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}

// Keeps what the reader reports and checks the sprites it hands over.
class CheckingDelegate : public TQB2SVGParserDelegateProtocol {
  public:
    void svgPhysicsCallbackWithBody(b2Body* body, const std::string& gameData) override {
        check(body != nullptr);
        check(body->GetType() == b2_staticBody);
        gameDataBytes += gameData.size();
    }
    void svgGfxCallbackWithSprite(engine::Sprite* sprite, const std::string& name) override {
        check(sprite != nullptr && !name.empty());
        check(std::isfinite(sprite->getPosition().x) && std::isfinite(sprite->getPosition().y));
        check(std::isfinite(sprite->getRotation()));
        check(std::isfinite(sprite->getScaleX()) && std::isfinite(sprite->getScaleY()));
        sprites.push_back(sprite);
    }
    void svgSetGlobalParameters(const engine::ValueMap& parameters) override {
        check(!globalParametersSeen);
        globalParametersSeen = true;
        parameterCount = parameters.size();
    }

    size_t gameDataBytes = 0;
    size_t parameterCount = 0;
    bool globalParametersSeen = false;
    std::vector<engine::RefPtr<engine::Sprite>> sprites;
};

void checkShape(const b2Fixture* fixture) {
    check(std::isfinite(fixture->GetDensity()) && fixture->GetDensity() >= 0.0f);
    check(std::isfinite(fixture->GetFriction()) && std::isfinite(fixture->GetRestitution()));
    const b2Shape* shape = fixture->GetShape();
    switch (shape->GetType()) {
        case b2Shape::e_circle: {
            const auto* circle = static_cast<const b2CircleShape*>(shape);
            check(std::isfinite(circle->m_radius) && circle->m_radius > 0.0f);
            check(finite(circle->m_p));
            break;
        }
        case b2Shape::e_edge: {
            const auto* edge = static_cast<const b2EdgeShape*>(shape);
            check(finite(edge->m_vertex1) && finite(edge->m_vertex2));
            break;
        }
        case b2Shape::e_polygon: {
            const auto* polygon = static_cast<const b2PolygonShape*>(shape);
            check(polygon->m_count >= 3 && polygon->m_count <= b2_maxPolygonVertices);
            for (int i = 0; i < polygon->m_count; ++i) {
                check(finite(polygon->m_vertices[i]) && finite(polygon->m_normals[i]));
            }
            break;
        }
        default:
            check(false);
    }
}

void checkWorld(b2World& world) {
    for (b2Body* body = world.GetBodyList(); body != nullptr; body = body->GetNext()) {
        check(finite(body->GetPosition()) && std::isfinite(body->GetAngle()));
        check(std::isfinite(body->GetGravityScale()));
        for (const b2Fixture* f = body->GetFixtureList(); f != nullptr; f = f->GetNext()) {
            checkShape(f);
        }
    }
}

// The game's side, set up once: a headless director, a silent audio player that keeps no history
// (millions of inputs), the object names, and a data directory of its own so that nothing
// touches the user's settings.
engine::HeadlessHost& gameHost() {
    static engine::HeadlessHost* host = [] {
        char dir[] = "/tmp/fuzz_level_reader.XXXXXX";
        if (mkdtemp(dir) != nullptr) {
            engine::FileUtils::getInstance()->setWritablePath(dir);
        }
        auto* made = new engine::HeadlessHost();
        engine::AudioPlayer::setInstance(std::make_unique<engine::NullAudioPlayer>());
        registerTLMObjects();
        return made;
    }();
    return *host;
}

// Reads the document into a new level scene and plays a few frames of it.
void playInLevelScene(const char* document, size_t length) {
    engine::HeadlessHost& host = gameHost();
    TQPRJGameNode* level = TQPRJGameNode::create();
    check(level != nullptr);
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(level);
    TQB2SVGParser parser;
    parser.setWorld(level->getB2World());
    parser.setDelegate(level);
    parser.setSettings(TQB2SVGParserSettings{});
    check(parser.unpackSVGData(document, length));
    level->prjLoadedWorldLogic();
    checkWorld(*level->getB2World());
    host.runScene(scene);
    host.step(kGameFrames);
    checkWorld(*level->getB2World());
    // A level without objects queues its message box; left queued, they would pile up over
    // millions of inputs.
    TQPopupQueues::getShared()->removeAllObjectsInQueues();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    addFrames();
    std::vector<uint8_t> inflated;
    const char* document = reinterpret_cast<const char*>(data);
    size_t length = size;
    if (size >= 2 && data[0] == 0x1f && data[1] == 0x8b) {
        std::string error;
        if (!engine::Inflater::inflateGzipOrZlib(data, size, kMaxInflatedBytes, inflated, error)) {
            return 0;
        }
        document = reinterpret_cast<const char*>(inflated.data());
        length = inflated.size();
    }

    {
        b2World world(b2Vec2(0.0f, -10.0f));
        CheckingDelegate delegate;
        TQB2SVGParser parser;
        parser.setWorld(&world);
        parser.setDelegate(&delegate);
        parser.setSettings(TQB2SVGParserSettings{});
        if (parser.unpackSVGData(document, length)) {
            checkWorld(world);
            for (int i = 0; i < kWorldSteps; ++i) {
                world.Step(1.0f / 60.0f, 6, 2);
            }
            checkWorld(world);
            playInLevelScene(document, length);
        } else {
            // A document that is refused creates nothing.
            check(world.GetBodyCount() == 0 && delegate.sprites.empty());
        }
    }
    engine::AutoreleasePool::current().drain();
    return 0;
}
