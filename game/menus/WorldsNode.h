#pragma once

#include <cstdint>
#include <string>

#include "game/menus/Page.h"

namespace engine {
class Ref;
}

class TQMenuItemSprite;

// The worlds page: a row of one button per world, the four playable worlds and the fifth, not yet
// available one. Open worlds show their stars and, while some level is not won, a blinking mark;
// a locked world says which world must be finished first. Built once per title scene.
class WorldsNode : public Page {
  public:
    static constexpr uint16_t kWorldCount = 5;
    static constexpr uint16_t kLockedWorldLine = 17;
    static constexpr uint16_t kUnavailableWorldLine = 12;

    static WorldsNode* create();
    bool init() override;
    void toggle() override;

    void btnShowLevels(engine::Ref* sender);
    void finalShowLevelsForWorld(uint16_t world);
    void btnBackToHome(engine::Ref* sender);
    void btnWorldLocked(engine::Ref* sender);
    void btnWorldUnavailable(engine::Ref* sender);

    // World n (1 to 5) is open: n is 1 or "tlm_w<n>_u" is set.
    static bool isWorldOpen(uint16_t world);
    // The text of line 17 for a locked world button's tag.
    static std::string lockedWorldText(int tag);
    TQMenuItemSprite* getWorldButton(uint16_t world) const;
    TQMenuItemSprite* getBackButton() const { return backButton; }

  private:
    WorldsNode() = default;

    TQMenuItemSprite* backButton = nullptr;  // in the page's menu
    TQMenuItemSprite* worldButtons[kWorldCount] = {};
};
