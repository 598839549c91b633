#pragma once

#include <vector>

namespace engine {

class Touch;

// Receives every touch of an event at once (multi-touch), except the touches a swallowing
// targeted delegate has claimed. The vector is only valid during the call.
class StandardTouchDelegate {
  public:
    virtual ~StandardTouchDelegate() = default;

    virtual void touchesBegan(const std::vector<Touch*>& touches) { (void)touches; }
    virtual void touchesMoved(const std::vector<Touch*>& touches) { (void)touches; }
    virtual void touchesEnded(const std::vector<Touch*>& touches) { (void)touches; }
    virtual void touchesCancelled(const std::vector<Touch*>& touches) { (void)touches; }
};

}  // namespace engine
