/*
 * Checks the settings particle emitters are made from: the defaults, reading them from a property
 * list file, copying them into emitters, their angle units and the limit on the particle count.
 * File reading is compared with descriptions filled in by hand, through one table that pairs file
 * keys with settings. What an emitter shows is checked by drawing it into a recording renderer and
 * looking at the corners of a particle's square. Where time matters, the emitters are first put
 * into a running scene and then advanced by fixed steps of the director's scheduler.
 */
#include "engine/particles/EmitterDescription.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/base/PropertyList.h"
#include "engine/director/Director.h"
#include "engine/particles/EmitterReader.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/platform/FileUtils.h"
#include "engine/renderer/RecordingRenderer.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/Scene.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SingleInstances.h"

namespace engine {
namespace {

// An eighth of a second is exact in binary, so eight steps add up to one second without rounding.
constexpr float kStep = 0.125f;
constexpr float kPi = 3.14159265358979f;

class EmitterDescriptionTest : public tlmtest::SingleInstancesTest {
  protected:
    // Runs before each test, so files can be named without a folder: they are looked up in
    // "particles" under the fixtures directory. Seeding drand48's generator makes whatever draws
    // from it repeat from run to run.
    void SetUp() override {
        FileUtils::getInstance()->setResourceRoot(TLM_FIXTURES_DIR);
        FileUtils::getInstance()->setSearchPaths({"particles"});
        srand48(1);
    }

    // Time reaches the emitters through the scheduler, so the tests that use this call runWith
    // first.
    static void step() { Director::getInstance()->getScheduler()->update(kStep); }

    static void runWith(std::initializer_list<Node*> emitters) {
        Scene* scene = Scene::create();
        for (Node* emitter : emitters) {
            scene->addChild(emitter);
        }
        Director::getInstance()->runWithScene(scene);
    }

