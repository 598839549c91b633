/*
 * Checks the particle emitter from reading its file to the vertices it draws. Tests either write a
 * property list into a temporary resource folder and create the emitter from it, or build one in
 * code and set its values. They then advance it, through the director's scheduler, the main loop
 * or direct update calls, and read back counts, properties or the commands captured by a recording
 * renderer. Random draws come from the process-wide 48-bit generator, so a test that expects
 * particular values must seed it first.
 */
#include "engine/particles/ParticleSystem.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "FileTestSupport.h"
#include "TextureTestSupport.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/PropertyList.h"
#include "engine/director/Director.h"
#include "engine/particles/EmitterCache.h"
#include "engine/platform/FileUtils.h"
#include "engine/renderer/RecordingRenderer.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/Scene.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SingleInstances.h"

namespace engine {
namespace {

// Seconds per step: a binary fraction, so sums of steps are exact.
constexpr float kStep = 0.125f;

// Gives each test its own resource folder and a seeded generator, plus helpers to write an emitter
// file, step time and find a particle in a recorded command.
class ParticleSystemTest : public tlmtest::SingleInstancesTest {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // The search path is relative to the root, so the files that tests write under res_common
        // are found by their bare names.
        FileUtils::getInstance()->setResourceRoot(dir.getPath());
        FileUtils::getInstance()->setSearchPaths({"res_common"});
        // A fixed seed makes variances come out the same on each run, whichever tests ran before.
        srand48(1);
    }

    // An emitter file: `keys` (name → the XML of its value) over a plain gravity emitter.
    void writeEmitter(const std::string& name, const std::map<std::string, std::string>& keys) {
        // These defaults form a valid emitter, so a test names only the keys it is about. In the
        // rejection test the one replaced key is therefore the sole reason for failure.
        std::map<std::string, std::string> all = {
            {"emitterType", "<real>0</real>"},
            {"duration", "<real>-1</real>"},
            {"maxParticles", "<real>10</real>"},
            {"particleLifespan", "<real>1</real>"},
            {"speed", "<real>0</real>"},
            {"startParticleSize", "<real>4</real>"},
            {"finishParticleSize", "<real>-1</real>"},
            {"startColorRed", "<real>1</real>"},
            {"startColorGreen", "<real>1</real>"},
            {"startColorBlue", "<real>1</real>"},
            {"startColorAlpha", "<real>1</real>"},
            {"finishColorRed", "<real>1</real>"},
            {"finishColorGreen", "<real>1</real>"},
            {"finishColorBlue", "<real>1</real>"},
            {"finishColorAlpha", "<real>1</real>"},
            {"blendFuncSource", "<integer>770</integer>"},
            {"blendFuncDestination", "<integer>1</integer>"},
        };
        for (const auto& [key, value] : keys) {
            // An empty value removes the default, which leaves the key out of the file altogether.
            if (value.empty()) {
                all.erase(key);
            } else {
                all[key] = value;
            }
        }
        std::string text = "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>";
        for (const auto& [key, value] : all) {
            text += "<key>" + key + "</key>" + value;
        }
        // The purge below must follow each write, because tests reuse one file name for several
        // cases and would otherwise get the values of the case before.
        test::writeText(dir / ("res_common/" + name), text + "</dict></plist>");
        // Emitter files are read once; a file written again is read again only after a purge.
        EmitterCache::purge();
    }

    // Runs the scheduler one step (the emitter's update is scheduled there).
    static void step(float dt = kStep) { Director::getInstance()->getScheduler()->update(dt); }

    // A running scene holding `emitter`, so that its update is not paused.
    Scene* runWith(Node* emitter) {
        // The scene must be running before time is stepped: the emitter's scheduled update is
        // paused outside a running scene, and the counts would stay at 0.
        Scene* scene = Scene::create();
        scene->addChild(emitter);
        Director::getInstance()->runWithScene(scene);
        return scene;
    }

    // Averages the four corners of one quad. The result depends on neither size nor spin, so tests
    // can compare positions without knowing either. Particle 2, for example, uses vertices 8 to
    // 11.
    static Vec2 centreOf(const RecordedCommand& command, size_t particle) {
        Vec2 sum;
        for (int k = 0; k < 4; ++k) {
            sum += command.vertices[particle * 4 + k].position;
        }
        return sum / 4.0f;
    }

