#pragma once

#include <climits>
#include <cstddef>

#include "engine/base/Ref.h"

namespace engine {

class Action;
class ActionInterval;
class Node;

// Runs the actions of all nodes, once per frame from the scheduler. A target is retained while
// it has actions. Adding, removing and finishing actions from inside an action's update or a
// call-back is safe.
//
// An action starts (`startWithTarget`) when it is added and is stepped from the next pass on;
// one added during a pass waits for the next frame. An action that finishes is stopped and
// removed in the frame it finishes; a removed action is stopped at once (so that what it must
// undo, such as a shake, is undone) and released after the pass. Actions of one target run in
// the order they were added; targets in an order that depends only on the history of additions
// and removals, so a replay runs the same way.
class ActionManager : public Ref {
  public:
    // The director schedules `update` with this priority so that actions run before every
    // node's own update of the same frame.
    static constexpr int kSchedulerPriority = INT_MIN;

    ActionManager();
    ~ActionManager() override;

    // A call from inside an action of this manager is ignored.
    void update(float dt);

    // Starts `action` on `target`. `paused` is the state of a target that has no action yet; a
    // target that has keeps its state. An action that is already running is left alone.
    void addAction(Action* action, Node* target, bool paused);
    void removeAction(Action* action);
    // Removes the first action of the target with this tag.
    void removeActionByTag(int tag, Node* target);
    void removeAllActionsByTag(int tag, Node* target);
    void removeAllActionsFromTarget(Node* target);
    void removeAllActions();
    Action* getActionByTag(int tag, const Node* target) const;
    size_t getNumberOfRunningActionsInTarget(const Node* target) const;

    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    bool isTargetPaused(const Node* target) const;

    // Hands the target's actions to `destination` as they run (started, with their progress
    // and paused state), after what it already holds; none is stopped or started again. Used
    // when a node moves to a tree driven by another action manager.
    void moveTarget(Node* target, ActionManager& destination);

  private:
    // An action that runs as a compact record reads its running time from it.
    friend class ActionInterval;
    // The time of the compact record that runs `timed`; false when none does.
    bool readCompactTime(const ActionInterval& timed, double& elapsed, bool& stepped) const;

    struct Impl;
    Impl* impl;
};

}  // namespace engine
