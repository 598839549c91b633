#pragma once

#include <vector>

#include "engine/scene/Layer.h"
#include "engine/scene/MenuItem.h"

namespace engine {

// A layer of menu items that takes touches one at a time: a touch that goes down on an enabled,
// visible item selects it and is claimed (and swallowed); sliding off unselects it, sliding
// onto another item selects that one; lifting the finger on an item activates it, anywhere else
// nothing fires. A menu that is disabled or hidden (or inside a hidden node) takes no touch.
//
// The menu's origin is the centre of the window by default; items are placed around it, by hand
// or with the align operations.
class Menu : public Layer {
  public:
    // Menus hear touches before ordinary layers.
    static constexpr int kHandlerPriority = -128;
    static constexpr float kDefaultPadding = 5.0f;

    static Menu* create();
    static Menu* createWithItems(const std::vector<MenuItem*>& items);
    virtual bool initWithItems(const std::vector<MenuItem*>& items);

    bool isEnabled() const { return enabled; }
    void setEnabled(bool value) { enabled = value; }
    // The item the finger is on, or null.
    MenuItem* getSelectedItem() const { return selectedItem; }

    // Items side by side (each centred on the row, `padding` points between them), the row
    // centred on the menu's origin.
    void alignItemsHorizontally() { alignItemsHorizontallyWithPadding(kDefaultPadding); }
    void alignItemsHorizontallyWithPadding(float padding);
    // Items one above the other, the first at the top, the column centred on the origin.
    void alignItemsVertically() { alignItemsVerticallyWithPadding(kDefaultPadding); }
    void alignItemsVerticallyWithPadding(float padding);
    // Rows of the given numbers of items, the first row at the top; each row's items share its
    // width equally; rows are as tall as their tallest item plus `padding`. Items beyond the
    // counts are left where they are.
    void alignItemsInColumns(const std::vector<unsigned>& itemsPerRow, float padding = 5.0f);

    bool touchBegan(Touch* touch) override;
    void touchMoved(Touch* touch) override;
    void touchEnded(Touch* touch) override;
    void touchCancelled(Touch* touch) override;
    void onExit() override;
    void removeChild(Node* child, bool cleanup = true) override;

  protected:
    Menu() = default;

  private:
    MenuItem* itemForTouch(Touch* touch) const;
    std::vector<MenuItem*> items() const;

    bool enabled = true;
    bool tracking = false;
    MenuItem* selectedItem = nullptr;  // a child: not owned
};

}  // namespace engine
