/*
 * Keeps a list of sub-items of which one at a time is a child, so drawing and size follow that one
 * alone. Creation and later additions fill the list, and setSelectedIndex swaps the child when the
 * choice changes. The rest stay in the list outside this node's children, so enabled state,
 * opacity and colour are passed to the whole list rather than left to the tree.
 */
#include "engine/scene/MenuItemToggle.h"

namespace engine {

MenuItemToggle* MenuItemToggle::create(const std::vector<MenuItem*>& items, MenuCallback callback) {
    return createAutoreleased(new MenuItemToggle(), [&](MenuItemToggle* toggle) {
        return toggle->initWithItems(items, std::move(callback));
    });
}

bool MenuItemToggle::initWithItems(const std::vector<MenuItem*>& items, MenuCallback callback) {
    if (!MenuItem::initWithCallback(std::move(callback))) {
        return false;
    }
    subItems.clear();
    for (MenuItem* item : items) {
        if (item) {
            subItems.emplace_back(item);
        }
    }
    // An index outside the list marks that nothing is chosen; with no sub-items it stays, and
    // getSelectedItem returns null.
    selectedIndex = static_cast<size_t>(-1);
    shown = nullptr;
    setSelectedIndex(0);
    return true;
}

void MenuItemToggle::addSubItem(MenuItem* item) {
    if (item) {
        subItems.emplace_back(item);
        if (subItems.size() == 1) {
            selectedIndex = static_cast<size_t>(-1);
            setSelectedIndex(0);
        }
    }
}

MenuItem* MenuItemToggle::getSelectedItem() const {
    return selectedIndex < subItems.size() ? subItems[selectedIndex].get() : nullptr;
}

void MenuItemToggle::setSelectedIndex(size_t index) {
    if (index >= subItems.size() || (index == selectedIndex && shown)) {
        return;
    }
    selectedIndex = index;
    if (shown) {
        // No cleanup, so the hidden sub-item keeps its actions and timers for when it is shown
        // again.
        removeChild(shown, false);
    }
    shown = subItems[index].get();
    addChild(shown);
    const Size size = shown->getContentSize();
    setContentSize(size);
    shown->setPosition(Vec2(size.width / 2, size.height / 2));
}

void MenuItemToggle::selected() {
    MenuItem::selected();
    if (MenuItem* item = getSelectedItem()) {
        item->selected();
    }
}

void MenuItemToggle::unselected() {
    MenuItem::unselected();
    if (MenuItem* item = getSelectedItem()) {
        item->unselected();
    }
}

void MenuItemToggle::activate() {
    if (isEnabled() && !subItems.empty()) {
        // Wraps round: with three sub-items, index 2 goes to (2 + 1) % 3 = 0. An empty list would
        // divide by zero.
        setSelectedIndex((selectedIndex + 1) % subItems.size());
    }
    MenuItem::activate();
}

void MenuItemToggle::setEnabled(bool value) {
    MenuItem::setEnabled(value);
    for (const RefPtr<MenuItem>& item : subItems) {
        item->setEnabled(value);
    }
}

void MenuItemToggle::setOpacity(uint8_t value) {
    MenuItem::setOpacity(value);
    for (const RefPtr<MenuItem>& item : subItems) {
        item->setOpacity(value);
    }
}

void MenuItemToggle::setColor(const Color3B& value) {
    MenuItem::setColor(value);
    for (const RefPtr<MenuItem>& item : subItems) {
        item->setColor(value);
    }
}

}  // namespace engine
