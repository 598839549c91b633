/*
 * Exercises sprite buttons and toggles: the swell on press, touch handling, click sounds, and the
 * passing on of children, colour and opacity to the picture. Presses are made either by calling
 * the item directly or by sending touches to the host, and frames are then stepped so that
 * animations and touches take effect. Results are read from the picture's scale, the callback's
 * record and the list of click sounds.
 */
#include "TQGameKit/ui/TQMenuItem.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TQGameKit/ui/TQMenuItemSprite.h"
#include "TQGameKit/ui/TQMenuItemToggle.h"
#include "UiTestSupport.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Scene.h"

namespace {

// The three frames differ in size, so a content size is enough to tell which picture is shown.
class TQMenuItemTest : public UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        addFrame("btn.png", 40, 20);
        addFrame("off.png", 30, 30);
        addFrame("on.png", 50, 50);
    }

    // A sprite button in a menu of a running scene, at the window's centre.
    TQMenuItemSprite* buttonInMenu() {
        // The callback writes into the fixture's list, which lets a test tell a real activation
        // from a mere press.
        TQMenuItemSprite* item = TQMenuItemSprite::createWithSpriteFrameName(
            "btn.png", [this](engine::Ref*) { fired.push_back("btn"); });
        engine::Menu* menu = engine::Menu::createWithItems({item});
        engine::Scene* scene = engine::Scene::create();
        scene->addChild(menu);
        host.runScene(scene);
        // One step gets the scene running before a test sends touches or starts animations.
        host.step();
        return item;
    }

    std::vector<std::string> fired;
};

TEST_F(TQMenuItemTest, ContentIsPlacedSoTheOriginIsTheLowerLeftCorner) {
    TQMenuItemSprite* item = TQMenuItemSprite::createWithSpriteFrameName("btn.png");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->getContentSize(), engine::Size(40, 20));
    // The picture sits at half its size, (40 / 2, 20 / 2), which puts its lower left corner on the
    // item's origin.
    EXPECT_EQ(item->getSprite()->getPosition(), engine::Vec2(20, 10));
    EXPECT_TRUE(item->isAnimated());
    EXPECT_EQ(TQMenuItemSprite::createWithSpriteFrameName("nothing.png"), nullptr);
}

TEST_F(TQMenuItemTest, PressSwellsFromTheBaseScaleAndReleaseReturns) {
    engine::Sprite* picture = engine::Sprite::createWithSpriteFrameName("btn.png");
    // Set before the item is made, because the item takes the picture's scale as its base. The
    // swell is a factor of 1.2 on that base: 0.5 * 1.2 = 0.6, and the release goes back to 0.5,
    // not to 1.
    picture->setScale(0.5f);
    TQMenuItemSprite* item = TQMenuItemSprite::createWithSprite(picture);
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(engine::Menu::createWithItems({item}));
    host.runScene(scene);
    host.step();
    EXPECT_FLOAT_EQ(item->getBaseScale(), 0.5f);
    item->selected();
    frames(10);  // more than 0.075 s
    EXPECT_FLOAT_EQ(picture->getScale(), 0.6f);
    item->unselected();
    frames(2);
    EXPECT_GT(picture->getScale(), 0.5f) << "the release animates too";
    frames(8);
    EXPECT_FLOAT_EQ(picture->getScale(), 0.5f);
}

TEST_F(TQMenuItemTest, ANewPressReplacesTheRunningAnimation) {
    TQMenuItemSprite* item = buttonInMenu();
    item->selected();
    // A second press without a release in between. The action tag lets the running animation be
    // found and replaced; two at once would both write the scale.
    item->selected();
    EXPECT_EQ(item->getSprite()->getNumberOfRunningActions(), 1u);
    EXPECT_NE(item->getSprite()->getActionByTag(TQMenuItem::kPressActionTag), nullptr);
}

TEST_F(TQMenuItemTest, PressSlideOffAndReleaseReturnsWithoutAClick) {
    TQMenuItemSprite* item = buttonInMenu();
    // The button is 40 by 20 around (240, 160), so it covers x 220 to 260 and y 150 to 170. The
    // later release at (245, 162) is still inside, while (10, 10) is far outside.
    host.touchDownAt(1, engine::Vec2(240, 160));
    host.step();
    frames(10);
    EXPECT_FLOAT_EQ(item->getSprite()->getScale(), 1.2f);
    host.touchMoveAt(1, engine::Vec2(10, 10));
    host.touchUpAt(1, engine::Vec2(10, 10));
    host.step();
    frames(10);
    // Leaving the button undoes the swell even though the item was never activated.
    EXPECT_FLOAT_EQ(item->getSprite()->getScale(), 1.0f);
    EXPECT_TRUE(clicks().empty());
    EXPECT_TRUE(fired.empty());

    host.touchDownAt(1, engine::Vec2(240, 160));
    host.touchUpAt(1, engine::Vec2(245, 162));
    host.step();
    EXPECT_EQ(fired, (std::vector<std::string>{"btn"}));
    EXPECT_EQ(clicks(), (std::vector<std::string>{"tlm_fx_ui_btn.ogg 1 1"}));
}