    // The four corners of particle `index` in the emitter's last drawing.
    static std::vector<Vec2> quadOf(ParticleSystem& emitter, size_t index) {
        // A new recorder for each call, so command 0 can only be this emitter's drawing.
        RecordingRenderer renderer;
        renderer.beginFrame(Color4F());
        emitter.draw(renderer, AffineTransform::identity());
        std::vector<Vec2> corners;
        // Any other number of commands leaves the result empty, which is why callers assert a size
        // of 4 before they index it.
        if (renderer.getCommandCount() == 1) {
            for (size_t k = 0; k < 4; ++k) {
                // Particles lie one after another, four vertices each: particle 2 starts at vertex
                // 8. The index must be that of a particle that was drawn.
                corners.push_back(renderer.getCommand(0).vertices[index * 4 + k].position);
            }
        }
        return corners;
    }
};

TEST_F(EmitterDescriptionTest, ADescriptionWithDefaultsOnlyMakesAWorkingEmitter) {
    const EmitterDescription defaults;
    ParticleSystem* e = ParticleSystem::create(defaults);
    ASSERT_NE(e, nullptr);
    runWith({e});
    for (int i = 0; i < 8; ++i) {
        step();
    }
    // A second of steady births that live a second each: the pool is about full.
    EXPECT_GE(e->getParticleCount(), defaults.totalParticles - 2);
    EXPECT_LE(e->getParticleCount(), defaults.totalParticles);
    const std::vector<Vec2> quad = quadOf(*e, 0);
    ASSERT_EQ(quad.size(), 4u) << "drawn";
    // Corners 0 and 3 are opposite, bottom left and top right, so their difference is the side of
    // the square and half their sum its centre.
    EXPECT_FLOAT_EQ(quad[3].x - quad[0].x, defaults.startSize) << "a visible square";
    EXPECT_FLOAT_EQ(quad[3].y - quad[0].y, defaults.startSize);
    EXPECT_EQ((quad[0] + quad[3]) / 2.0f, Vec2()) << "at the source";
    RecordingRenderer renderer;
    renderer.beginFrame(Color4F());
    e->draw(renderer, AffineTransform::identity());
    EXPECT_EQ(renderer.getCommand(0).vertices[0].color, Color4B(255, 255, 255, 255));
    EXPECT_EQ(renderer.getCommand(0).texture, nullptr);
    EXPECT_TRUE(e->isActive()) << "endless";

    // The made-without-a-file emitter is the same one with room for its count.
    ParticleSystem* sized = ParticleSystem::createWithTotalParticles(3);
    ASSERT_NE(sized, nullptr);
    EXPECT_EQ(sized->getTotalParticles(), 3u);
    EXPECT_EQ(sized->getLife(), defaults.life);
    EXPECT_EQ(sized->getStartSize(), defaults.startSize);
}

// Hand-filled as the fixture files say, converted as the description's units are.
EmitterDescription gravityByHand() {
    // Must agree with gravity_every_key.plist value by value; a change to one needs the same
    // change in the other. Call it only once the fixture has set the search paths, because it
    // looks up spark.png.
    EmitterDescription d;
    d.mode = EmitterSettings::Mode::Gravity;
    d.duration = 3.5f;
    d.totalParticles = 24;
    // 16 births a second, each living 1.5 s on average, keep about 24 alive, which is the whole
    // pool.
    d.emissionRate = 24 / 1.5f;  // maxParticles / particleLifespan
    d.life = 1.5f;
    d.lifeVar = 0.25f;
    d.angleRadians = 45 * kRadiansPerDegree;
    d.angleVarRadians = 30 * kRadiansPerDegree;
    d.speed = 60;
    d.speedVar = 12;
    d.gravity = Vec2(-5, -98);
    d.radialAccel = 7;
    d.radialAccelVar = 3;
    d.tangentialAccel = -11;
    d.tangentialAccelVar = 2;
    d.rotationIsDir = true;
    d.position = Vec2(120, 80);
    // The file's source position becomes the emitter's own position above, and the offset within
    // the emitter stays zero.
    d.sourcePosition = Vec2();
    d.posVar = Vec2(9, 6);
    d.startSize = 14;
    d.startSizeVar = 4;
    d.endSize = 5;
    d.endSizeVar = 1.5f;
    d.startColor = Color4F(0.9f, 0.8f, 0.7f, 0.6f);
    d.startColorVar = Color4F(0.05f, 0.1f, 0.15f, 0.2f);
    d.endColor = Color4F(0.5f, 0.4f, 0.3f, 0.35f);
    d.endColorVar = Color4F(0.01f, 0.02f, 0.03f, 0.04f);
    d.startSpinRadians = 15 * kRadiansPerDegree;
    d.startSpinVarRadians = 180 * kRadiansPerDegree;
    d.endSpinRadians = -90 * kRadiansPerDegree;
    d.endSpinVarRadians = 360 * kRadiansPerDegree;
    d.blendFunc = BlendFunc{1, 771};
    // Taken from the shared texture cache, so the test can compare texture pointers instead of
    // pictures.
    d.texture = TextureCache::getInstance()->addImage(
        FileUtils::getInstance()->fullPathForFilename("spark.png"));
    // Radius settings are compared for a gravity file too, so they are set here outright and do
    // not depend on the defaults.
    d.startRadius = d.startRadiusVar = d.endRadius = d.endRadiusVar = 0;
    d.rotatePerSecondRadians = d.rotatePerSecondVarRadians = 0;
    return d;
}

// The counterpart for radius_every_key.plist. Speed, gravity and the accelerations are not set, so
// what is read for them has to equal the description's defaults.
EmitterDescription radiusByHand() {
    EmitterDescription d;
    d.mode = EmitterSettings::Mode::Radius;
    d.duration = EmitterSettings::kDurationInfinity;
    d.totalParticles = 12;
    d.emissionRate = 12 / 4.0f;
    d.life = 4;
    d.lifeVar = 0.5f;
    d.angleRadians = 270 * kRadiansPerDegree;
    d.angleVarRadians = 20 * kRadiansPerDegree;
    d.position = Vec2(30, 40);
    d.posVar = Vec2(2, 3);
    d.startSize = 6;
    d.startSizeVar = 1;
    // A marker, not a length: the particle keeps its start size. Reading must hand it on
    // unchanged.
    d.endSize = EmitterSettings::kStartSizeEqualToEndSize;
    d.endSizeVar = 0.75f;
    // No two of the sixteen channel values in these four colours are equal, so a key read into the
    // wrong channel shows up.
    d.startColor = Color4F(0.25f, 0.5f, 0.75f, 1);
    d.startColorVar = Color4F(0.125f, 0.0625f, 0.03125f, 0.375f);
    d.endColor = Color4F(0.625f, 0.875f, 0.9375f, 0.1875f);
    d.endColorVar = Color4F(0.3125f, 0.4375f, 0.5625f, 0.6875f);
    d.startSpinRadians = 10 * kRadiansPerDegree;
    d.startSpinVarRadians = 5 * kRadiansPerDegree;
    d.endSpinRadians = 20 * kRadiansPerDegree;
    d.endSpinVarRadians = 40 * kRadiansPerDegree;
    d.blendFunc = BlendFunc{770, 1};
    d.texture = nullptr;
    d.startRadius = 100;
    d.startRadiusVar = 10;
    d.endRadius = 20;
    d.endRadiusVar = 8;
    d.rotatePerSecondRadians = 120 * kRadiansPerDegree;
    d.rotatePerSecondVarRadians = 33 * kRadiansPerDegree;
    return d;
}

// Each key of the file and the setting it fills, in the setting's unit.
struct Field {
    // Empty for a setting that no key fills, and two keys where the value is computed from both,
    // as the emission rate is.
    std::vector<const char*> keys;
    const char* field;
    // Returns float for every setting, so that counts, flags, enums and blend factors go through
    // the same comparison as lengths. The lambdas capture nothing, which lets them convert to a
    // plain function pointer.
    float (*get)(const EmitterSettings&);
};
// clang-format off
const Field kFields[] = {
    {{"emitterType"}, "mode", [](const EmitterSettings& s) { return float(s.mode); }},
    {{"duration"}, "duration", [](const EmitterSettings& s) { return s.duration; }},
    {{"maxParticles"}, "totalParticles", [](const EmitterSettings& s) { return float(s.totalParticles); }},
    {{"maxParticles", "particleLifespan"}, "emissionRate", [](const EmitterSettings& s) { return s.emissionRate; }},
    {{"particleLifespan"}, "life", [](const EmitterSettings& s) { return s.life; }},
    {{"particleLifespanVariance"}, "lifeVar", [](const EmitterSettings& s) { return s.lifeVar; }},
    {{"angle"}, "angleRadians", [](const EmitterSettings& s) { return s.angleRadians; }},
    {{"angleVariance"}, "angleVarRadians", [](const EmitterSettings& s) { return s.angleVarRadians; }},
    {{}, "sourcePosition.x", [](const EmitterSettings& s) { return s.sourcePosition.x; }},
    {{}, "sourcePosition.y", [](const EmitterSettings& s) { return s.sourcePosition.y; }},
    {{"sourcePositionVariancex"}, "posVar.x", [](const EmitterSettings& s) { return s.posVar.x; }},
    {{"sourcePositionVariancey"}, "posVar.y", [](const EmitterSettings& s) { return s.posVar.y; }},
    {{"gravityx"}, "gravity.x", [](const EmitterSettings& s) { return s.gravity.x; }},
    {{"gravityy"}, "gravity.y", [](const EmitterSettings& s) { return s.gravity.y; }},
    {{"speed"}, "speed", [](const EmitterSettings& s) { return s.speed; }},
    {{"speedVariance"}, "speedVar", [](const EmitterSettings& s) { return s.speedVar; }},
    {{"radialAcceleration"}, "radialAccel", [](const EmitterSettings& s) { return s.radialAccel; }},
    {{"radialAccelVariance"}, "radialAccelVar", [](const EmitterSettings& s) { return s.radialAccelVar; }},
    {{"tangentialAcceleration"}, "tangentialAccel", [](const EmitterSettings& s) { return s.tangentialAccel; }},
    {{"tangentialAccelVariance"}, "tangentialAccelVar", [](const EmitterSettings& s) { return s.tangentialAccelVar; }},
    {{"rotationIsDir"}, "rotationIsDir", [](const EmitterSettings& s) { return float(s.rotationIsDir); }},
    {{"maxRadius"}, "startRadius", [](const EmitterSettings& s) { return s.startRadius; }},
    {{"maxRadiusVariance"}, "startRadiusVar", [](const EmitterSettings& s) { return s.startRadiusVar; }},
    {{"minRadius"}, "endRadius", [](const EmitterSettings& s) { return s.endRadius; }},
    {{"minRadiusVariance"}, "endRadiusVar", [](const EmitterSettings& s) { return s.endRadiusVar; }},
    {{"rotatePerSecond"}, "rotatePerSecondRadians", [](const EmitterSettings& s) { return s.rotatePerSecondRadians; }},
    {{"rotatePerSecondVariance"}, "rotatePerSecondVarRadians", [](const EmitterSettings& s) { return s.rotatePerSecondVarRadians; }},
    {{"startParticleSize"}, "startSize", [](const EmitterSettings& s) { return s.startSize; }},
    {{"startParticleSizeVariance"}, "startSizeVar", [](const EmitterSettings& s) { return s.startSizeVar; }},
    {{"finishParticleSize"}, "endSize", [](const EmitterSettings& s) { return s.endSize; }},
    {{"finishParticleSizeVariance"}, "endSizeVar", [](const EmitterSettings& s) { return s.endSizeVar; }},
    {{"startColorRed"}, "startColor.r", [](const EmitterSettings& s) { return s.startColor.r; }},
    {{"startColorGreen"}, "startColor.g", [](const EmitterSettings& s) { return s.startColor.g; }},
    {{"startColorBlue"}, "startColor.b", [](const EmitterSettings& s) { return s.startColor.b; }},
    {{"startColorAlpha"}, "startColor.a", [](const EmitterSettings& s) { return s.startColor.a; }},
    {{"startColorVarianceRed"}, "startColorVar.r", [](const EmitterSettings& s) { return s.startColorVar.r; }},
    {{"startColorVarianceGreen"}, "startColorVar.g", [](const EmitterSettings& s) { return s.startColorVar.g; }},
    {{"startColorVarianceBlue"}, "startColorVar.b", [](const EmitterSettings& s) { return s.startColorVar.b; }},
    {{"startColorVarianceAlpha"}, "startColorVar.a", [](const EmitterSettings& s) { return s.startColorVar.a; }},
    {{"finishColorRed"}, "endColor.r", [](const EmitterSettings& s) { return s.endColor.r; }},
    {{"finishColorGreen"}, "endColor.g", [](const EmitterSettings& s) { return s.endColor.g; }},
    {{"finishColorBlue"}, "endColor.b", [](const EmitterSettings& s) { return s.endColor.b; }},
    {{"finishColorAlpha"}, "endColor.a", [](const EmitterSettings& s) { return s.endColor.a; }},
    {{"finishColorVarianceRed"}, "endColorVar.r", [](const EmitterSettings& s) { return s.endColorVar.r; }},
    {{"finishColorVarianceGreen"}, "endColorVar.g", [](const EmitterSettings& s) { return s.endColorVar.g; }},
    {{"finishColorVarianceBlue"}, "endColorVar.b", [](const EmitterSettings& s) { return s.endColorVar.b; }},
    {{"finishColorVarianceAlpha"}, "endColorVar.a", [](const EmitterSettings& s) { return s.endColorVar.a; }},
    {{"rotationStart"}, "startSpinRadians", [](const EmitterSettings& s) { return s.startSpinRadians; }},
    {{"rotationStartVariance"}, "startSpinVarRadians", [](const EmitterSettings& s) { return s.startSpinVarRadians; }},
    {{"rotationEnd"}, "endSpinRadians", [](const EmitterSettings& s) { return s.endSpinRadians; }},
    {{"rotationEndVariance"}, "endSpinVarRadians", [](const EmitterSettings& s) { return s.endSpinVarRadians; }},
    {{"blendFuncSource"}, "blendFunc.src", [](const EmitterSettings& s) { return float(s.blendFunc.src); }},
    {{"blendFuncDestination"}, "blendFunc.dst", [](const EmitterSettings& s) { return float(s.blendFunc.dst); }},
};
// clang-format on

TEST_F(EmitterDescriptionTest, ReadingAFileGivesTheHandFilledDescriptionFieldByField) {
    struct Case {
        const char* file;
        EmitterDescription expected;
    };
    // Built inside the test body, after SetUp, because filling them in already uses the file
    // lookup and the texture cache.
    const Case kCases[] = {
        {"gravity_every_key.plist", gravityByHand()},
        {"radius_every_key.plist", radiusByHand()},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.file);
        const EmitterReadResult read = EmitterReader::readFile(c.file);
        ASSERT_TRUE(read.ok()) << read.error;
        // Made from the file name and not from the description just read, so the path from a file
        // to a finished emitter is checked as well.
        ParticleSystem* made = ParticleSystem::create(c.file);
        ASSERT_NE(made, nullptr);
        for (const Field& f : kFields) {
            SCOPED_TRACE(f.field);
            EXPECT_FLOAT_EQ(f.get(read.description), f.get(c.expected)) << "read";
            EXPECT_FLOAT_EQ(f.get(made->getSettings()), f.get(c.expected)) << "an emitter's";
        }
        // Position, position type and texture have no row in the table and are compared one by
        // one. The position must also have reached the node itself.
        EXPECT_EQ(read.description.position, c.expected.position);
        EXPECT_EQ(made->getPosition(), c.expected.position);
        EXPECT_EQ(read.description.positionType, EmitterSettings::PositionType::Free);
        EXPECT_EQ(read.description.texture.get(), c.expected.texture.get());
        EXPECT_EQ(made->getTexture(), c.expected.texture.get());

        // Every key of the fixture is in the table, so none goes unchecked.
        const ValueMap file =
            PropertyList::readDictionary(FileUtils::getInstance()->fullPathForFilename(c.file));
        // An empty dictionary would let the loop below pass without checking a single key.
        ASSERT_FALSE(file.empty());
        for (const auto& entry : file) {
            if (entry.first == "textureFileName" || entry.first == "sourcePositionx" ||
                entry.first == "sourcePositiony") {
                continue;  // compared above
            }
            bool listed = false;
            for (const Field& f : kFields) {
                for (const char* key : f.keys) {
                    // Compares text, since entry.first is a string object; two bare char pointers
                    // would compare addresses.
                    listed = listed || entry.first == key;
                }
            }
            // A key added to a fixture therefore needs a row in kFields, or a place among the
            // exceptions above. Being an expectation and not an assertion, it names all unlisted
            // keys in one run.
            EXPECT_TRUE(listed) << entry.first;
        }
    }
}

TEST_F(EmitterDescriptionTest, KeysAFileLeavesOutReadAsZeroNotAsTheDefaults) {
    // An empty dictionary stands for a file that leaves out every key, and reading it still
    // succeeds.
    const EmitterReadResult read = EmitterReader::read(ValueMap(), "");
    ASSERT_TRUE(read.ok()) << read.error;
    const EmitterDescription& d = read.description;
    EXPECT_EQ(d.totalParticles, 0u);
    // Count divided by lifespan would be 0 / 0 here, which is NaN, so the reader has to treat a
    // zero lifespan apart.
    EXPECT_EQ(d.emissionRate, 0) << "no lifespan: no births";
    EXPECT_EQ(d.life, 0);
    EXPECT_EQ(d.startSize, 0);
    EXPECT_EQ(d.endSize, 0) << "not 'keep the start size'";
    EXPECT_EQ(d.startColor, Color4F(0, 0, 0, 0));
    EXPECT_EQ(d.endColor, Color4F(0, 0, 0, 0));
    EXPECT_EQ(d.duration, EmitterSettings::kDurationInfinity) << "the file's own default";
    EXPECT_EQ(d.blendFunc, BlendFunc::alphaPremultiplied());
    EXPECT_EQ(d.mode, EmitterSettings::Mode::Gravity);
    EXPECT_EQ(d.texture, nullptr);
}

TEST_F(EmitterDescriptionTest, OneDescriptionMakesTwoIndependentEmitters) {
    RefPtr<ParticleSystem> first;
    RefPtr<ParticleSystem> second;
    EmitterDescription d;
    d.totalParticles = 8;
    d.emissionRate = 8;
    // Longer than the whole second the test runs, so no particle dies and the counts can only
    // change through births.
    d.life = 10;
    d.angleRadians = kPi / 2;
    d.speed = 8;
    d.position = Vec2(50, 0);
    first = ParticleSystem::create(d);
    second = ParticleSystem::create(d);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // Changing the description afterwards changes neither.
    d.speed = 1000;
    d.startSize = 1;

    first->setStartSize(2);
    first->setAngle(0);
    first->setPosition(0, 0);
    // Expected from a fresh description, because d.startSize has just been overwritten.
    EXPECT_FLOAT_EQ(second->getStartSize(), EmitterDescription().startSize);
    EXPECT_FLOAT_EQ(second->getAngle(), 90);
    EXPECT_FLOAT_EQ(second->getSpeed(), 8);
    EXPECT_EQ(second->getPosition(), Vec2(50, 0));

    // The scene takes plain node pointers; the two RefPtrs keep their own hold on the emitters
    // meanwhile.
    runWith({first.get(), second.get()});
    for (int i = 0; i < 4; ++i) {
        step();
    }
    // Stopped after half a second, when about 4 of the 8 particles have been born, so the other
    // emitter still has room to grow.
    first->stopSystem();
    const unsigned firstCount = first->getParticleCount();
    for (int i = 0; i < 4; ++i) {
        step();
    }
    EXPECT_EQ(first->getParticleCount(), firstCount) << "stopped: no more births";
    EXPECT_GT(second->getParticleCount(), firstCount) << "the other goes on";
    EXPECT_TRUE(second->isActive());

    // The first flies right at size 2, the second up at the default size.
    const std::vector<Vec2> a = quadOf(*first, 0);
    const std::vector<Vec2> b = quadOf(*second, 0);
    ASSERT_EQ(a.size(), 4u);
    ASSERT_EQ(b.size(), 4u);
    // Still exactly 2 after a second of its life: by default a particle does not change size.
    EXPECT_FLOAT_EQ(a[3].x - a[0].x, 2);
    EXPECT_FLOAT_EQ(b[3].x - b[0].x, EmitterDescription().startSize);
    // The sum of opposite corners is twice the centre, so its sign tells which way the particle
    // has flown.
    EXPECT_GT(a[0].x + a[3].x, 0.1f);
    EXPECT_NEAR(a[0].y + a[3].y, 0, 1e-3);
    // Near 0 although the emitter stands at x = 50: quadOf draws with the identity transform, so
    // the corners are relative to the emitter.
    EXPECT_NEAR(b[0].x + b[3].x, 0, 1e-3);
    EXPECT_GT(b[0].y + b[3].y, 0.1f);
}

TEST_F(EmitterDescriptionTest, AnglesAndSpinsAreRadiansInTheDescriptionAndDegreesOutside) {
    // Spin turns the picture clockwise: a quarter turn brings the first corner (bottom left)
    // to the top left. Facing the direction of flight (up) turns it a quarter anticlockwise.
    struct Case {
        const char* name;
        float startSpinRadians;
        bool rotationIsDir;
        Vec2 firstCorner;  // of a size 2 particle at the source
    };
    // For a clockwise quarter turn (x, y) becomes (y, -x), which takes (-1, -1) to (-1, 1). The
    // anticlockwise turn of the last row makes it (-y, x), so the same corner lands on (1, -1).
    const Case kCases[] = {
        {"no spin", 0, false, Vec2(-1, -1)},
        {"quarter turn clockwise", kPi / 2, false, Vec2(-1, 1)},
        {"half turn", kPi, false, Vec2(1, 1)},
        {"facing its flight up", 0, true, Vec2(1, -1)},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        EmitterDescription d;
        d.totalParticles = 1;
        // Half a side is then 1, so every corner coordinate is 1 or -1.
        d.startSize = 2;
        d.angleRadians = kPi / 2;
        // Not zero, because a particle at rest would have no direction of flight to face.
        d.speed = 1;
        d.startSpinRadians = c.startSpinRadians;
        // The same at both ends of its life, so the particle does not go on turning.
        d.endSpinRadians = c.startSpinRadians;
        d.rotationIsDir = c.rotationIsDir;
        ParticleSystem* e = ParticleSystem::create(d);
        ASSERT_NE(e, nullptr);
        ASSERT_TRUE(e->addParticle());
        // No time passes, so the particle is still at the source despite its speed and the corners
        // depend on rotation alone.
        e->update(0);
        const std::vector<Vec2> quad = quadOf(*e, 0);
        ASSERT_EQ(quad.size(), 4u);
        EXPECT_NEAR(quad[0].x, c.firstCorner.x, 1e-5);
        EXPECT_NEAR(quad[0].y, c.firstCorner.y, 1e-5);
        EXPECT_NEAR(e->getStartSpin(), c.startSpinRadians * 180 / kPi, 1e-4) << "degrees";
    }

    // The accessors take degrees and keep radians.
    ParticleSystem* e = ParticleSystem::create(EmitterDescription());
    // Each value is a simple fraction of a turn, and two go beyond a half turn or below zero: 360
    // has to stay 2 pi and -90 has to stay -pi / 2, neither wrapped into another range.
    e->setAngle(90);
    e->setAngleVar(45);
    e->setRotatePerSecond(180);
    e->setRotatePerSecondVar(360);
    e->setStartSpin(-90);
    e->setEndSpinVar(30);
    // A reference to the emitter's settings, taken after the setters have run.
    const EmitterSettings& s = e->getSettings();
    EXPECT_FLOAT_EQ(s.angleRadians, kPi / 2);
    EXPECT_FLOAT_EQ(s.angleVarRadians, kPi / 4);
    EXPECT_FLOAT_EQ(s.rotatePerSecondRadians, kPi);
    EXPECT_FLOAT_EQ(s.rotatePerSecondVarRadians, 2 * kPi);
    EXPECT_FLOAT_EQ(s.startSpinRadians, -kPi / 2);
    EXPECT_FLOAT_EQ(s.endSpinVarRadians, kPi / 6);
    EXPECT_FLOAT_EQ(e->getAngle(), 90);
    EXPECT_FLOAT_EQ(e->getRotatePerSecond(), 180);
}

TEST_F(EmitterDescriptionTest, TooManyParticlesIsRefusedWithOneLine) {
    EmitterDescription d;
    // One above the limit is refused here, and the limit itself is accepted at the end, which pins
    // the boundary from both sides.
    d.totalParticles = EmitterSettings::kMaxParticles + 1;
    tlmtest::startLogCapture();
    EXPECT_EQ(ParticleSystem::create(d), nullptr);
    const std::string log = tlmtest::endLogCapture();
    // Each log line ends in a newline, so counting newlines counts messages.
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
    // The number is spelled out, so changing kMaxParticles means changing this text as well.
    EXPECT_NE(log.find("at most 16384"), std::string::npos) << log;
    d.totalParticles = EmitterSettings::kMaxParticles;
    EXPECT_NE(ParticleSystem::create(d), nullptr);
}

}  // namespace
}  // namespace engine
