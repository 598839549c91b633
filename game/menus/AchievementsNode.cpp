/*
 * Builds the achievements page and answers touches on its pictures. init exchanges achievements
 * with the outside service and makes the buttons that stay, while showGrid makes the pictures and
 * the two text labels anew each time it runs. One index ties the page together: a place in
 * kGridOrder is also the button's tag and the slot in titles and descriptions, so a touch finds
 * its texts without asking the achievements manager again.
 */
#include "game/menus/AchievementsNode.h"

#include <vector>

#include "TQGameKit/application/TQGKGameManager.h"
#include "TQGameKit/services/TQSocialGamingManager.h"
#include "TQGameKit/services/TQTextLabels.h"
#include "TQGameKit/ui/TQMenuItemSprite.h"
#include "engine/actions/Actions.h"
#include "engine/director/Director.h"
#include "engine/scene/Menu.h"
#include "engine/scene/SpriteFrameCache.h"
#include "game/menus/TitleTexts.h"

namespace {
constexpr float kTitleFadeSeconds = 0.085f;
constexpr float kDescriptionFadeSeconds = 0.17f;
constexpr unsigned kColumns = 7;

TQSocialGamingManager* achievements() {
    return TQSocialGamingManager::sharedManager();
}

// "tolmo.ach.0007" is drawn by "0007.png": the identifier from its first "0".
std::string pictureFrame(const std::string& id) {
    // An identifier without any "0" is used whole, so the function always gives a frame name,
    // though not necessarily one that exists; showGrid skips a button that could not be made.
    const size_t zero = id.find('0');
    return (zero == std::string::npos ? id : id.substr(zero)) + ".png";
}
}  // namespace

// The order is that of the places, not of the numbers: index 4 holds "tolmo.ach.0012". Moving an
// entry moves its picture and texts together, since all are looked up from the identifier found
// here.
const std::array<const char*, AchievementsNode::kCount> AchievementsNode::kGridOrder = {
    "tolmo.ach.0000", "tolmo.ach.0001", "tolmo.ach.0002", "tolmo.ach.0003", "tolmo.ach.0012",
    "tolmo.ach.0004", "tolmo.ach.0005", "tolmo.ach.0006", "tolmo.ach.0013", "tolmo.ach.0008",
    "tolmo.ach.0009", "tolmo.ach.0010", "tolmo.ach.0007", "tolmo.ach.0011"};

AchievementsNode* AchievementsNode::create() {
    return engine::createAutoreleased(new AchievementsNode(),
                                      [](AchievementsNode* page) { return page->init(); });
}

bool AchievementsNode::init() {
    if (!Page::init()) {
        return false;
    }
    // Achievements earned offline reach the service, and those it reports are taken over before
    // the grid is drawn.
    achievements()->sendLocalAchievementsToServer();
    achievements()->syncLocalAchievementsWithServerReceived();

    const engine::Size win = engine::Director::getInstance()->getWinSize();
    std::vector<engine::MenuItem*> items;
    backButton = makeBackButton(engine::menuSelector(this, &AchievementsNode::btnBackToHome));
    if (backButton != nullptr) {
        items.push_back(backButton);
    }
    // Without a usable service the button is not made and serviceButton stays null, so
    // getServiceButton can return null.
    if (achievements()->isThirdPartyAvailable() &&
        achievements()->getThirdPartyServiceType() != 0) {
        serviceButton = TQMenuItemSprite::createWithSpriteFrameName(
            "tlm_ui_btn_googleplayservices.png",
            engine::menuSelector(this, &AchievementsNode::btnShowThirdPartyAchievements));
        if (serviceButton != nullptr) {
            const engine::Size size = serviceButton->getContentSize();
            serviceButton->setPosition(win.width - 0.375f * size.width, 0.5f * size.height);
            items.push_back(serviceButton);
        }
    }
    addMenu(items, -win.height / 2.0f);
    return true;
}

