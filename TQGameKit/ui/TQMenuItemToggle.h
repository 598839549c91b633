#pragma once

#include <string>

#include "engine/scene/MenuItemToggle.h"

class TQMenuItemSprite;

// An on/off button of two sprite items (frames of a loaded sheet). Firing switches the shown
// picture, calls the callback, and then lets the newly shown picture fire too, which plays its
// click sound.
class TQMenuItemToggle : public engine::MenuItemToggle {
  public:
    // With `offFirst` the sub-items are (off, on), otherwise (on, off); the first is shown.
    // Null when a frame is missing.
    static TQMenuItemToggle* createWithOffSpriteFrameName(const std::string& offFrame,
                                                          const std::string& onFrame, bool offFirst,
                                                          engine::MenuCallback callback = nullptr);

    TQMenuItemSprite* getSubItem(size_t index) const;
    void activate() override;

  protected:
    TQMenuItemToggle() = default;
};
