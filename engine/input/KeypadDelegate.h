#pragma once

namespace engine {

// Receives the device's back key (Esc on the desktop).
class KeypadDelegate {
  public:
    virtual ~KeypadDelegate() = default;

    virtual void keyBackClicked() {}
};

}  // namespace engine
