#pragma once

#include <string>

#include "engine/actions/ActionInterval.h"

namespace engine {

// Something a tween can drive: receives the tweened value of a named key at every step. A node
// that wants tweens implements it.
class ActionTweenDelegate {
  public:
    virtual ~ActionTweenDelegate() = default;
    virtual void updateTweenAction(float value, const std::string& key) = 0;
};

// Tweens the value of `key` from one number to another over the duration and hands each value to
// the target, which must be an ActionTweenDelegate (another target gets nothing). The last value
// is `to` exactly.
class ActionTween : public ActionInterval {
  public:
    static ActionTween* create(float duration, const std::string& key, float from, float to);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    ActionTween* clone() const override;
    // The same key from `to` back to `from`.
    ActionTween* reverse() const override;

    const std::string& getKey() const { return key; }

  private:
    std::string key;
    float from = 0.0f;
    float to = 0.0f;
    ActionTweenDelegate* delegate = nullptr;
};

}  // namespace engine