TEST_F(TQMenuItemTest, ADisabledItemNeitherSwellsNorFires) {
    TQMenuItemSprite* item = buttonInMenu();
    // Disabling has to hold on each path: a direct press, a direct activation and a real touch.
    item->setEnabled(false);
    item->selected();
    frames(10);
    EXPECT_FLOAT_EQ(item->getSprite()->getScale(), 1.0f);
    item->activate();
    host.touchDownAt(1, engine::Vec2(240, 160));
    host.touchUpAt(1, engine::Vec2(240, 160));
    host.step();
    EXPECT_TRUE(fired.empty());
    EXPECT_TRUE(clicks().empty());
}

TEST_F(TQMenuItemTest, ClickSoundRules) {
    struct Case {
        const char* name;
        const char* sound;  // null: none set
        float pitch;
        float gain;
        bool mute;
        std::vector<std::string> expected;
    };
    // Names are given without the extension, which shows up in the recorded call. A zero gain
    // alone turns into 1. A zero pitch depends on the name: without one only the pitch becomes 1
    // and the gain of 0.5 is kept, with one both fall back to 1, so the 0.3 is ignored.
    const Case cases[] = {
        {"default sound", nullptr, 1.0f, 1.0f, false, {"tlm_fx_ui_btn.ogg 1 1"}},
        {"pitch and gain", "tlm_fx_other", 1.5f, 0.25f, false, {"tlm_fx_other.ogg 1.5 0.25"}},
        {"zero gain means 1", "tlm_fx_other", 0.5f, 0.0f, false, {"tlm_fx_other.ogg 0.5 1"}},
        {"zero pitch without a name means 1",
         nullptr,
         0.0f,
         0.5f,
         false,
         {"tlm_fx_ui_btn.ogg 1 0.5"}},
        {"zero pitch with a name: default pitch and gain",
         "tlm_fx_other",
         0.0f,
         0.3f,
         false,
         {"tlm_fx_other.ogg 1 1"}},
        {"muted", "tlm_fx_other", 1.0f, 1.0f, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the sounds of the previous case, since the comparison below covers the whole
        // list.
        audio->clearCalls();
        int calls = 0;
        TQMenuItemSprite* item = TQMenuItemSprite::createWithSpriteFrameName(
            "btn.png", [&calls](engine::Ref*) { ++calls; });
        // With a null sound the setter is never called, which keeps the item's own default; that
        // differs from setting a name.
        if (c.sound) {
            item->setSFXName(c.sound);
        }
        item->setSFXPitch(c.pitch);
        item->setSFXGain(c.gain);
        item->setSFXMute(c.mute);
        item->activate();
        EXPECT_EQ(clicks(), c.expected);
        EXPECT_EQ(calls, 1) << "fires also when muted";
    }
}

TEST_F(TQMenuItemTest, ChildrenGoOntoThePictureAndOpacityIsThePictures) {
    TQMenuItemSprite* item = TQMenuItemSprite::createWithSpriteFrameName("btn.png");
    engine::Node* badge = engine::Node::create();
    item->addChild(badge);
    // The child hangs on the picture, not on the item, so it swells along with the picture.
    EXPECT_EQ(badge->getParent(), item->getSprite());
    item->setOpacity(90);
    EXPECT_EQ(item->getSprite()->getOpacity(), 90);
    item->setColor(engine::Color3B{10, 20, 30});
    EXPECT_EQ(item->getSprite()->getColor(), (engine::Color3B{10, 20, 30}));
    item->setDisplayFrameNamed("on.png");
    EXPECT_EQ(item->getSprite()->getContentSize(), engine::Size(50, 50));
}

TEST_F(TQMenuItemTest, ToggleOrderAndItsClick) {
    struct Case {
        bool offFirst;
        engine::Size shownFirst;
    };
    for (const Case& c : {Case{true, engine::Size(30, 30)}, Case{false, engine::Size(50, 50)}}) {
        SCOPED_TRACE(c.offFirst);
        audio->clearCalls();
        std::vector<size_t> seen;
        // Declared before the creation because the callback captures the variable by reference. It
        // is read only when the toggle is activated, after the pointer has been assigned.
        TQMenuItemToggle* toggle = nullptr;
        toggle = TQMenuItemToggle::createWithOffSpriteFrameName(
            "off.png", "on.png", c.offFirst,
            [&](engine::Ref*) { seen.push_back(toggle->getSelectedIndex()); });
        ASSERT_NE(toggle, nullptr);
        EXPECT_EQ(toggle->getSelectedIndex(), 0u);
        EXPECT_EQ(toggle->getContentSize(), c.shownFirst);
        toggle->activate();
        // The callback already sees index 1: the toggle moves on first and reports afterwards.
        EXPECT_EQ(seen, (std::vector<size_t>{1}));
        EXPECT_EQ(clicks().size(), 1u) << "the newly shown picture plays the click";
        toggle->setOpacity(40);
        // Opacity goes to both pictures, including the hidden one, so a later switch doesn't bring
        // back the old value.
        EXPECT_EQ(toggle->getSubItem(0)->getSprite()->getOpacity(), 40);
        EXPECT_EQ(toggle->getSubItem(1)->getSprite()->getOpacity(), 40);
    }
    // One missing picture is enough for the whole creation to fail.
    EXPECT_EQ(TQMenuItemToggle::createWithOffSpriteFrameName("off.png", "nope.png", true), nullptr);
}

}  // namespace
