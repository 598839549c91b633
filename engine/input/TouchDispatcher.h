#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/RefPtr.h"
#include "engine/input/TouchPhase.h"

namespace engine {

class StandardTouchDelegate;
class TargetedTouchDelegate;
class Touch;

// Routes touch events to delegates. For each event the targeted delegates are asked first, in
// order of priority (lower number first; equal priorities in order of registration), then the
// standard delegates, in the same order, hear every touch that no swallowing targeted delegate
// has claimed.
//
// Delegates are not owned. Adding a delegate or changing its priority while an event is being
// dispatched takes effect after that event; a removed delegate is never called again, not even
// for the rest of the current event (so a layer may remove, and even destroy, itself from its own
// handler).
class TouchDispatcher {
  public:
    TouchDispatcher();
    ~TouchDispatcher();
    TouchDispatcher(const TouchDispatcher&) = delete;
    TouchDispatcher& operator=(const TouchDispatcher&) = delete;

    // Registers the delegate, or updates the priority and swallowing of a registered one.
    void addTargetedDelegate(TargetedTouchDelegate* delegate, int priority, bool swallowsTouches);
    void addStandardDelegate(StandardTouchDelegate* delegate, int priority);
    void removeTargetedDelegate(TargetedTouchDelegate* delegate);
    void removeStandardDelegate(StandardTouchDelegate* delegate);
    void removeAllDelegates();
    bool hasTargetedDelegate(const TargetedTouchDelegate* delegate) const;
    bool hasStandardDelegate(const StandardTouchDelegate* delegate) const;

    // While off, new touches are ignored (neither tracked nor dispatched); touches already down
    // still reach their delegates until they end. Transitions turn it off.
    bool isDispatchEvents() const { return dispatchEvents; }
    void setDispatchEvents(bool value) { dispatchEvents = value; }

    // One input event: `count` fingers with their ids and locations in design points. A Began for
    // an id that is already down cancels the old touch first; other phases for an unknown id are
    // ignored. A call from inside a handler is ignored (the director queues host input anyway).
    void handleTouches(TouchPhase phase, size_t count, const intptr_t* ids, const Vec2* locations);
    // The touches that are down.
    size_t getActiveTouchCount() const { return activeTouches.size(); }

  private:
    struct TargetedEntry {
        TargetedTouchDelegate* delegate = nullptr;
        int priority = 0;
        bool swallows = false;
        bool removed = false;
        std::vector<Touch*> claimed;
    };
    struct StandardEntry {
        StandardTouchDelegate* delegate = nullptr;
        int priority = 0;
        bool removed = false;
    };
    // A registration change requested while dispatching.
    struct PendingChange {
        TargetedTouchDelegate* targeted = nullptr;
        StandardTouchDelegate* standard = nullptr;
        bool add = false;
        int priority = 0;
        bool swallows = false;
    };

    void dispatch(TouchPhase phase, const std::vector<Touch*>& touches);
    void applyTargetedAdd(TargetedTouchDelegate* delegate, int priority, bool swallows);
    void applyStandardAdd(StandardTouchDelegate* delegate, int priority);
    void eraseRemoved();
    void applyPendingChanges();
    Touch* findActive(intptr_t id) const;
    void forgetTouch(Touch* touch);

    std::vector<TargetedEntry> targeted;
    std::vector<StandardEntry> standard;
    std::vector<PendingChange> pending;
    std::vector<RefPtr<Touch>> activeTouches;
    // Reused per event so that dispatching does not allocate once warmed up.
    std::vector<Touch*> eventTouches;
    std::vector<Touch*> unswallowed;
    std::vector<Touch*> replaced;
    // Above 0 while delegates are being called.
    int dispatchDepth = 0;
    bool dispatchEvents = true;
};

}  // namespace engine
