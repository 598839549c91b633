#pragma once

#include <cstdint>
#include <string>

#include "TQGameKit/physics/TQGKHUDDelegateProtocol.h"
#include "engine/scene/LayerColor.h"

class TQGKHUD;

// Game states: single bits, so that a set of states is a mask.
constexpr uint32_t kTQGKGameStateLoading = 1;  // created; the entry transition has not finished
constexpr uint32_t kTQGKGameStatePaused = 2;   // paused by the player
constexpr uint32_t kTQGKGameStatePlaying = 4;  // the level runs
constexpr uint32_t kTQGKGameStateGameOver = 8;
constexpr uint32_t kTQGKGameStateWon = 16;
// Loading or playing: the states in which the objects' frame counters run.
constexpr uint32_t kTQGKGameStatesRunning = kTQGKGameStateLoading | kTQGKGameStatePlaying;
// Paused, lost or won: the states in which the game stands still.
constexpr uint32_t kTQGKGameStatesStopped =
    kTQGKGameStatePaused | kTQGKGameStateGameOver | kTQGKGameStateWon;

// The game layer on which a level is played (kit part): the game state and its transitions
// (pause, win, game over, restart), the HUD, the count of frames played. It registers itself
// with TQGKGameManager when initialised, and is the delegate of the HUD. The physics layer
// (TQB2GameNode) adds the world; the project adds its rules through the prj hooks.
class TQGKGameNode : public engine::LayerColor, public TQGKHUDDelegateProtocol {
  public:
    static TQGKGameNode* create();
    ~TQGKGameNode() override;

    // Initialises the colour layer, preloads the project's resources, registers as the current
    // game node and starts in the loading state with the per-frame step scheduled (priority 0).
    bool init() override;

    // --- Hooks and operations, in the order the project overrides them ------------------------
    virtual void prjPreloadResources();
    // Reads the level file into the scene (the physics layer does the reading); the kit layer
    // remembers the name.
    virtual void loadWorldWithFileName(const std::string& name);
    // The project's rules, every frame (in every state) while enabled.
    virtual void prjUpdate();
    // Playing when paused, otherwise paused.
    virtual void togglePause();
    // Playing; resumes the background music unless sound is muted.
    virtual void gamePlay();
    // Paused; pauses the background music.
    virtual void gamePause();
    // Won (once: nothing happens when already won or lost): the HUD's win screen, then
    // unlockWinContent.
    virtual void gameWin();
    // The project records the result of a won level.
    virtual void unlockWinContent();
    // Lost (once: nothing happens when already won or lost): the HUD's game-over screen.
    virtual void gameOver();
    // prjResetContent, then the level starts again in a fresh scene (one-second black fade).
    virtual void resetContent();
    virtual void prjResetContent();
    void hudDelegateResetContent() override;
    void hudDelegateTogglePause() override;

    // --- State ----------------------------------------------------------------------------------
    uint32_t getGameState() const { return gameState; }
    // Frames counted while playing.
    int32_t getFramesPlayed() const { return framesPlayed; }
    bool isPrjUpdateEnabled() const { return prjUpdateEnabled; }
    void setPrjUpdateEnabled(bool value) { prjUpdateEnabled = value; }
    // The scene's HUD; not owned (it belongs to the scene).
    TQGKHUD* getHUD() const { return hud; }
    void setHUD(TQGKHUD* value) { hud = value; }
    // The name given to the last loadWorldWithFileName; "" before it.
    const std::string& getLevelFileName() const { return levelFileName; }

    // Per-frame step: counts frames played and runs the project's rules.
    void update(float dt) override;
    // The level starts: playing.
    void onEnterTransitionDidFinish() override;

  protected:
    TQGKGameNode() = default;

    // Tells the game objects of a state change (after togglePause, gameWin, gameOver). The kit
    // layer has none; the physics layer walks its registry.
    virtual void reportGameStateToObjects();
    void setGameState(uint32_t state) { gameState = state; }

  private:
    bool prjUpdateEnabled = false;
    int32_t framesPlayed = 0;
    TQGKHUD* hud = nullptr;
    uint32_t gameState = kTQGKGameStateLoading;
    std::string levelFileName;
};
