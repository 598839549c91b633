/*
 * Checks how scenes are switched by name: with a fade, as a cut, by force, or not at all. An
 * accepted request changes getCurrentScene() at once, while the scene on screen follows later: a
 * cut in the next frame, a fade when its transition has run out. That is why the tests note the
 * target right after the request, step the host and then compare running() with it. The pop-up
 * queue's emptying count is a second sign, as it goes up with an accepted replacement and stays
 * put for a refused one.
 */
#include "TQGameKit/application/TQScenesManager.h"

#include <gtest/gtest.h>

#include "SceneSwitchTestSupport.h"
#include "engine/scene/LayerColor.h"

namespace {

class TQScenesManagerTest : public kittest::SceneSwitchTest {};

TEST_F(TQScenesManagerTest, RunStartsWithAOneSecondFadeFromBlack) {
    ASSERT_TRUE(scenes()->runWithSceneName("TQGKSplashScreen"));
    engine::TransitionFade* fade = runningFade();
    ASSERT_NE(fade, nullptr);
    EXPECT_EQ(fade->getDuration(), 1.0f);
    EXPECT_EQ(fade->getInScene(), scenes()->getCurrentScene());
    EXPECT_EQ(fade->getColorLayer()->getColor(), engine::Color3B::black());

    // Started at once: the first frame already steps the fade.
    EXPECT_EQ(framesUntilTransitionEnds(), 59u);
    EXPECT_EQ(running(), scenes()->getCurrentScene());
}

TEST_F(TQScenesManagerTest, FadeDurationAndColour) {
    struct Case {
        const char* name;
        float duration;
        float expectedDuration;
        // Frames at 60 a second, so 0.5 s is 30. A duration of 0 runs as one second, hence 60.
        unsigned framesRunning;
        engine::Color3B color;
    };
    const Case kCases[] = {
        {"zero means one second", 0.0f, 1.0f, 60, engine::Color3B::black()},
        {"one second", 1.0f, 1.0f, 60, engine::Color3B::black()},
        {"half a second, white", 0.5f, 0.5f, 30, engine::Color3B::white()},
        {"two seconds, red", 2.0f, 2.0f, 120, engine::Color3B{255, 0, 0}},
    };
    // Done once for the whole table: a later row replaces the scene that the row before it left
    // running.
    startOnTitle();
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(
            scenes()->replaceWithSceneName("ZonesGridSelection", true, c.duration, c.color));
        engine::Scene* target = scenes()->getCurrentScene();
        host.step();
        engine::TransitionFade* fade = runningFade();
        ASSERT_NE(fade, nullptr);
        EXPECT_EQ(fade->getDuration(), c.expectedDuration);
        EXPECT_EQ(fade->getInScene(), target);
        EXPECT_EQ(fade->getColorLayer()->getColor(), c.color);
        // One frame already counted above.
        EXPECT_EQ(framesUntilTransitionEnds() + 1, c.framesRunning);
        EXPECT_EQ(running(), target);
    }
}

TEST_F(TQScenesManagerTest, SecondRequestDuringTheFadeIsDropped) {
    startOnTitle();
    ASSERT_TRUE(
        scenes()->replaceWithSceneName("ZonesGridSelection", true, 1.0f, engine::Color3B::black()));
    engine::Scene* first = scenes()->getCurrentScene();
    host.step();
    ASSERT_TRUE(transitionRunning());
    EXPECT_EQ(popups()->getQueueEmptyingCount(), 1u);

    EXPECT_FALSE(
        scenes()->replaceWithSceneName("ZonesGridSelection", true, 1.0f, engine::Color3B::black()));
    EXPECT_FALSE(scenes()->replaceWithSceneName("ZonesGridSelection"));
    EXPECT_EQ(scenes()->getCurrentScene(), first);
    EXPECT_EQ(popups()->getQueueEmptyingCount(), 1u);

    framesUntilTransitionEnds();
    EXPECT_EQ(running(), first);
}

