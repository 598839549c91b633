#pragma once

#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/scene/MenuItem.h"

namespace engine {

// A menu item that cycles through sub-items (on / off pictures, for example): one of them is
// shown; firing shows the next one and then calls the callback. The toggle takes the shown
// sub-item's size; selection goes to it.
class MenuItemToggle : public MenuItem {
  public:
    static MenuItemToggle* create(const std::vector<MenuItem*>& items,
                                  MenuCallback callback = nullptr);
    virtual bool initWithItems(const std::vector<MenuItem*>& items, MenuCallback callback);

    size_t getSelectedIndex() const { return selectedIndex; }
    // Shows the sub-item of that index (ignored when out of range).
    virtual void setSelectedIndex(size_t index);
    MenuItem* getSelectedItem() const;
    const std::vector<RefPtr<MenuItem>>& getSubItems() const { return subItems; }
    void addSubItem(MenuItem* item);

    void selected() override;
    void unselected() override;
    void activate() override;
    void setEnabled(bool value) override;

    void setOpacity(uint8_t value) override;
    void setColor(const Color3B& value) override;

  protected:
    MenuItemToggle() = default;

  private:
    std::vector<RefPtr<MenuItem>> subItems;
    size_t selectedIndex = 0;
    // The sub-item currently added as the child; null before the first is shown.
    MenuItem* shown = nullptr;
};

}  // namespace engine
