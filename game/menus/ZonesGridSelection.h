#pragma once

#include <cstdint>

#include "engine/base/RefPtr.h"
#include "engine/scene/Layer.h"

namespace engine {
class LayerColor;
class Scene;
class Sprite;
}  // namespace engine

class AchievementsNode;
class HomeNode;
class LevelsNode;
class Page;
class WorldsNode;

// The title scene's layer: everything the player sees outside a level. It draws the animated
// backdrop (sky colour, a sky picture, a drifting cloud strip and four pulsing lights) and hosts
// the four pages, made the first time each is shown and kept (hidden) while another is shown.
// The page shown is kept in the temporary int "tlm_tsps", so a new title scene opens on it.
class ZonesGridSelection : public engine::Layer {
  public:
    static constexpr const char* kPageKey = "tlm_tsps";
    static constexpr const char* kTriedConnectionKey = "tried_connection_to_tqsgm_third_party";
    static constexpr const char* kTriedRateKey = "tried_rate";
    static constexpr const char* kMusic = "tlm_bgm_main_theme";
    // Depths of the pages: the one that enters is drawn above or below the one that leaves by
    // this fixed order.
    static constexpr int kHomeZOrder = 30;
    static constexpr int kWorldsZOrder = 20;
    static constexpr int kLevelsZOrder = 10;
    static constexpr int kAchievementsZOrder = 40;

    static engine::Scene* scene();
    static ZonesGridSelection* create();
    bool init() override;

    // Shows page `number` (Page::kHome ... Page::kAchievements; anything else is home), making
    // it the first time.
    void showPage(uint16_t number);
    // The endless pulse of a light: to 255 and back to 125, 3 s each, sine in-out.
    void lightAnimationBlock(engine::Sprite* sprite);

    void keyBackClicked() override;
    void onEnterTransitionDidFinish() override;

    HomeNode* getHomePage() const { return homePage.get(); }
    WorldsNode* getWorldsPage() const { return worldsPage.get(); }
    LevelsNode* getLevelsPage() const { return levelsPage.get(); }
    AchievementsNode* getAchievementsPage() const { return achievementsPage.get(); }

  private:
    ZonesGridSelection() = default;
    void addBackdrop();
    void addLights();

    engine::RefPtr<engine::LayerColor> background;
    engine::RefPtr<HomeNode> homePage;
    engine::RefPtr<WorldsNode> worldsPage;
    engine::RefPtr<LevelsNode> levelsPage;
    engine::RefPtr<AchievementsNode> achievementsPage;
};