    // Holds the files for the length of one test; paths built from it start with res_common/ to
    // match the search path.
    test::TempDirectory dir;
};

std::string real(double value) {
    return "<real>" + Value::formatReal(value) + "</real>";
}

// The values are nearly all different, so a key read into the wrong property shows up as a
// mismatch rather than passing by chance.
TEST_F(ParticleSystemTest, ReadsEveryKeyOfTheFile) {
    // The picture has to exist before the emitter is created, since creation is what loads the
    // texture.
    test::writeText(dir / "res_common/spark.png",
                    test::asString(test::makePng(std::vector<uint8_t>(4 * 4 * 4, 255), 4, 4)));
    writeEmitter("all.plist", {
                                  {"duration", real(2.5)},
                                  {"maxParticles", real(40)},
                                  {"particleLifespan", real(2)},
                                  {"particleLifespanVariance", real(0.5)},
                                  {"angle", real(90)},
                                  {"angleVariance", real(10)},
                                  {"speed", real(30)},
                                  {"speedVariance", real(5)},
                                  {"gravityx", real(1)},
                                  {"gravityy", real(-2)},
                                  {"radialAcceleration", real(3)},
                                  {"radialAccelVariance", real(4)},
                                  {"tangentialAcceleration", real(5)},
                                  {"tangentialAccelVariance", real(6)},
                                  {"sourcePositionx", real(160)},
                                  {"sourcePositiony", real(240)},
                                  {"sourcePositionVariancex", real(7)},
                                  {"sourcePositionVariancey", real(8)},
                                  {"startParticleSize", real(9)},
                                  {"startParticleSizeVariance", real(1)},
                                  {"finishParticleSize", real(11)},
                                  {"finishParticleSizeVariance", real(2)},
                                  {"startColorRed", real(0.25)},
                                  {"startColorVarianceAlpha", real(0.5)},
                                  {"finishColorBlue", real(0.75)},
                                  {"finishColorVarianceGreen", real(0.125)},
                                  {"rotationStart", real(12)},
                                  {"rotationStartVariance", real(13)},
                                  {"rotationEnd", real(14)},
                                  {"rotationEndVariance", real(15)},
                                  {"blendFuncSource", "<integer>1</integer>"},
                                  {"blendFuncDestination", "<integer>771</integer>"},
                                  {"textureFileName", "<string>spark.png</string>"},
                                  {"maxRadius", real(16)},
                                  {"maxRadiusVariance", real(17)},
                                  {"minRadius", real(18)},
                                  {"rotatePerSecond", real(19)},
                                  {"rotatePerSecondVariance", real(20)},
                              });
    ParticleSystem* e = ParticleSystem::create("all.plist");
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->getEmitterMode(), ParticleSystem::Mode::Gravity);
    EXPECT_FLOAT_EQ(e->getDuration(), 2.5f);
    EXPECT_EQ(e->getTotalParticles(), 40u);
    // The file holds no emission rate; it is derived as 40 particles / 2 seconds = 20 a second,
    // which keeps the emitter just full.
    EXPECT_FLOAT_EQ(e->getEmissionRate(), 20.0f) << "max particles / lifespan";
    EXPECT_FLOAT_EQ(e->getLife(), 2);
    EXPECT_FLOAT_EQ(e->getLifeVar(), 0.5f);
    EXPECT_FLOAT_EQ(e->getAngle(), 90);
    EXPECT_FLOAT_EQ(e->getAngleVar(), 10);
    EXPECT_FLOAT_EQ(e->getSpeed(), 30);
    EXPECT_FLOAT_EQ(e->getSpeedVar(), 5);
    EXPECT_EQ(e->getGravity(), Vec2(1, -2));
    EXPECT_FLOAT_EQ(e->getRadialAccel(), 3);
    EXPECT_FLOAT_EQ(e->getRadialAccelVar(), 4);
    EXPECT_FLOAT_EQ(e->getTangentialAccel(), 5);
    EXPECT_FLOAT_EQ(e->getTangentialAccelVar(), 6);
    EXPECT_EQ(e->getPosition(), Vec2(160, 240)) << "the source position places the emitter";
    // The file's source position has moved to the node itself, so the offset within the node stays
    // zero; keeping it in both places would count it twice.
    EXPECT_EQ(e->getSourcePosition(), Vec2());
    EXPECT_EQ(e->getPosVar(), Vec2(7, 8));
    EXPECT_FLOAT_EQ(e->getStartSize(), 9);
    EXPECT_FLOAT_EQ(e->getStartSizeVar(), 1);
    EXPECT_FLOAT_EQ(e->getEndSize(), 11);
    EXPECT_FLOAT_EQ(e->getEndSizeVar(), 2);
    EXPECT_FLOAT_EQ(e->getStartColor().r, 0.25f);
    // Green was not overridden, so it still has the default 1 of writeEmitter, unlike the variance
    // below, whose key is absent from the file.
    EXPECT_FLOAT_EQ(e->getStartColor().g, 1);
    EXPECT_FLOAT_EQ(e->getStartColorVar().r, 0) << "missing keys read as 0";
    EXPECT_FLOAT_EQ(e->getStartColorVar().a, 0.5f);
    EXPECT_FLOAT_EQ(e->getEndColor().b, 0.75f);
    EXPECT_FLOAT_EQ(e->getEndColorVar().g, 0.125f);
    EXPECT_FLOAT_EQ(e->getStartSpin(), 12);
    EXPECT_FLOAT_EQ(e->getStartSpinVar(), 13);
    EXPECT_FLOAT_EQ(e->getEndSpin(), 14);
    EXPECT_FLOAT_EQ(e->getEndSpinVar(), 15);
    EXPECT_FLOAT_EQ(e->getStartRadius(), 16);
    EXPECT_FLOAT_EQ(e->getStartRadiusVar(), 17);
    EXPECT_FLOAT_EQ(e->getEndRadius(), 18);
    EXPECT_FLOAT_EQ(e->getRotatePerSecond(), 19);
    EXPECT_FLOAT_EQ(e->getRotatePerSecondVar(), 20);
    ASSERT_NE(e->getTexture(), nullptr);
    // Comparing pointers shows that the emitter shares the cached texture and did not load a copy
    // of its own.
    EXPECT_EQ(e->getTexture(), TextureCache::getInstance()->addImage("spark.png"));
    EXPECT_EQ(e->getBlendFunc(), BlendFunc::alphaPremultiplied());
    EXPECT_TRUE(e->isOpacityModifyRGB());
    EXPECT_EQ(e->getPositionType(), ParticleSystem::PositionType::Free);
    EXPECT_TRUE(e->isActive());
    // Creation emits nothing, although the emitter is already active: the first births need time
    // to pass.
    EXPECT_EQ(e->getParticleCount(), 0u);