TEST_F(TQScenesManagerTest, ForcedSwitchDuringTheFadeIsCarriedOut) {
    startOnTitle();
    ASSERT_TRUE(
        scenes()->replaceWithSceneName("ZonesGridSelection", true, 1.0f, engine::Color3B::black()));
    engine::Scene* first = scenes()->getCurrentScene();
    // After 10 of its 60 frames the first fade is well under way, so the forced request really
    // interrupts it.
    host.step(10);
    ASSERT_TRUE(transitionRunning());

    ASSERT_TRUE(scenes()->forceReplaceWithSceneName("TQGKSplashScreen", true, 0.0f,
                                                    engine::Color3B::white()));
    engine::Scene* second = scenes()->getCurrentScene();
    EXPECT_NE(second, first);
    EXPECT_EQ(popups()->getQueueEmptyingCount(), 2u);
    host.step();
    ASSERT_NE(runningFade(), nullptr);
    EXPECT_EQ(runningFade()->getInScene(), second);
    // The forced request asked for 0.0 and gets the one second default too.
    EXPECT_EQ(runningFade()->getDuration(), 1.0f);
    framesUntilTransitionEnds();
    EXPECT_EQ(running(), second);
}

TEST_F(TQScenesManagerTest, SwitchWithoutTransitionIsACut) {
    startOnTitle();
    ASSERT_TRUE(scenes()->replaceWithSceneName("TQGKSplashScreen"));
    engine::Scene* target = scenes()->getCurrentScene();
    EXPECT_EQ(popups()->getQueueEmptyingCount(), 1u);
    host.step();
    EXPECT_FALSE(transitionRunning());
    EXPECT_EQ(running(), target);

    // During a fade the cut is dropped as well.
    ASSERT_TRUE(
        scenes()->replaceWithSceneName("ZonesGridSelection", true, 1.0f, engine::Color3B::black()));
    host.step();
    EXPECT_FALSE(scenes()->replaceWithSceneName("TQGKSplashScreen"));
    // The fade took the count from 1 to 2; the dropped cut adds nothing.
    EXPECT_EQ(popups()->getQueueEmptyingCount(), 2u);
}

// A name that yields no scene leaves everything as it was, the pop-up queues included.
TEST_F(TQScenesManagerTest, UnknownNameIsIgnored) {
    struct Case {
        const char* name;
        // A plain function pointer, so the lambdas can capture nothing and reach the manager
        // through the static scenes().
        bool (*request)(const char* name);
    };
    const Case kCases[] = {
        {"cut", [](const char* n) { return scenes()->replaceWithSceneName(n); }},
        {"fade",
         [](const char* n) {
             return scenes()->replaceWithSceneName(n, true, 1.0f, engine::Color3B::black());
         }},
        {"forced",
         [](const char* n) {
             return scenes()->forceReplaceWithSceneName(n, true, 1.0f, engine::Color3B::black());
         }},
        {"current only", [](const char* n) { return scenes()->setNewCurrentSceneFromString(n); }},
    };
    // This name is found, but its factory returns null, which is a different failure from an
    // unknown name.
    StringToSceneConverter::registerScene("Failing", []() -> engine::Scene* { return nullptr; });
    startOnTitle();
    engine::Scene* title = scenes()->getCurrentScene();
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // An unregistered name, a known name in the wrong case and an empty one. The lookup tells
        // upper from lower case.
        for (const char* name : {"NoSuchScene", "zonesgridselection", ""}) {
            SCOPED_TRACE(name);
            EXPECT_FALSE(c.request(name));
            EXPECT_EQ(scenes()->getCurrentScene(), title);
            EXPECT_EQ(popups()->getQueueEmptyingCount(), 0u);
        }
        // A known name whose scene cannot be made is not carried out either.
        EXPECT_FALSE(c.request("Failing"));
        EXPECT_EQ(scenes()->getCurrentScene(), title);
        EXPECT_EQ(popups()->getQueueEmptyingCount(), 0u);
        // Stepping a frame would bring out a switch that had been put off instead of refused.
        host.step();
        EXPECT_EQ(running(), title);
        EXPECT_FALSE(transitionRunning());
    }
}

}  // namespace
