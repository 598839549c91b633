#include "game/hud/TQPRJHUD.h"

#include "TQGameKit/application/TQGKGameManager.h"
#include "TQGameKit/settings/TQSettingsManager.h"
#include "engine/actions/Actions.h"
#include "engine/director/Director.h"
#include "engine/scene/Node.h"
#include "game/level/TQPRJGameNode.h"
#include "game/progression/TLMWorldsManager.h"

namespace {

// Leaving the level fades through black for one second.
constexpr float kLeaveFadeSeconds = 1.0f;

TQSettingsManager* settings() {
    return TQSettingsManager::sharedManager();
}

}  // namespace

TQPRJHUD* TQPRJHUD::createWithTarget(TQGKHUDDelegateProtocol* target) {
    auto* hud = new TQPRJHUD();
    if (!hud->initWithTarget(target)) {
        hud->release();
        return nullptr;
    }
    hud->autorelease();
    return hud;
}

void TQPRJHUD::prjLoadContent() {
    gameNode = dynamic_cast<TQPRJGameNode*>(getTarget());
    leavingLevel = false;
}

// --- Level number --------------------------------------------------------------------------------

void TQPRJHUD::createLabelNumberForPauseWithWorldNumber(const std::string& romanNumeral,
                                                        const std::string& displayNumber,
                                                        uint16_t /*index*/,
                                                        const std::string& /*levelName*/) {
    if (pauseLevelText.empty()) {
        pauseLevelText = romanNumeral + "-" + displayNumber;
    }
    if (bigLevelNumberNode) {
        return;
    }
    bigLevelNumberNode = engine::Node::create();
    bigLevelNumberNode->setCascadeOpacityEnabled(false);
    bigLevelNumberNode->setVisible(false);
    const engine::Size window = engine::Director::getInstance()->getWinSize();
    bigLevelNumberNode->setPosition(window.width * 0.5f, window.height * 0.5f);
    addChild(bigLevelNumberNode.get(), kBigLevelNumberZOrder);
}

void TQPRJHUD::showLevelNumber() {
    if (settings()->getTempInt(kRetriesKey) != 0 || !bigLevelNumberNode) {
        return;
    }
    bigLevelNumberNode->setVisible(true);
    for (const engine::RefPtr<engine::Node>& child : bigLevelNumberNode->getChildren()) {
        child->runAction(
            engine::Sequence::create({engine::DelayTime::create(kBigLevelNumberSeconds),
                                      engine::EaseExponentialOut::create(
                                          engine::FadeTo::create(kBigLevelNumberFadeSeconds, 0))}));
    }
    bigLevelNumberNode->runAction(engine::Sequence::create(
        {engine::DelayTime::create(kBigLevelNumberSeconds + kBigLevelNumberFadeSeconds),
         engine::CallFunc::create([this] { removeNodeBigLevelNumberForStart(); })}));
}

void TQPRJHUD::removeNodeBigLevelNumberForStart() {
    if (!bigLevelNumberNode) {
        return;
    }
    // Kept alive until this call ends: the badge's own action may be what calls it.
    engine::RefPtr<engine::Node> badge = bigLevelNumberNode;
    bigLevelNumberNode = nullptr;
    badge->removeFromParentAndCleanup(true);
}

// --- Tutorials -----------------------------------------------------------------------------------

void TQPRJHUD::showTuto(int page, bool fromPause) {
    shownTutorialPage = page;
    tutorialFromPause = fromPause;
}

void TQPRJHUD::btnTuto() {
    if (shownTutorialPage < 0) {
        return;
    }
    const bool levelTutorial = !tutorialFromPause;
    shownTutorialPage = -1;
    tutorialFromPause = false;
    if (levelTutorial) {
        showLevelNumber();
    }
}

// --- Player help screen --------------------------------------------------------------------------

void TQPRJHUD::showPlayerHelpScreen() {
    if (playerHelpScreenShown) {
        return;
    }
    playerHelpScreenShown = true;
    if (gameNode != nullptr) {
        gameNode->gamePause();
    }
    removeNodeBigLevelNumberForStart();
}

void TQPRJHUD::cancelPlayerHelpScreen() {
    playerHelpScreenExitsWithDuration(kHelpScreenCancelSeconds);
}

void TQPRJHUD::playerHelpScreenExitsWithDuration(float seconds) {
    if (!playerHelpScreenShown) {
        return;
    }
    playerHelpScreenShown = false;
    scheduleOnce([this](float) { endAnimationExitPlayerHelpScreen(); }, "exitPlayerHelpScreen",
                 seconds);
}

void TQPRJHUD::playerHelpScreenUseHelp() {
    if (gameNode != nullptr) {
        gameNode->launchPlayerHelp();
    }
    playerHelpLaunchedFromScreen = true;
}

void TQPRJHUD::endAnimationExitPlayerHelpScreen() {
    playerHelpLaunchedFromScreen = false;
    if (gameNode != nullptr) {
        gameNode->gamePlay();
    }
}

// --- Leaving the level ---------------------------------------------------------------------------

void TQPRJHUD::btnRetry() {
    leavingLevel = true;
    settings()->addToTempInt(1, kRetriesKey);
    settings()->addToTempInt(1, kHelpOfferRetriesKey);
    if (gameNode != nullptr) {
        gameNode->recordGlobalTimeSpentInLevel();
        gameNode->resetContent();
    }
}

void TQPRJHUD::btnExit() {
    leavingLevel = true;
    settings()->setTempInt(0, kRetriesKey);
    settings()->setTempInt(0, kHelpOfferRetriesKey);
    TQGKGameManager::sharedManager()->replaceWithSceneName(
        TLMWorldsManager::kTitleSceneName, true, kLeaveFadeSeconds, engine::Color3B::black());
}

void TQPRJHUD::btnNext() {
    leavingLevel = true;
    settings()->setTempInt(0, kRetriesKey);
    settings()->setTempInt(0, kHelpOfferRetriesKey);
    const std::string level = gameNode != nullptr ? gameNode->getFilesName() : std::string();
    const std::string next = TLMWorldsManager::sharedManager()->getNextScreenAfterLevelName(level);
    TQGKGameManager* game = TQGKGameManager::sharedManager();
    if (TLMWorldsManager::isWorld(next) || TLMWorldsManager::isBonus(level) || next.empty()) {
        if (TLMWorldsManager::isWorld(next)) {
            settings()->setTempInt(1, kTitlePageKey);
        }
        game->replaceWithSceneName(TLMWorldsManager::kTitleSceneName, true, kLeaveFadeSeconds,
                                   engine::Color3B::black());
        return;
    }
    game->replaceWithSceneName(next, true, kLeaveFadeSeconds, engine::Color3B::black());
}

void TQPRJHUD::showBonusUnlockedForQuarter(uint16_t quarter) {
    bonusUnlockedQuarter = quarter;
}

void TQPRJHUD::hideInGameHudElements() {
    inGameHudElementsHidden = true;
}
