/*
 * Checks a menu's layout, its handling of touches and two kinds of menu item. The fixture puts two
 * recording items into a menu on a running scene; the touch tests send presses, moves and releases
 * through the host, and the items write what happens to them into a shared log. The toggle and
 * sprite items are tested by calling them directly, without touches.
 */
#include "engine/scene/Menu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/platform/HeadlessHost.h"
#include "engine/scene/MenuItemSprite.h"
#include "engine/scene/MenuItemToggle.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

namespace engine {
namespace {

// A 40x20 item that records what happens to it.
class ProbeItem : public MenuItem {
  public:
    // The callback captures copies of the log pointer and the name, not the item, so it does not
    // depend on the item's members.
    static ProbeItem* create(std::vector<std::string>* log, const std::string& name) {
        ProbeItem* item = new ProbeItem();
        item->initWithCallback([log, name](Ref*) { log->push_back(name + " fired"); });
        // A plain item has no picture to take a size from; without this there would be no area to
        // touch.
        item->setContentSize(Size(40, 20));
        item->log = log;
        item->name = name;
        item->autorelease();
        return item;
    }
    // The base class keeps the real state, so it is called as well as the log being written.
    void selected() override {
        MenuItem::selected();
        log->push_back(name + " selected");
    }
    void unselected() override {
        MenuItem::unselected();
        log->push_back(name + " unselected");
    }

  private:
    // Belongs to the fixture and must outlive the item.
    std::vector<std::string>* log = nullptr;
    std::string name;
};

class MenuTest : public ::testing::Test {
  protected:
    void SetUp() override {
        a = ProbeItem::create(&log, "a");
        b = ProbeItem::create(&log, "b");
        menu = Menu::createWithItems({a, b});
        // The row is 40 + 10 + 40 = 90 wide and centred on the menu's origin, so the items'
        // centres lie at -45 + 20 = -25 and at 25. onA() and onB() rely on these offsets.
        menu->alignItemsHorizontallyWithPadding(10);
        Scene* scene = Scene::create();
        scene->addChild(menu);
        host.runScene(scene);
        // One frame puts the scene in place before a test sends touches.
        host.step();
    }
    // Runs before the fixture's members are destroyed, so items freed by the drain still find
    // their log.
    void TearDown() override { AutoreleasePool::current().drain(); }

    // Screen points of the items' centres: the menu sits at the window's centre (240, 160).
    static Vec2 onA() { return Vec2(240 - 25, 160); }
    static Vec2 onB() { return Vec2(240 + 25, 160); }

