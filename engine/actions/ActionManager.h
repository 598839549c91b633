#pragma once

#include <climits>
#include <cstddef>

#include "engine/base/Ref.h"

namespace engine {

class Action;
class Node;

// Runs the actions of all nodes, once per frame from the scheduler. A target is retained while
// it has actions. Adding, removing and finishing actions from inside an action's update or a
// call-back is safe.
class ActionManager : public Ref {
  public:
    // The director schedules `update` at this priority, so actions run before every node update.
    static constexpr int kSchedulerPriority = INT_MIN;

    ActionManager();
    ~ActionManager() override;

    void update(float dt);

    void addAction(Action* action, Node* target, bool paused);
    void removeAction(Action* action);
    void removeActionByTag(int tag, Node* target);
    void removeAllActionsFromTarget(Node* target);
    void removeAllActions();
    Action* getActionByTag(int tag, const Node* target) const;
    size_t getNumberOfRunningActionsInTarget(const Node* target) const;

    void pauseTarget(Node* target);
    void resumeTarget(Node* target);

  private:
    struct Impl;
    Impl* impl;
};

}  // namespace engine