    // Only the emitter type differs from the defaults, which name no texture, so this also covers
    // an emitter without a picture.
    writeEmitter("radius.plist", {{"emitterType", real(1)}});
    ParticleSystem* radius = ParticleSystem::create("radius.plist");
    ASSERT_NE(radius, nullptr);
    EXPECT_EQ(radius->getEmitterMode(), ParticleSystem::Mode::Radius);
    EXPECT_EQ(radius->getTexture(), nullptr) << "no picture named: plain squares";
}

TEST_F(ParticleSystemTest, CountsAndLifetimesOverSteppedFrames) {
    // Four particles a second, each living one second, stepped by 1/8 s: a particle is born
    // when the accumulated time passes 1/4 s and dies in the eighth step of its life.
    struct Case {
        const char* name;
        int total;
        float duration;
        std::vector<unsigned> counts;  // after each step
        int stoppedAfter;              // step after which the emitter is inactive; 0: never
    };
    // In the endless row births fall in steps 3, 5, 7, 9 and so on; the one from step 3 dies in
    // step 10, so the count drops to 3 and then swings between 3 and 4. In the capped row the
    // place freed in step 10 is still empty in step 11, because waiting time does not build up
    // while the emitter is full. In step 12 a birth and a death cancel out, which keeps the count
    // at 2.
    const Case kCases[] = {
        {"endless", 10, -1, {0, 0, 1, 1, 2, 2, 3, 3, 4, 3, 4, 3, 4, 3, 4, 3}, 0},
        {"capped at three", 3, -1, {0, 0, 1, 1, 2, 2, 3, 3, 3, 2, 2, 2, 2, 2, 2, 3}, 0},
        {"one second", 10, 1.0f, {0, 0, 1, 1, 2, 2, 3, 3, 4, 3, 3, 2, 2, 1, 1, 0, 0, 0}, 9},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        writeEmitter("counted.plist", {{"maxParticles", real(c.total)},
                                       {"particleLifespan", real(1)},
                                       {"duration", real(c.duration)}});
        ParticleSystem* e = ParticleSystem::create("counted.plist");
        ASSERT_NE(e, nullptr);
        // Replaces the rate derived from the file, which would be 10 / 1 = 10 a second in the
        // first row, so that all rows share the same birth rhythm.
        e->setEmissionRate(4);
        runWith(e);
        for (size_t i = 0; i < c.counts.size(); ++i) {
            SCOPED_TRACE("step " + std::to_string(i + 1));
            step();
            EXPECT_EQ(e->getParticleCount(), c.counts[i]);
            // In the one-second row the elapsed time is exactly 1.0 after step 8, which does not
            // yet exceed the duration. Step 9 reaches 1.125 and stops the emitter, but still lets
            // out its last particle.
            EXPECT_EQ(e->isActive(),
                      c.stoppedAfter == 0 || static_cast<int>(i) + 1 < c.stoppedAfter);
        }
        // Drops the director together with the running scene, so the next row starts with a new
        // scheduler and no emitter left over from this one.
        Director::purgeInstance();
    }
}

