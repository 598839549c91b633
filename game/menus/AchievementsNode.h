#pragma once

#include <array>
#include <string>

#include "engine/base/RefPtr.h"
#include "game/menus/Page.h"

namespace engine {
class Menu;
class Ref;
}  // namespace engine

class TQMenuItemSprite;

// The achievements page: the 14 achievements as pictures in two rows of seven. Earned ones are
// drawn fully, the others dim, and secret ones (no description before they are earned) as black
// silhouettes titled "???". Touching a picture shows its title and description at the top. The
// achievements are synchronised with the outside service once, when the page is made; the grid is
// drawn again at every showing.
class AchievementsNode : public Page {
  public:
    static constexpr size_t kCount = 14;
    // A medal not yet earned: greyed and a little transparent, so that it still reads on the sky
    // (its texts are drawn at the same opacity).
    static constexpr uint8_t kDimOpacity = 200;
    static constexpr uint8_t kDimGrey = 150;
    // The touched medal's title and description, one under the other in the upper band.
    static constexpr float kTitleScale = 0.8f;
    static constexpr float kDescriptionScale = 0.6f;
    static constexpr float kTextsTopMargin = 4.0f;
    static constexpr float kTextsGap = 2.0f;
    static constexpr const char* kSecretTitle = "???";
    static constexpr const char* kSecretDescription = "...";
    // The achievement of each grid place.
    static const std::array<const char*, kCount> kGridOrder;

    static AchievementsNode* create();
    bool init() override;
    void toggle() override;

    void showGrid();
    void btnSelectedAchievement(engine::Ref* sender);
    void btnShowThirdPartyAchievements(engine::Ref* sender);
    void btnBackToHome(engine::Ref* sender);

    engine::Node* getGridHolder() const { return gridHolder.get(); }
    engine::Menu* getGridMenu() const { return gridMenu; }
    TQMenuItemSprite* getServiceButton() const { return serviceButton; }
    engine::Node* getTitleLabel() const { return titleLabel; }
    engine::Node* getDescriptionLabel() const { return descriptionLabel; }
    const std::array<std::string, kCount>& getTitles() const { return titles; }
    const std::array<std::string, kCount>& getDescriptions() const { return descriptions; }

  private:
    AchievementsNode() = default;
    void layOutTexts();

    TQMenuItemSprite* backButton = nullptr;
    TQMenuItemSprite* serviceButton = nullptr;
    engine::RefPtr<engine::Node> gridHolder;
    engine::Menu* gridMenu = nullptr;          // child of the grid holder
    engine::Node* descriptionLabel = nullptr;  // children of the grid holder
    engine::Node* titleLabel = nullptr;
    std::array<std::string, kCount> descriptions;
    std::array<std::string, kCount> titles;
};
