/*
 * Runs one touch at a time over a menu's item children. touchBegan picks an item and starts
 * tracking, touchMoved shifts the selection, touchEnded fires the selected item, and
 * touchCancelled or onExit drops the gesture without firing. The handlers share tracking and
 * selectedItem; while tracking, selectedItem is null when the finger is on no item. The align
 * methods place items around the menu's origin, using their scaled sizes.
 */
#include "engine/scene/Menu.h"

#include <algorithm>

#include "engine/director/Director.h"
#include "engine/input/Touch.h"

namespace engine {

Menu* Menu::create() {
    return createWithItems({});
}

Menu* Menu::createWithItems(const std::vector<MenuItem*>& list) {
    return createAutoreleased(new Menu(), [&](Menu* menu) { return menu->initWithItems(list); });
}

bool Menu::initWithItems(const std::vector<MenuItem*>& list) {
    if (!Layer::init()) {
        return false;
    }
    // These touch settings are only stored while the menu is not running; onEnter registers with
    // them.
    setTouchMode(TouchMode::OneByOne);
    setTouchPriority(kHandlerPriority);
    setSwallowsTouches(true);
    setTouchEnabled(true);
    const Size win = Director::getInstance()->getWinSize();
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setContentSize(win);
    // Position places the node's own origin here, since the anchor is ignored for it: in a 480 by
    // 320 window the origin lands at (240, 160).
    setPosition(Vec2(win.width / 2, win.height / 2));
    int z = 0;
    for (MenuItem* item : list) {
        // Null entries are skipped and use up no z: for A, null, B the items get 0 and 1, so later
        // items lie on top.
        if (item) {
            addChild(item, z++);
        }
    }
    enabled = true;
    tracking = false;
    selectedItem = nullptr;
    return true;
}

std::vector<MenuItem*> Menu::items() const {
    std::vector<MenuItem*> result;
    for (const RefPtr<Node>& child : getChildren()) {
        if (MenuItem* item = dynamic_cast<MenuItem*>(child.get())) {
            result.push_back(item);
        }
    }
    return result;
}

MenuItem* Menu::itemForTouch(Touch* touch) const {
    const std::vector<RefPtr<Node>>& children = getChildren();
    // The topmost item (drawn last) wins where items overlap.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        MenuItem* item = dynamic_cast<MenuItem*>(it->get());
        if (!item || !item->isVisible() || !item->isEnabled()) {
            continue;
        }
        // The touch is brought into the item's own space, so it is compared with the unscaled
        // content size. Touches exactly on an edge count as inside.
        const Vec2 local = item->convertToNodeSpace(touch->getLocation());
        const Size& size = item->getContentSize();
        if (local.x >= 0 && local.y >= 0 && local.x <= size.width && local.y <= size.height) {
            return item;
        }
    }
    return nullptr;
}

bool Menu::touchBegan(Touch* touch) {
    // Refusing a touch while another is tracked keeps a second finger from overwriting
    // selectedItem.
    if (tracking || !enabled || !isVisible()) {
        return false;
    }
    for (Node* node = getParent(); node; node = node->getParent()) {
        if (!node->isVisible()) {
            return false;
        }
    }
    selectedItem = itemForTouch(touch);
    if (!selectedItem) {
        return false;
    }
    tracking = true;
    selectedItem->selected();
    return true;
}

void Menu::touchMoved(Touch* touch) {
    if (!tracking) {
        return;
    }
    MenuItem* current = itemForTouch(touch);
    // Sliding from an item into a gap makes current null: the item is unselected but tracking goes
    // on, so sliding back selects it again.
    if (current != selectedItem) {
        if (selectedItem) {
            selectedItem->unselected();
        }
        selectedItem = current;
        if (selectedItem) {
            selectedItem->selected();
        }
    }
}

