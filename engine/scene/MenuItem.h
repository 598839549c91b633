#pragma once

#include <functional>

#include "engine/scene/Node.h"

namespace engine {

class MenuItem;

// What a menu item calls when it fires; the sender is the item.
using MenuCallback = std::function<void(Ref* sender)>;

// A member function of a target as a menu callback; the target is not retained (the owner of
// the menu keeps it alive, as a scene keeps its layers).
template <typename Target>
MenuCallback menuSelector(Target* target, void (Target::*selector)(Ref*)) {
    return [target, selector](Ref* sender) { (target->*selector)(sender); };
}

// A button of a Menu: an enabled flag, a selected flag (the finger is on it) and a callback
// called when it is activated (the finger was lifted on it). Subclasses show the states.
class MenuItem : public Node {
  public:
    static MenuItem* create(MenuCallback callback = nullptr);
    virtual bool initWithCallback(MenuCallback callback);

    // The finger went down on the item or slid back onto it.
    virtual void selected();
    // The finger left the item or was lifted.
    virtual void unselected();
    // Fires: calls the callback when the item is enabled.
    virtual void activate();

    bool isEnabled() const { return enabled; }
    virtual void setEnabled(bool value) { enabled = value; }
    bool isSelected() const { return selectedFlag; }
    void setCallback(MenuCallback value) { callback = std::move(value); }
    bool hasCallback() const { return static_cast<bool>(callback); }

    // The item's rectangle in its parent's space (where touches are tested).
    Rect rect() const;

  protected:
    MenuItem() = default;

  private:
    MenuCallback callback;
    bool enabled = true;
    bool selectedFlag = false;
};

}  // namespace engine
