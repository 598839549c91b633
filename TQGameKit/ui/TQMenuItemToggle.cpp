/*
 * Builds a two-state button from two sprite items and chains their activation. The base class
 * switches the state first, and the item then showing is activated in turn. The sub-items are made
 * without callbacks, so their activation adds the click but no second notification.
 */
#include "TQGameKit/ui/TQMenuItemToggle.h"

#include "TQGameKit/ui/TQMenuItemSprite.h"

TQMenuItemToggle* TQMenuItemToggle::createWithOffSpriteFrameName(const std::string& offFrame,
                                                                 const std::string& onFrame,
                                                                 bool offFirst,
                                                                 engine::MenuCallback callback) {
    TQMenuItemSprite* off = TQMenuItemSprite::createWithSpriteFrameName(offFrame);
    TQMenuItemSprite* on = TQMenuItemSprite::createWithSpriteFrameName(onFrame);
    if (!off || !on) {
        return nullptr;
    }
    // The order sets the indices: with offFirst, getSubItem(0) is the off picture and
    // getSubItem(1) the on picture.
    const std::vector<engine::MenuItem*> items = offFirst ? std::vector<engine::MenuItem*>{off, on}
                                                          : std::vector<engine::MenuItem*>{on, off};
    return engine::createAutoreleased(new TQMenuItemToggle(), [&](TQMenuItemToggle* toggle) {
        return toggle->initWithItems(items, std::move(callback));
    });
}

TQMenuItemSprite* TQMenuItemToggle::getSubItem(size_t index) const {
    return index < getSubItems().size()
               ? dynamic_cast<TQMenuItemSprite*>(getSubItems()[index].get())
               : nullptr;
}

void TQMenuItemToggle::activate() {
    // Tested here as well, because the sub-item has its own enabled state and would still click
    // under a disabled toggle.
    if (!isEnabled()) {
        return;
    }
    engine::MenuItemToggle::activate();
    // Read after the switch: a toggle showing off at index 0 clicks with the on item.
    if (engine::MenuItem* shown = getSelectedItem()) {
        shown->activate();
    }
}
