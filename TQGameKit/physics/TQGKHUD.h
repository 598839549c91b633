#pragma once

#include "TQGameKit/physics/TQGKHUDDelegateProtocol.h"
#include "engine/scene/Layer.h"

// Kit base of the in-level HUD: a layer that reports the player's requests to its target (the
// game layer). The project's HUD fills in the content and the win and game-over screens.
class TQGKHUD : public engine::Layer {
  public:
    // A new autoreleased HUD reporting to `target` (not owned); null when it cannot be made.
    static TQGKHUD* createWithTarget(TQGKHUDDelegateProtocol* target);
    // Initialises the layer, stores the target and loads the content (prjLoadContent).
    virtual bool initWithTarget(TQGKHUDDelegateProtocol* target);

    TQGKHUDDelegateProtocol* getTarget() const { return target; }

    // Project hooks; empty in the kit.
    virtual void prjLoadContent();
    virtual void showWinScreen();
    virtual void showGameOverScreen();
    // The level is about to end (a chicken dies or enters the door): the in-level controls go.
    virtual void hideInGameHudElements();

  protected:
    TQGKHUD() = default;

  private:
    TQGKHUDDelegateProtocol* target = nullptr;
};