// Follows one emitter through stop, reset and removal. The phases build on each other, so their
// order matters.
TEST_F(ParticleSystemTest, StopResetAndAutoRemove) {
    // The derived rate is 4 / 0.5 = 8 a second, about one birth per step, and a particle lives
    // four steps.
    writeEmitter("burst.plist", {{"maxParticles", real(4)}, {"particleLifespan", real(0.5)}});
    ParticleSystem* e = ParticleSystem::create("burst.plist");
    ASSERT_NE(e, nullptr);
    // The scene gives up the emitter when it removes itself, so this reference keeps the object
    // alive for the checks that follow.
    RefPtr<ParticleSystem> held = e;
    Scene* scene = runWith(e);
    for (int i = 0; i < 4; ++i) {
        step();
    }
    ASSERT_GT(e->getParticleCount(), 0u);
    e->stopSystem();
    const unsigned alive = e->getParticleCount();
    step();
    EXPECT_LE(e->getParticleCount(), alive) << "no births once stopped";
    // Eight steps are one second, twice the lifespan, so whatever was alive at the stop must be
    // gone.
    for (int i = 0; i < 8; ++i) {
        step();
    }
    EXPECT_EQ(e->getParticleCount(), 0u) << "the live ones finished";
    EXPECT_EQ(e->getParent(), scene) << "stays without auto-remove";

    e->resetSystem();
    EXPECT_TRUE(e->isActive());
    for (int i = 0; i < 4; ++i) {
        step();
    }
    const unsigned afterReset = e->getParticleCount();
    ASSERT_GT(afterReset, 0u);
    // A reset marks the live particles as finished but leaves the count alone until the next
    // update clears them out.
    e->resetSystem();
    EXPECT_EQ(e->getParticleCount(), afterReset) << "they die in the next update";
    // Without births the next step can only remove particles; at the old rate a new one could
    // appear in the same step and hide whether the old ones went.
    e->setEmissionRate(0);
    step();
    EXPECT_EQ(e->getParticleCount(), 0u);

    // The rate is still 0 from the check above, and auto-removal should be seen with live
    // particles that have to finish first.
    e->setEmissionRate(8);
    for (int i = 0; i < 4; ++i) {
        step();
    }
    e->setAutoRemoveOnFinish(true);
    EXPECT_TRUE(e->isAutoRemoveOnFinish());
    e->stopSystem();
    // Ends as soon as the emitter has left its parent; the limit of eight steps keeps a failed
    // removal from looping for ever.
    for (int i = 0; i < 8 && e->getParent(); ++i) {
        step();
    }
    EXPECT_EQ(e->getParent(), nullptr) << "removed once finished";
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    // Leaving the scene is not enough: an update still registered would be called on an emitter
    // that may no longer exist.
    EXPECT_FALSE(Director::getInstance()->getScheduler()->hasUpdate(e)) << "and cleaned up";
    step();  // nothing left that could call it
}

// Drives emitters by hand, without scene or scheduler, so each update call is one known step.
// Particles come from addParticle, and lifespans of 10 seconds keep them alive throughout.
TEST_F(ParticleSystemTest, MotionOfGravityAndRadiusModes) {
    ParticleSystem* gravity = ParticleSystem::createWithTotalParticles(4);
    ASSERT_NE(gravity, nullptr);
    gravity->setAngle(90);
    gravity->setSpeed(8);
    gravity->setGravity(Vec2(0, -16));
    // Gravity takes 16 * 1/8 = 2 off the upward speed in each step, giving 6, 4, 2 and 0. The last
    // step therefore adds nothing and the height stays at 1.5.
    gravity->setLife(10);
    gravity->addParticle();
    // Velocity first, then position: (0, 8 - 2) * 1/8 = 0.75; then 0.75 + 0.5; then + 0.25.
    const float kHeights[] = {0.75f, 1.25f, 1.5f, 1.5f};
    RecordingRenderer renderer;
    for (float expected : kHeights) {
        gravity->update(kStep);
        // Starting a frame discards the previous commands, so command 0 is always the one from
        // this step.
        renderer.beginFrame(Color4F());
        gravity->draw(renderer, AffineTransform::identity());
        ASSERT_EQ(renderer.getCommandCount(), 1u);
        const Vec2 centre = centreOf(renderer.getCommand(0), 0);
        EXPECT_NEAR(centre.x, 0, 1e-5);
        EXPECT_NEAR(centre.y, expected, 1e-5);
    }

    // Radial and tangential accelerations act along and across the line from the source.
    ParticleSystem* pushed = ParticleSystem::createWithTotalParticles(1);
    // The particle starts at (10, 0), where outward is +x and across is +y. An acceleration of 8
    // gives a speed of 8 * 1/8 = 1 after one step and a move of 1 * 1/8 = 0.125, inward for the
    // negative radial value.
    pushed->setSourcePosition(Vec2(10, 0));
    pushed->setRadialAccel(-8);
    pushed->setTangentialAccel(8);
    pushed->setLife(10);
    pushed->addParticle();
    pushed->update(kStep);
    renderer.beginFrame(Color4F());
    pushed->draw(renderer, AffineTransform::identity());
    const Vec2 moved = centreOf(renderer.getCommand(0), 0);
    EXPECT_NEAR(moved.x, 10 - 0.125f, 1e-5);
    EXPECT_NEAR(moved.y, 0.125f, 1e-5);

    ParticleSystem* radius = ParticleSystem::createWithTotalParticles(1);
    radius->setEmitterMode(ParticleSystem::Mode::Radius);
    radius->setStartRadius(10);
    // This special value keeps the radius at its start value, so the distance stays 10 and only
    // the angle changes.
    radius->setEndRadius(ParticleSystem::kStartRadiusEqualToEndRadius);
    radius->setRotatePerSecond(90);
    radius->setLife(10);
    radius->addParticle();
    for (int i = 1; i <= 4; ++i) {
        radius->update(kStep);
        renderer.beginFrame(Color4F());
        radius->draw(renderer, AffineTransform::identity());
        // Each step turns 90 * 1/8 = 11.25 degrees. The particle starts on the left at (-10, 0),
        // and after four steps, at 45 degrees, it is near (-7.07, -7.07).
        const float turned = i * kStep * 90 * kRadiansPerDegree;
        const Vec2 centre = centreOf(renderer.getCommand(0), 0);
        EXPECT_NEAR(centre.x, -std::cos(turned) * 10, 1e-4);
        EXPECT_NEAR(centre.y, -std::sin(turned) * 10, 1e-4);
    }
}