    HeadlessHost host;
    std::vector<std::string> log;
    ProbeItem* a = nullptr;
    ProbeItem* b = nullptr;
    Menu* menu = nullptr;
};

TEST_F(MenuTest, AlignsItemsAroundItsOriginWithPadding) {
    EXPECT_EQ(a->getPosition(), Vec2(-25, 0));
    EXPECT_EQ(b->getPosition(), Vec2(25, 0));
    // The column is 20 + 4 + 20 = 44 high, which puts the centres at 22 - 10 = 12 and -12. The x
    // offsets of the earlier row must be reset to 0 too.
    menu->alignItemsVerticallyWithPadding(4);
    EXPECT_EQ(a->getPosition(), Vec2(0, 12)) << "the first item at the top";
    EXPECT_EQ(b->getPosition(), Vec2(0, -12));
}

TEST_F(MenuTest, TouchRules) {
    struct Step {
        char kind;  // d(own), m(ove), u(p)
        Vec2 at;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        bool disableA;
        std::vector<std::string> expected;
    };
    // Well away from both items: "a" covers x from 195 to 235 and "b" from 245 to 285, both with y
    // from 150 to 170.
    const Vec2 outside(20, 20);
    // On release the item is unselected first and fires after that. The menu keeps a touch it took
    // on the way down and follows it from item to item, firing whichever one lies under the
    // release. A touch that began outside was not claimed, so moving it over "a" does nothing.
    const Case cases[] = {
        {"press and release fires",
         {{'d', onA()}, {'u', onA()}},
         false,
         {"a selected", "a unselected", "a fired"}},
        {"slide off and release fires nothing",
         {{'d', onA()}, {'m', outside}, {'u', outside}},
         false,
         {"a selected", "a unselected"}},
        {"slide off and back fires",
         {{'d', onA()}, {'m', outside}, {'m', onA()}, {'u', onA()}},
         false,
         {"a selected", "a unselected", "a selected", "a unselected", "a fired"}},
        {"slide onto another item fires that one",
         {{'d', onA()}, {'m', onB()}, {'u', onB()}},
         false,
         {"a selected", "a unselected", "b selected", "b unselected", "b fired"}},
        {"a disabled item neither selects nor fires", {{'d', onA()}, {'u', onA()}}, true, {}},
        {"a touch outside every item is not taken",
         {{'d', outside}, {'m', onA()}, {'u', onA()}},
         false,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        // Set for each case rather than just for the disabling one, so that later cases get the
        // item enabled again.
        a->setEnabled(!c.disableA);
        for (const Step& s : c.steps) {
            if (s.kind == 'd') {
                host.touchDownAt(1, s.at);
            } else if (s.kind == 'm') {
                host.touchMoveAt(1, s.at);
            } else {
                host.touchUpAt(1, s.at);
            }
            host.step();
        }
        EXPECT_EQ(log, c.expected);
    }
}

TEST_F(MenuTest, HiddenOrDisabledMenusTakeNoTouch) {
    menu->setEnabled(false);
    host.touchDownAt(1, onA());
    host.touchUpAt(1, onA());
    host.step();
    // Enabled again so that the hidden parent alone has to stop the second touch. The menu's own
    // visible flag stays on, which shows that its ancestors count as well.
    menu->setEnabled(true);
    menu->getParent()->setVisible(false);
    host.touchDownAt(1, onA());
    host.touchUpAt(1, onA());
    host.step();
    EXPECT_TRUE(log.empty());
}

TEST_F(MenuTest, ToggleCyclesItsSubItemsBeforeCalling) {
    std::vector<size_t> seen;
    MenuItem* off = MenuItem::create();
    off->setContentSize(Size(10, 10));
    MenuItem* on = MenuItem::create();
    on->setContentSize(Size(30, 30));
    // Declared first because the callback captures it by reference and reads it later. It is set
    // by the time activate() calls back.
    MenuItemToggle* toggle = nullptr;
    toggle = MenuItemToggle::create({off, on},
                                    [&](Ref*) { seen.push_back(toggle->getSelectedIndex()); });
    EXPECT_EQ(toggle->getSelectedItem(), off);
    EXPECT_EQ(toggle->getContentSize(), Size(10, 10));
    toggle->activate();
    EXPECT_EQ(toggle->getSelectedItem(), on);
    EXPECT_EQ(toggle->getContentSize(), Size(30, 30)) << "takes the shown item's size";
    toggle->activate();
    // The index moves on before the callback runs and wraps after the last sub-item: 0 to 1, then
    // 1 to 0. Calling first would have recorded 0 and 1.
    EXPECT_EQ(seen, (std::vector<size_t>{1, 0}));
    toggle->setEnabled(false);
    toggle->activate();
    EXPECT_EQ(seen.size(), 2u) << "a disabled toggle neither switches nor calls";
    EXPECT_EQ(toggle->getSelectedIndex(), 0u);
}

TEST_F(MenuTest, SpriteItemShowsThePictureOfItsState) {
    Sprite* normal = Sprite::create();
    // Gives the normal sprite a size without a texture; the item takes its own size from this
    // picture.
    normal->setTextureRect(Rect(0, 0, 30, 12));
    Sprite* pressed = Sprite::create();
    Sprite* disabled = Sprite::create();
    MenuItemSprite* item = MenuItemSprite::create(normal, pressed, disabled);
    EXPECT_EQ(item->getContentSize(), Size(30, 12));
    EXPECT_TRUE(normal->isVisible());
    EXPECT_FALSE(pressed->isVisible());
    item->selected();
    EXPECT_FALSE(normal->isVisible());
    EXPECT_TRUE(pressed->isVisible());
    // Back to normal first, so that disabling is tested from the unpressed state.
    item->unselected();
    item->setEnabled(false);
    EXPECT_TRUE(disabled->isVisible());
    EXPECT_FALSE(normal->isVisible());
    item->setOpacity(100);
    // The item hands its opacity on to its pictures, even to one that is hidden at the moment. The
    // sprite's own value is read here, not the displayed one.
    EXPECT_EQ(normal->getOpacity(), 100);
}

}  // namespace
}  // namespace engine
