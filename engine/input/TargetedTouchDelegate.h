#pragma once

namespace engine {

class Touch;

// Receives touches one at a time. A delegate claims a touch by returning true from touchBegan;
// only the claimers hear that touch's moves, end and cancellation.
class TargetedTouchDelegate {
  public:
    virtual ~TargetedTouchDelegate() = default;

    virtual bool touchBegan(Touch* touch) = 0;
    virtual void touchMoved(Touch* touch) { (void)touch; }
    virtual void touchEnded(Touch* touch) { (void)touch; }
    virtual void touchCancelled(Touch* touch) { (void)touch; }
};

}  // namespace engine