// Moves first the emitter and then its parent, which tells the three types apart: free follows
// neither, relative follows only the parent, and grouped follows both.
TEST_F(ParticleSystemTest, PositionTypes) {
    struct Case {
        const char* name;
        ParticleSystem::PositionType type;
        Vec2 afterEmitterMoves;  // world centre of the particle
        Vec2 afterParentMoves;
    };
    const Case kCases[] = {
        {"free: left in the world", ParticleSystem::PositionType::Free, Vec2(100, 0), Vec2(100, 0)},
        {"relative: follows the parent only", ParticleSystem::PositionType::Relative, Vec2(100, 0),
         Vec2(100, 50)},
        {"grouped: follows the emitter", ParticleSystem::PositionType::Grouped, Vec2(150, 0),
         Vec2(150, 50)},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        Node* parent = Node::create();
        // The total of one is used up by addParticle, so the updates below cannot emit a second
        // particle.
        ParticleSystem* e = ParticleSystem::createWithTotalParticles(1);
        e->setLife(100);
        e->setStartSize(2);
        e->setEndSize(ParticleSystem::kStartSizeEqualToEndSize);
        e->setPositionType(c.type);
        e->setPosition(100, 0);
        parent->addChild(e);
        // Must come after the position, parent and type are set, because the place of birth is
        // what a free or relative particle keeps when the emitter moves on.
        e->addParticle();
        RecordingRenderer renderer;
        auto draw = [&]() {
            e->update(kStep);
            renderer.beginFrame(Color4F());
            // Visiting from the parent applies both nodes' transforms, so with an identity at the
            // top the recorded vertices are in world coordinates.
            parent->visit(renderer, AffineTransform::identity());
            return centreOf(renderer.getCommand(0), 0);
        };
        EXPECT_EQ(draw(), Vec2(100, 0));
        e->setPosition(150, 0);
        EXPECT_EQ(draw(), c.afterEmitterMoves);
        // The emitter is still at x = 150 here, so a grouped particle ends at (150, 50), while a
        // relative one keeps its x of 100.
        parent->setPosition(0, 50);
        EXPECT_EQ(draw(), c.afterParentMoves);
    }
}

// Replays the generator by hand and compares, which pins both the generator and the order of
// draws. An extra draw, or a changed order, would alter every seeded run.
TEST_F(ParticleSystemTest, SeededRunsRepeatAndUseTheFortyEightBitGenerator) {
    auto make = []() {
        ParticleSystem* e = ParticleSystem::createWithTotalParticles(3);
        e->setPosVar(Vec2(100, 50));
        e->setLife(10);
        e->setStartSize(1);
        return e;
    };
    // Draw order of a particle: lifespan, then position x and y.
    srand48(2024);
    lrand48();  // the lifespan's draw
    // The generator yields 0 up to just under 2147483648, so the quotient lies in [0, 1) and the
    // result in [-1, 1), which is then scaled by the variance. Separate statements fix x as drawn
    // before y.
    const float expectedX = 100.0f * static_cast<float>(lrand48() / 2147483648.0 * 2.0 - 1.0);
    const float expectedY = 50.0f * static_cast<float>(lrand48() / 2147483648.0 * 2.0 - 1.0);

    std::vector<Vec2> runs[2];
    for (auto& run : runs) {
        // Seeded before the emitter is made, so creating and configuring it must not draw any
        // numbers, or the first position would differ from the one expected.
        srand48(2024);
        ParticleSystem* e = make();
        for (int i = 0; i < 3; ++i) {
            e->addParticle();
        }
        // A step of zero length neither moves nor ages the particles, so they are drawn exactly
        // where they were born.
        e->update(0.0f);
        RecordingRenderer renderer;
        renderer.beginFrame(Color4F());
        e->draw(renderer, AffineTransform::identity());
        for (size_t i = 0; i < 3; ++i) {
            run.push_back(centreOf(renderer.getCommand(0), i));
        }
    }
    EXPECT_EQ(runs[0], runs[1]);
    EXPECT_NEAR(runs[0][0].x, expectedX, 1e-4);
    EXPECT_NEAR(runs[0][0].y, expectedY, 1e-4);
    // Guards against a generator that is restarted for each particle, which would pass the
    // comparison of the two runs.
    EXPECT_NE(runs[0][0], runs[0][1]);
}

