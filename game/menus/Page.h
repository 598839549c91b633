#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/Node.h"
#include "engine/scene/SpriteBatchNode.h"

namespace engine {
class ActionInterval;
class Menu;
}  // namespace engine

class TQMenuItemSprite;
class ZonesGridSelection;

// One page of the title scene (home, worlds, levels, achievements). It owns a pair of black bands
// that slide over the bottom and the top of the window while the page is shown, the interface
// sheet's batch, and the two flags that every page switch rests on: `shown` (on screen or
// entering) and `canChangePage` (finished entering). A page leaves only from a handler that finds
// both flags set: it hides itself (`toggle`) and asks the title layer, its parent, for the next.
class Page : public engine::Node {
  public:
    // Page numbers of the title scene.
    static constexpr uint16_t kHome = 0;
    static constexpr uint16_t kWorlds = 1;
    static constexpr uint16_t kLevels = 2;
    static constexpr uint16_t kAchievements = 3;
    // Parts of the pages slide in and out over this time, with an exponential ease-out.
    static constexpr float kSlideSeconds = 0.5f;
    static constexpr const char* kInterfaceTexture = "tlm_ui.pvr.ccz";
    static constexpr size_t kInterfaceBatchCapacity = 29;
    static constexpr int kBottomBandZOrder = -10;
    static constexpr int kTopBandZOrder = -12;

    ~Page() override;
    bool init() override;

    // Shows a hidden page or hides a shown one.
    virtual void toggle();
    void setCanChangePageOn() { canChangePage = true; }

    bool isShown() const { return shown; }
    bool getCanChangePage() const { return canChangePage; }
    engine::Menu* getMenu() const { return menu.get(); }
    engine::LayerColor* getBottomBand() const { return bottomBand.get(); }
    engine::LayerColor* getTopBand() const { return topBand.get(); }
    float getBandHeight() const;

  protected:
    Page() = default;

    // Both flags: the page may be left now.
    bool canLeave() const { return shown && canChangePage; }
    // Hides this page and shows page `number` of the title layer (the caller checked the flags).
    void leaveTo(uint16_t number);
    ZonesGridSelection* getTitleLayer() const;
    // A move or a fade of a page's part with the pages' exponential ease-out.
    static engine::ActionInterval* slide(engine::ActionInterval* action);
    // The grid pages' entry and exit: the menu slides up by half a window and the grid, made by
    // makeGrid on entry, down by a whole one; on exit both slide back. Earlier slides are stopped.
    void slideMenuAndGrid(engine::RefPtr<engine::Node>& grid,
                          const std::function<void()>& makeGrid);
    // Makes the page's menu of `items`, anchored at its corner at height `y`, and adds it.
    engine::Menu* addMenu(const std::vector<engine::MenuItem*>& items, float y);
    // The interface sheet's back button, calling `handler`, at the bottom-left corner of its
    // menu; null when the sheet lacks it.
    static TQMenuItemSprite* makeBackButton(engine::MenuCallback handler);

    bool shown = false;
    bool canChangePage = false;

  private:
    engine::RefPtr<engine::Menu> menu;
    engine::RefPtr<engine::SpriteBatchNode> interfaceBatch;
    engine::RefPtr<engine::LayerColor> bottomBand;
    engine::RefPtr<engine::LayerColor> topBand;
};