void AchievementsNode::showGrid() {
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    if (!gridHolder) {
        gridHolder = engine::Node::create();
        addChild(gridHolder.get());
    } else {
        // This also removes the old menu and labels, to which the page keeps plain pointers;
        // gridMenu, titleLabel and descriptionLabel are all set again below before they are used.
        gridHolder->removeAllChildrenWithCleanup(true);
    }
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(std::string("tlm_ach") +
                                                                     ".plist");
    gridHolder->setPosition(0.0f, win.height);

    std::vector<engine::MenuItem*> buttons;
    for (size_t i = 0; i < kCount; ++i) {
        const std::string id = kGridOrder[i];
        const std::string title = achievements()->getAchievementTitle(id);
        const bool earned = achievements()->isAchievementUnlocked(id);
        const std::string before = achievements()->getAchievementPreDesc(id);
        // Whether an achievement is secret is read from its description before earning: exactly
        // "..." marks it, whether or not it has been earned since.
        const bool secret = before == kSecretDescription;
        descriptions[i] = earned ? achievements()->getAchievementPostDesc(id) : before;
        titles[i] = earned || !secret ? title : kSecretTitle;
        TQMenuItemSprite* button = TQMenuItemSprite::createWithSpriteFrameName(
            pictureFrame(id),
            engine::menuSelector(this, &AchievementsNode::btnSelectedAchievement));
        if (button == nullptr) {
            // The texts of this place are already stored and the tag comes from i, not from the
            // number of buttons made, so a skipped picture does not shift the texts of those after
            // it.
            continue;
        }
        button->setTag(static_cast<int>(i));
        if (!earned) {
            // btnSelectedAchievement reads this opacity back from the button to draw the texts
            // equally dim.
            button->setOpacity(kDimOpacity);
            button->setColor(secret ? engine::Color3B::black()
                                    : engine::Color3B{kDimGrey, kDimGrey, kDimGrey});
        }
        buttons.push_back(button);
    }
    gridMenu = engine::Menu::createWithItems(buttons);
    gridMenu->alignItemsInColumns({kColumns, kColumns});
    gridHolder->addChild(gridMenu);

    titleLabel = TQTextLabels::create(std::string(), TQTextLabels::Kind::Title);
    titleLabel->setPosition(win.width / 2.0f, win.height);
    descriptionLabel = TQTextLabels::create(std::string(), TQTextLabels::Kind::Text);
    descriptionLabel->setPosition(win.width / 2.0f, win.height);
    gridHolder->addChild(descriptionLabel);
    gridHolder->addChild(titleLabel);
    layOutTexts();
}

// The title's top keeps a margin under the window's top and the description stands under the
// title, each shrunk to the window's width: the two never cover each other, in any font.
void AchievementsNode::layOutTexts() {
    // The scales are set back to full first, or the shrinking done for an earlier long text would
    // carry over to a short one.
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    titleLabel->setScale(kTitleScale);
    descriptionLabel->setScale(kDescriptionScale);
    TitleTexts::shrinkToWidth(titleLabel, win.width - 10.0f);
    TitleTexts::shrinkToWidth(descriptionLabel, win.width - 10.0f);
    const float titleHeight = titleLabel->getContentSize().height * titleLabel->getScaleY();
    const float descriptionHeight =
        descriptionLabel->getContentSize().height * descriptionLabel->getScaleY();
    // Labels are placed by their centres, hence the half heights. In a window 320 high, a title 20
    // high and a description 12 high get y = 320 - 4 - 10 = 306 and 306 - 10 - 2 - 6 = 288, which
    // leaves 2 points between them.
    const float titleY = win.height - kTextsTopMargin - titleHeight * 0.5f;
    titleLabel->setPositionY(titleY);
    descriptionLabel->setPositionY(titleY - titleHeight * 0.5f - kTextsGap -
                                   descriptionHeight * 0.5f);
}

void AchievementsNode::toggle() {
    Page::toggle();
    slideMenuAndGrid(gridHolder, [this] { showGrid(); });
}

void AchievementsNode::btnSelectedAchievement(engine::Ref* sender) {
    auto* item = dynamic_cast<engine::Node*>(sender);
    // The tag is checked before it becomes an index, and the labels exist only after the first
    // showGrid.
    if (!shown || item == nullptr || item->getTag() < 0 ||
        static_cast<size_t>(item->getTag()) >= kCount || titleLabel == nullptr) {
        return;
    }
    const size_t index = static_cast<size_t>(item->getTag());
    for (engine::Node* label : {titleLabel, descriptionLabel}) {
        // A fade still running from the previous touch would otherwise go on changing the opacity
        // alongside the new one.
        label->stopAllActions();
        label->setOpacity(0);
    }
    TQTextLabels::setString(titleLabel, titles[index]);
    TQTextLabels::setString(descriptionLabel, descriptions[index]);
    // The new strings have other sizes, so both labels are scaled and placed again before they
    // fade in.
    layOutTexts();
    // The fade ends at the touched picture's own opacity: 200 for one not yet earned. The title
    // takes half as long as the description.
    titleLabel->runAction(engine::FadeTo::create(kTitleFadeSeconds, item->getOpacity()));
    descriptionLabel->runAction(
        engine::FadeTo::create(kDescriptionFadeSeconds, item->getOpacity()));
}

void AchievementsNode::btnShowThirdPartyAchievements(engine::Ref*) {
    if (shown) {
        TQGKGameManager::sharedManager()->showThirdPartyAchievements();
    }
}

void AchievementsNode::btnBackToHome(engine::Ref*) {
    if (canLeave()) {
        leaveTo(kHome);
    }
}