TEST_F(ParticleSystemTest, AdjustmentsTheGameMakes) {
    ParticleSystem* e = ParticleSystem::createWithTotalParticles(20);
    // 20 * 0.05 is 1 and the next call gives 20 + (8 - 24) = 4, so the total can be lowered and
    // raised again after creation.
    e->setTotalParticles(static_cast<int>(20 * 0.05));
    EXPECT_EQ(e->getTotalParticles(), 1u);
    e->setTotalParticles(20 + (4 * 2 - 24));
    EXPECT_EQ(e->getTotalParticles(), 4u);
    e->setTotalParticles(-3);
    EXPECT_EQ(e->getTotalParticles(), 0u) << "negative totals emit nothing";
    // A setter holds too large a total to the limit, whereas createWithTotalParticles refuses one
    // and returns null.
    e->setTotalParticles(1 << 30);
    EXPECT_EQ(e->getTotalParticles(), ParticleSystem::kMaxParticles);
    e->setTotalParticles(2);

    e->setStartSize(3 * 4);
    e->setEndSize(5 * 8);
    // Scaling a value means reading it, multiplying and writing it back, so getters must return
    // the plain configured value.
    e->setPosVar(e->getPosVar() * 3);
    e->setAngleVar(e->getAngleVar() * 3);
    e->setSpeed(e->getSpeed() * 0.725f);
    e->setTangentialAccelVar(50);
    e->setGravity(Vec2(-e->getGravity().x, 0));
    e->setStartColor(Color4F(1, 1, 1, 0.5f));
    e->setStartColorVar(Color4F(0, 0, 0, 0.75f));
    e->setEndColor(Color4F(1, 1, 1, 0));
    e->setEndColorVar(Color4F(0, 0, 0, 0));
    EXPECT_FLOAT_EQ(e->getStartSize(), 12);
    EXPECT_FLOAT_EQ(e->getEndSize(), 40);
    EXPECT_FLOAT_EQ(e->getTangentialAccelVar(), 50);
    EXPECT_FLOAT_EQ(e->getStartColorVar().a, 0.75f);

    // Sizes and colours move from start to end over the lifespan.
    ParticleSystem* fade = ParticleSystem::createWithTotalParticles(1);
    fade->setLife(1);
    fade->setStartSize(8);
    fade->setEndSize(16);
    fade->setStartColor(Color4F(1, 0, 0, 1));
    fade->setEndColor(Color4F(0, 0, 1, 0));
    fade->addParticle();
    // Four steps are half of the one-second lifespan, which puts size and colour exactly midway.
    for (int i = 0; i < 4; ++i) {
        fade->update(kStep);
    }
    RecordingRenderer renderer;
    renderer.beginFrame(Color4F());
    fade->draw(renderer, AffineTransform::identity());
    // Vertex 0 is on the left edge and vertex 3 on the right, so their difference in x is the
    // particle's width.
    const RecordedCommand& command = renderer.getCommand(0);
    EXPECT_FLOAT_EQ(command.vertices[3].position.x - command.vertices[0].position.x, 12)
        << "halfway from 8 to 16";
    // Halfway from red to transparent blue, premultiplied by nothing (no texture).
    EXPECT_EQ(command.vertices[0].color, Color4B(128, 0, 128, 128));
}

