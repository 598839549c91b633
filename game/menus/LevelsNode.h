#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "game/menus/Page.h"

namespace engine {
class Menu;
class Ref;
}  // namespace engine

class TQMenuItemSprite;

// The levels page: the 20 levels of the current world as a grid, one row per quarter (its four
// normal levels, then its bonus level). Playable levels show their number or letter, their stars
// and a blinking mark until won; pressing one starts it. Locked levels say what is missing. The
// world's trees and bushes stand on the lower band. The grid is built again only for another
// world.
class LevelsNode : public Page {
  public:
    static constexpr int16_t kNoWorld = 999;
    static constexpr int kDecorationZOrder = -13;
    static constexpr uint16_t kLockedNormalLine = 18;
    static constexpr uint16_t kLockedBonusLine = 19;
    static constexpr int kGridColumns = 5;
    static constexpr int kGridRows = 4;

    // What one button of the grid shows.
    struct LevelEntry {
        std::string name;
        bool playable = false;
        bool bonus = false;
        std::string caption;  // the number or the letter of a playable level; "" when locked
        int stars = 0;        // the stars drawn in the star frame (a playable level)
        bool mark = false;    // the blinking mark of a playable level never won
    };

    static LevelsNode* create();
    bool init() override;
    void toggle() override;

    void showLevelGrid();
    void btnRunLevel(engine::Ref* sender);
    void finalRunLevelNamed(const std::string& name);
    void btnLevelNormalLocked(engine::Ref* sender);
    void btnLevelBonusLocked(engine::Ref* sender);
    void btnBackToWorlds(engine::Ref* sender);

    // The messages of locked buttons, by the button's tag.
    std::string lockedNormalText(int tag) const;
    static std::string lockedBonusText(int tag);

    int16_t getDisplayedWorld() const { return displayedWorld; }
    engine::Node* getGridHolder() const { return gridHolder.get(); }
    engine::Node* getDecorationHolder() const { return decorationHolder.get(); }
    engine::Menu* getGridMenu() const { return gridMenu; }
    // The button of grid entry `index` (0 to 19), null before a grid is built.
    TQMenuItemSprite* getLevelButton(size_t index) const;
    const std::vector<LevelEntry>& getEntries() const { return entries; }
    // How many grids were built (a new world, or the first showing).
    unsigned getGridBuilds() const { return gridBuilds; }

  private:
    LevelsNode() = default;
    void addDecorations(int world);
    TQMenuItemSprite* makeLevelButton(LevelEntry& entry, int bonusIndex, int normalNumber);

    int16_t displayedWorld = kNoWorld;
    engine::RefPtr<engine::Node> gridHolder;
    engine::RefPtr<engine::Node> decorationHolder;
    engine::Menu* gridMenu = nullptr;  // child of the grid holder
    unsigned gridBuilds = 0;
    std::vector<LevelEntry> entries;
};