void Menu::touchEnded(Touch* touch) {
    (void)touch;
    if (!tracking) {
        return;
    }
    // The gesture is closed before activate runs the callback, so a callback that leaves the scene
    // or removes the item finds no touch in progress.
    tracking = false;
    MenuItem* item = selectedItem;
    selectedItem = nullptr;
    if (item) {
        // Holds the item through both calls, as the callback may remove it from the menu.
        RefPtr<MenuItem> keep(item);
        item->unselected();
        item->activate();
    }
}

void Menu::touchCancelled(Touch* touch) {
    (void)touch;
    if (!tracking) {
        return;
    }
    tracking = false;
    if (selectedItem) {
        selectedItem->unselected();
    }
    selectedItem = nullptr;
}

void Menu::onExit() {
    // If tracking stayed true after leaving mid-touch, touchBegan would refuse every touch once
    // the menu was shown again.
    if (tracking) {
        if (selectedItem) {
            selectedItem->unselected();
        }
        selectedItem = nullptr;
        tracking = false;
    }
    Layer::onExit();
}

void Menu::removeChild(Node* child, bool cleanup) {
    // selectedItem holds no reference, so it is cleared before the removal can destroy the child.
    // Tracking stays on, and the finger may still slide onto another item.
    if (child && child == selectedItem) {
        selectedItem = nullptr;
    }
    Layer::removeChild(child, cleanup);
}

void Menu::alignItemsHorizontallyWithPadding(float padding) {
    const std::vector<MenuItem*> list = items();
    // Starting at minus one padding leaves a gap only between items. Widths 40 and 60 with padding
    // 5 give a total of 105, so x starts at -52.5 and the centres fall at -32.5 and 22.5.
    float total = -padding;
    for (MenuItem* item : list) {
        total += item->getContentSize().width * item->getScaleX() + padding;
    }
    float x = -total / 2.0f;
    for (MenuItem* item : list) {
        const float w = item->getContentSize().width * item->getScaleX();
        item->setPosition(Vec2(x + w / 2.0f, 0));
        x += w + padding;
    }
}

void Menu::alignItemsVerticallyWithPadding(float padding) {
    const std::vector<MenuItem*> list = items();
    float total = -padding;
    for (MenuItem* item : list) {
        total += item->getContentSize().height * item->getScaleY() + padding;
    }
    // y is the upper edge of the next item and moves down. Heights 20 and 30 with padding 5 total
    // 55, so y starts at 27.5 and the centres fall at 17.5 and -12.5.
    float y = total / 2.0f;
    for (MenuItem* item : list) {
        const float h = item->getContentSize().height * item->getScaleY();
        item->setPosition(Vec2(0, y - h / 2.0f));
        y -= h + padding;
    }
}

void Menu::alignItemsInColumns(const std::vector<unsigned>& itemsPerRow, float padding) {
    const std::vector<MenuItem*> list = items();
    // Row heights first, then the rows from the top.
    std::vector<float> heights;
    // index runs on across the rows, and both passes stop when the items run out; it is reset
    // before the second pass so that rows get the same items as were measured.
    size_t index = 0;
    for (unsigned count : itemsPerRow) {
        float tallest = 0.0f;
        for (unsigned k = 0; k < count && index < list.size(); ++k, ++index) {
            tallest =
                std::max(tallest, list[index]->getContentSize().height * list[index]->getScaleY());
        }
        heights.push_back(tallest + padding);
    }
    float total = 0.0f;
    for (float h : heights) {
        total += h;
    }
    const float width = getContentSize().width;
    float top = total / 2.0f;
    index = 0;
    for (size_t row = 0; row < itemsPerRow.size(); ++row) {
        const unsigned count = itemsPerRow[row];
        // The row's count sets the cell even if fewer items are left. Width 480 and count 3 give
        // cells of 160 with centres at -160, 0 and 160; a count of 0 avoids the division.
        const float cell = count ? width / static_cast<float>(count) : 0.0f;
        for (unsigned k = 0; k < count && index < list.size(); ++k, ++index) {
            const float x = -width / 2.0f + cell * (static_cast<float>(k) + 0.5f);
            list[index]->setPosition(Vec2(x, top - heights[row] / 2.0f));
        }
        top -= heights[row];
    }
}

}  // namespace engine