// The blend function asked for is adapted to the texture. On premultiplied pixels a source factor
// of 770 becomes 1, since the colour already carries its alpha; on straight pixels the pair {1,
// 771} becomes {770, 771}. Pairs outside these patterns stay as they are.
TEST_F(ParticleSystemTest, BlendFunctionSuitsTheTexture) {
    // The two textures have the same white pixel and differ only in the premultiplied flag. The
    // references keep them alive while the table holds bare pointers to them.
    RefPtr<Texture2D> premultiplied = Texture2D::create();
    premultiplied->initWithPixels(PixelFormat::RGBA8888, 1, 1, std::vector<uint8_t>(4, 255));
    premultiplied->setPremultipliedAlpha(true);
    RefPtr<Texture2D> straight = Texture2D::create();
    straight->initWithPixels(PixelFormat::RGBA8888, 1, 1, std::vector<uint8_t>(4, 255));
    struct Case {
        const char* name;
        Texture2D* texture;
        BlendFunc file;
        BlendFunc used;
        // True where the tint must be multiplied by the opacity to match premultiplied pixels; the
        // multiply row shows that the texture alone does not decide it.
        bool modifyRGB;
    };
    const Case kCases[] = {
        {"additive on premultiplied", premultiplied.get(), {770, 1}, {1, 1}, true},
        {"alpha on premultiplied", premultiplied.get(), {770, 771}, {1, 771}, true},
        {"premultiplied on premultiplied", premultiplied.get(), {1, 771}, {1, 771}, true},
        {"premultiplied on straight", straight.get(), {1, 771}, {770, 771}, false},
        {"additive on straight", straight.get(), {770, 1}, {770, 1}, false},
        {"multiply", premultiplied.get(), {0x306, 0}, {0x306, 0}, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        ParticleSystem* e = ParticleSystem::createWithTotalParticles(1);
        e->setBlendFunc(c.file);
        // The texture comes after the blend function, so it is here that the pair set just before
        // has to be adapted.
        e->setTexture(c.texture);
        EXPECT_EQ(e->getBlendFunc(), c.used);
        EXPECT_EQ(e->isOpacityModifyRGB(), c.modifyRGB);
    }
}

TEST_F(ParticleSystemTest, EmbeddedPictures) {
    // An opaque red pixel and a half-transparent green one: only the second can show whether
    // colours get premultiplied.
    const std::vector<uint8_t> rgba = {255, 0, 0, 255, 0, 255, 0, 128};
    const std::vector<uint8_t> png = test::makePng(rgba, 2, 1);
    struct Case {
        const char* name;
        std::string data;
        bool placeholder;
    };
    // The failing rows each break a later stage: decoding the text, unpacking the bytes, then
    // reading the picture.
    const Case kCases[] = {
        {"gzip", PropertyList::encodeBase64(test::gzipCompress(png)), false},
        {"zlib", PropertyList::encodeBase64(test::zlibCompress(png)), false},
        {"bad base64", "%%%%", true},
        {"not compressed", PropertyList::encodeBase64(png), true},
        {"not a picture", PropertyList::encodeBase64(test::gzipCompress({1, 2, 3})), true},
    };
    int index = 0;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // Textures are cached by name, so each row needs a new one; otherwise it would be handed
        // the picture of the row before.
        const std::string picture = "embedded" + std::to_string(index++) + ".png";
        writeEmitter("embedded.plist", {{"textureFileName", "<string>" + picture + "</string>"},
                                        {"textureImageData", "<string>" + c.data + "</string>"}});
        // The capture spans both creations, so the single line expected for bad data also shows
        // that the placeholder is cached and the failure not reported twice.
        tlmtest::startLogCapture();
        ParticleSystem* first = ParticleSystem::create("embedded.plist");
        ParticleSystem* second = ParticleSystem::create("embedded.plist");
        const std::string log = tlmtest::endLogCapture();
        ASSERT_NE(first, nullptr) << "a bad picture does not make a bad emitter";
        ASSERT_NE(second, nullptr);
        ASSERT_NE(first->getTexture(), nullptr);
        EXPECT_EQ(first->getTexture(), second->getTexture()) << "decoded once, cached by name";
        EXPECT_EQ(first->getTexture()->isPlaceholder(), c.placeholder);
        EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), c.placeholder ? 1 : 0) << log;
        if (!c.placeholder) {
            // The loaded pixels are premultiplied: green becomes 255 * 128 / 255 = 128, and the
            // opaque red is unchanged.
            EXPECT_EQ(first->getTexture()->getPixelData(),
                      (std::vector<uint8_t>{255, 0, 0, 255, 0, 128, 0, 128}));
        }
    }
    // A picture file beside the emitter wins over the embedded data.
    test::writeText(dir / "res_common/real.png",
                    test::asString(test::makePng(std::vector<uint8_t>(3 * 3 * 4, 9), 3, 3)));
    // The embedded data is deliberately unreadable, so using it would give a placeholder instead
    // of the picture that is three pixels wide.
    writeEmitter("both.plist", {{"textureFileName", "<string>real.png</string>"},
                                {"textureImageData", "<string>%%%%</string>"}});
    ParticleSystem* both = ParticleSystem::create("both.plist");
    ASSERT_NE(both, nullptr);
    EXPECT_EQ(both->getTexture()->getPixelsWide(), 3u);
}

