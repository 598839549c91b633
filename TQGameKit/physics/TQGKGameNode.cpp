/*
 * Runs a level's state machine: loading from init, playing once the entry transition ends, then
 * paused, won or lost. The HUD's requests come in through the two delegate methods, which forward
 * to the virtual resetContent and togglePause, so overrides apply to them too. A win or loss sets
 * the state first, then tells the HUD, then the objects.
 */
#include "TQGameKit/physics/TQGKGameNode.h"

#include "TQGameKit/application/TQGKGameManager.h"
#include "TQGameKit/physics/TQGKHUD.h"
#include "TQGameKit/services/TQAudioEngine.h"

namespace {

// A restart fades through black for one second.
constexpr float kRestartFadeSeconds = 1.0f;

}  // namespace

TQGKGameNode* TQGKGameNode::create() {
    return createAutoreleased(new TQGKGameNode(), [&](TQGKGameNode* node) { return node->init(); });
}

TQGKGameNode::~TQGKGameNode() {
    // Derived parts are already destroyed here, so virtual calls on this node would reach only
    // this class's versions.
    TQGKGameManager::gameNodeDestroyed(this);
}

bool TQGKGameNode::init() {
    if (!LayerColor::init()) {
        return false;
    }
    prjPreloadResources();
    TQGKGameManager::sharedManager()->setCurrentGameNode(this);
    gameState = kTQGKGameStateLoading;
    framesPlayed = 0;
    scheduleUpdateWithPriority(0);
    return true;
}

void TQGKGameNode::prjPreloadResources() {}

void TQGKGameNode::loadWorldWithFileName(const std::string& name) {
    levelFileName = name;
}

void TQGKGameNode::prjUpdate() {}

void TQGKGameNode::togglePause() {
    if (gameState == kTQGKGameStatePaused) {
        gamePlay();
    } else {
        gamePause();
    }
    reportGameStateToObjects();
}

void TQGKGameNode::gamePlay() {
    gameState = kTQGKGameStatePlaying;
    TQAudioEngine* audio = TQAudioEngine::sharedEngine();
    // Music that is already playing is left alone, so calling this twice does no harm.
    if (!audio->isMute() && !audio->isMusicPlaying()) {
        audio->resumeMusic();
    }
}

void TQGKGameNode::gamePause() {
    gameState = kTQGKGameStatePaused;
    TQAudioEngine* audio = TQAudioEngine::sharedEngine();
    if (audio->isMusicPlaying()) {
        audio->pauseMusic();
    }
}

void TQGKGameNode::gameWin() {
    // The mask is 16 | 8 = 24: playing (4 & 24 = 0) goes on, won (16 & 24 = 16) returns.
    if ((gameState & (kTQGKGameStateWon | kTQGKGameStateGameOver)) != 0) {
        return;
    }
    gameState = kTQGKGameStateWon;
    if (hud != nullptr) {
        hud->showWinScreen();
    }
    unlockWinContent();
    reportGameStateToObjects();
}

void TQGKGameNode::unlockWinContent() {}

void TQGKGameNode::gameOver() {
    if ((gameState & (kTQGKGameStateWon | kTQGKGameStateGameOver)) != 0) {
        return;
    }
    // Set before the HUD call, so a nested gameWin or gameOver returns at once.
    gameState = kTQGKGameStateGameOver;
    if (hud != nullptr) {
        hud->showGameOverScreen();
    }
    reportGameStateToObjects();
}

void TQGKGameNode::resetContent() {
    // The hook runs before the scene replacement is requested, while this node is still in use.
    prjResetContent();
    TQGKGameManager::sharedManager()->replaceWithSceneName(levelFileName, true, kRestartFadeSeconds,
                                                           engine::Color3B::black());
}

void TQGKGameNode::prjResetContent() {}

void TQGKGameNode::hudDelegateResetContent() {
    resetContent();
}

void TQGKGameNode::hudDelegateTogglePause() {
    togglePause();
}

void TQGKGameNode::update(float /*dt*/) {
    if (gameState == kTQGKGameStatePlaying) {
        // Counts calls, not time, and before prjUpdate, so the hook sees the current frame
        // included.
        ++framesPlayed;
    }
    if (prjUpdateEnabled) {
        prjUpdate();
    }
}

void TQGKGameNode::onEnterTransitionDidFinish() {
    LayerColor::onEnterTransitionDidFinish();
    // Sets the state directly, not through gamePlay, so the music is untouched and nothing is
    // reported.
    gameState = kTQGKGameStatePlaying;
}

void TQGKGameNode::reportGameStateToObjects() {}
