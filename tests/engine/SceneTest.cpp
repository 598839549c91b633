/*
 * Checks that a new scene fills the window and shrinks about the window's centre, using a design
 * resolution whose height the policy has to work out.
 */
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

#include "engine/director/Director.h"
#include "tests/support/SingleInstances.h"

namespace engine {
namespace {

class SceneTest : public tlmtest::SingleInstancesTest {};

TEST_F(SceneTest, CoversTheWindowAndTurnsAboutItsCentre) {
    Director* director = Director::getInstance();
    director->setFrameSize(Size(960, 720));
    director->setDesignResolutionSize(Size(480, 320), ResolutionPolicy::FixedWidth);
    const Size win = director->getWinSize();
    // FixedWidth keeps the width of 480: 960 / 480 gives a scale of 2, so the height becomes 720 /
    // 2 = 360 instead of 320.
    ASSERT_EQ(win, Size(480, 360));

    RefPtr<Scene> scene = Scene::create();
    EXPECT_EQ(scene->getContentSize(), win);
    EXPECT_EQ(scene->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_TRUE(scene->isIgnoreAnchorPointForPosition());
    EXPECT_EQ(scene->getBoundingBox(), Rect(0, 0, 480, 360));
    EXPECT_EQ(scene->convertToWorldSpace(Vec2(10, 20)), Vec2(10, 20));

    // Scaled down (as a zoom transition does) it stays centred on the window.
    scene->setScale(0.5f);
    // Half of 480x360 is 240x180, which leaves (480 - 240) / 2 = 120 and (360 - 180) / 2 = 90 as
    // the origin.
    EXPECT_EQ(scene->getBoundingBox(), Rect(120, 90, 240, 180));
}

}  // namespace
}  // namespace engine
