#pragma once

// What the in-level HUD asks of the game layer: restart the level, pause or resume it.
class TQGKHUDDelegateProtocol {
  public:
    virtual ~TQGKHUDDelegateProtocol() = default;

    virtual void hudDelegateResetContent() = 0;
    virtual void hudDelegateTogglePause() = 0;
};
