/*
 * Decides whether a requested name is a scene or a level file and carries out the switch. The
 * public calls classify the name and meet in switchTo, which asks TQScenesManager for the scene.
 * For a level that is the game scene; its game layer registers through setCurrentGameNode while
 * the scene is being made and is then told which file to load. The remaining calls pass messages
 * and achievements to the pop-up queues and turn the achievements service's answer into a message
 * for the player.
 */
#include "TQGameKit/application/TQGKGameManager.h"

#include "TQGameKit/application/TQScenesManager.h"
#include "TQGameKit/physics/TQGKGameNode.h"
#include "TQGameKit/services/TQSocialGamingManager.h"
#include "TQGameKit/services/TQTextManager.h"
#include "TQGameKit/ui/TQPopupQueues.h"

namespace {

TQGKGameManager* sharedInstance = nullptr;

bool endsWith(const std::string& text, const std::string& suffix) {
    // The length is tested first, because the unsigned subtraction would wrap round for a text
    // shorter than the suffix. For "a.svg" and ".svg" the comparison starts at position 1.
    return text.size() >= suffix.size() &&
           text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

}  // namespace

TQGKGameManager* TQGKGameManager::sharedManager() {
    if (sharedInstance == nullptr) {
        sharedInstance = new TQGKGameManager();
    }
    return sharedInstance;
}

void TQGKGameManager::purgeManager() {
    delete sharedInstance;
    sharedInstance = nullptr;
}

bool TQGKGameManager::isLevelName(const std::string& name) {
    // Both endings are tested, as a name ending in .svgz does not end in .svg.
    return endsWith(name, ".svgz") || endsWith(name, ".svg");
}

bool TQGKGameManager::replaceWithSceneName(const std::string& name) {
    return internReplaceWithSceneName(name, isLevelName(name));
}

bool TQGKGameManager::replaceWithSceneName(const std::string& name, bool flag, float duration,
                                           const engine::Color3B& color) {
    return internReplaceWithSceneName(name, isLevelName(name), flag, duration, color);
}

bool TQGKGameManager::forceReplaceWithSceneName(const std::string& name, bool flag, float duration,
                                                const engine::Color3B& color) {
    return internForceReplaceWithSceneName(name, isLevelName(name), flag, duration, color);
}

bool TQGKGameManager::internReplaceWithSceneName(const std::string& name, bool isLevel) {
    // A cut uses neither flag, duration nor colour; these values only fill the parameters.
    return switchTo(name, isLevel, SwitchKind::Cut, true, 0.0f, engine::Color3B::black());
}

bool TQGKGameManager::internReplaceWithSceneName(const std::string& name, bool isLevel, bool flag,
                                                 float duration, const engine::Color3B& color) {
    return switchTo(name, isLevel, SwitchKind::Fade, flag, duration, color);
}

bool TQGKGameManager::internForceReplaceWithSceneName(const std::string& name, bool isLevel,
                                                      bool flag, float duration,
                                                      const engine::Color3B& color) {
    return switchTo(name, isLevel, SwitchKind::ForcedFade, flag, duration, color);
}

bool TQGKGameManager::switchTo(const std::string& name, bool isLevel, SwitchKind kind, bool flag,
                               float duration, const engine::Color3B& color) {
    const std::string sceneName = isLevel ? kGameSceneName : name;
    TQScenesManager* scenes = TQScenesManager::sharedManager();
    // Cleared before the scene is made, so that afterwards it is true only if a game layer
    // registered during this switch. Clearing it later would wipe out that registration.
    gameNodeRegistered = false;
    bool switched = false;
    switch (kind) {
        case SwitchKind::Cut:
            switched = scenes->replaceWithSceneName(sceneName);
            break;
        case SwitchKind::Fade:
            switched = scenes->replaceWithSceneName(sceneName, flag, duration, color);
            break;
        case SwitchKind::ForcedFade:
            switched = scenes->forceReplaceWithSceneName(sceneName, flag, duration, color);
            break;
    }
    if (!switched) {
        // Dropped or unknown: the earlier target stays, and so does its game node.
        return false;
    }
    if (isLevel) {
        // Only a game layer of the scene just made may read the level; an older one is leaving.
        if (gameNodeRegistered && currentGameNode != nullptr) {
            // For "zone1.svgz" the scene asked for was TQPRJGameNode, and the file name itself
            // reaches its layer here.
            currentGameNode->loadWorldWithFileName(name);
        }
    } else {
        // The old layer may live on until its scene is released, but it is no longer the one to
        // address.
        currentGameNode = nullptr;
    }
    return true;
}

void TQGKGameManager::setCurrentGameNode(TQGKGameNode* node) {
    currentGameNode = node;
    gameNodeRegistered = node != nullptr;
}

void TQGKGameManager::gameNodeDestroyed(TQGKGameNode* node) {
    // The comparison matters when scenes overlap: an old layer destroyed after a new one has
    // registered must not clear the new pointer. The instance is read directly, since
    // sharedManager would create one.
    if (sharedInstance != nullptr && sharedInstance->currentGameNode == node) {
        sharedInstance->currentGameNode = nullptr;
    }
}

void TQGKGameManager::showDialogBox(const std::string& text, float delay) {
    TQPopupQueues::getShared()->showDialogBox(std::string(), delay, text);
}

void TQGKGameManager::showDialogBox(const std::string& title, float delay,
                                    const std::string& text) {
    TQPopupQueues::getShared()->showDialogBox(title, delay, text);
}

void TQGKGameManager::unlockAchievement(const std::string& identifier) {
    TQPopupQueues::getShared()->unlockAchievement(identifier);
}

bool TQGKGameManager::showThirdPartyAchievements() {
    TQSocialGamingManager* achievements = TQSocialGamingManager::sharedManager();
    TQTextManager* texts = TQTextManager::sharedManager();
    // Answers 2 and 4 have a separate text for service type 1; answer 3 has one text for all
    // types.
    const bool firstService = achievements->getThirdPartyServiceType() == 1;
    switch (achievements->showThirdPartyAchievements()) {
        case 0:
        case 1:
            return true;
        case 2:
            showDialogBox(texts->getLine(firstService ? 9996 : 10000), 2);
            return false;
        case 3:
            showDialogBox(texts->getLine(9988), 2);
            return false;
        case 4:
            showDialogBox(texts->getLine(firstService ? 9997 : 10001), 2);
            achievements->connectToThirdParty();
            return false;
        default:
            return false;
    }
}
