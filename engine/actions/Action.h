#pragma once

#include "engine/base/Ref.h"

namespace engine {

class Node;

// Something that changes a node over time. The action manager calls `startWithTarget` once,
// then `step(dt)` every frame until `isDone`, then `stop`. Interval actions map elapsed time to
// `update(t)` with t in [0, 1]; t = 1 is always delivered exactly once at the end.
class Action : public Ref {
  public:
    static constexpr int kInvalidTag = -1;

    // A fresh copy in its initial state, so that one description can run on several nodes.
    virtual Action* clone() const = 0;
    // The opposite action, where one exists; null otherwise.
    virtual Action* reverse() const { return nullptr; }

    virtual bool isDone() const { return true; }
    virtual void startWithTarget(Node* target);
    virtual void stop();
    virtual void step(float dt);
    virtual void update(float t);

    Node* getTarget() const { return target; }
    Node* getOriginalTarget() const { return originalTarget; }
    int getTag() const { return tag; }
    void setTag(int value) { tag = value; }

  protected:
    Action() = default;

    // Not owned: the action manager keeps the target alive while the action runs.
    Node* target = nullptr;
    Node* originalTarget = nullptr;
    int tag = kInvalidTag;
};

}  // namespace engine