// A bad file must yield no emitter at all and exactly one log line, which names both the file and
// the offending key.
TEST_F(ParticleSystemTest, RejectsNegativeCountsAndAbsurdValues) {
    struct Case {
        const char* name;
        std::map<std::string, std::string> keys;
        const char* error;
    };
    // Limits differ by key: a duration of -1 means endless and is accepted elsewhere, while -2 is
    // refused. Text such as inf or nan must not slip through as a number.
    const Case kCases[] = {
        {"negative count", {{"maxParticles", real(-5)}}, "'maxParticles'"},
        {"fractional count", {{"maxParticles", real(2.5)}}, "'maxParticles'"},
        {"huge count", {{"maxParticles", real(1e6)}}, "at most 16384"},
        {"count as text", {{"maxParticles", "<string>many</string>"}}, "'maxParticles'"},
        {"count as array", {{"maxParticles", "<array/>"}}, "'maxParticles'"},
        {"infinite speed", {{"speed", "<string>inf</string>"}}, "'speed'"},
        {"nan gravity", {{"gravityy", "<string>nan</string>"}}, "'gravityy'"},
        {"absurd size", {{"startParticleSize", real(1e30)}}, "'startParticleSize'"},
        {"negative lifespan", {{"particleLifespan", real(-1)}}, "'particleLifespan'"},
        {"negative duration", {{"duration", real(-2)}}, "'duration'"},
        {"unknown emitter type", {{"emitterType", real(2)}}, "'emitterType'"},
        {"not a blend factor", {{"blendFuncSource", "<integer>12345</integer>"}}, "blend"},
        {"texture name not a text",
         {{"textureFileName", "<integer>3</integer>"}},
         "'textureFileName'"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        writeEmitter("bad.plist", c.keys);
        tlmtest::startLogCapture();
        EXPECT_EQ(ParticleSystem::create("bad.plist"), nullptr);
        // The capture is closed before the log is checked, so later messages cannot add to the
        // count.
        const std::string log = tlmtest::endLogCapture();
        EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
        EXPECT_NE(log.find(c.error), std::string::npos) << log;
        EXPECT_NE(log.find("bad.plist"), std::string::npos) << log;
    }
    test::writeText(dir / "res_common/array.plist", "<plist version=\"1.0\"><array/></plist>");
    test::writeText(dir / "res_common/garbage.plist", "not a property list");
    // Covers failures before any key is read: a root that is not a dictionary, text that is not a
    // property list, and a file that does not exist.
    for (const char* name : {"array.plist", "garbage.plist", "absent.plist"}) {
        SCOPED_TRACE(name);
        tlmtest::startLogCapture();
        EXPECT_EQ(ParticleSystem::create(name), nullptr);
        const std::string log = tlmtest::endLogCapture();
        EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
    }
    EXPECT_EQ(ParticleSystem::createWithTotalParticles(ParticleSystem::kMaxParticles + 1), nullptr);
}

// The emitter makes 200 / 2 = 100 particles a second and is run through the director's whole main
// loop, so the allocation check covers scheduling and drawing as well as the particles.
TEST_F(ParticleSystemTest, OneCommandPerEmitterWithoutAllocating) {
    writeEmitter("many.plist", {{"maxParticles", real(200)}, {"particleLifespan", real(2)}});
    ParticleSystem* e = ParticleSystem::create("many.plist");
    ASSERT_NE(e, nullptr);
    e->setPosVar(Vec2(50, 50));
    RecordingRenderer renderer;
    // The director keeps a pointer to this local renderer, which is why it is set back to null at
    // the end of the test.
    Director::getInstance()->setRenderer(&renderer);
    runWith(e);
    // Two seconds fill the emitter; after that births and deaths balance.
    for (int i = 0; i < 150; ++i) {
        Director::getInstance()->mainLoop(1.0f / 60);
    }
    EXPECT_GT(e->getParticleCount(), 150u);
    {
        // Counting starts only after 150 frames, or 2.5 seconds, so that allocations made while
        // the emitter fills up are left out.
        test::AllocationCounter counter;
        for (int i = 0; i < 30; ++i) {
            Director::getInstance()->mainLoop(1.0f / 60);
        }
        EXPECT_EQ(counter.getCount(), 0u);
    }
    EXPECT_EQ(renderer.getFrameStats().drawCalls, 1u);
    ASSERT_EQ(renderer.getCommandCount(), 1u);
    // All particles share one command, with four vertices and six indices (two triangles) for
    // each.
    EXPECT_EQ(renderer.getCommand(0).vertices.size(), e->getParticleCount() * 4u);
    EXPECT_EQ(renderer.getCommand(0).indices.size(), e->getParticleCount() * 6u);

    // Hidden, an emitter's particles neither age nor draw.
    e->setVisible(false);
    const unsigned before = e->getParticleCount();
    // 200 frames last over 3 seconds, time for more than 300 births at 100 a second, so the few
    // free places are sure to fill.
    for (int i = 0; i < 200; ++i) {
        Director::getInstance()->mainLoop(1.0f / 60);
    }
    EXPECT_EQ(renderer.getFrameStats().drawCalls, 0u);
    EXPECT_EQ(e->getParticleCount(), 200u) << "births go on up to the total, nobody dies";
    // Shows that the emitter was not already full when it was hidden, so births really did go on.
    EXPECT_GT(e->getParticleCount(), before);
    Director::getInstance()->setRenderer(nullptr);
}

}  // namespace
}  // namespace engine
