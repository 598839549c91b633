/*
 * Implements a scene tree in which a parent holds references to its children and each child points
 * back without owning. Adding a child links it, hands it the time source, refreshes its displayed
 * opacity and colour and, in a running parent, sends the enter events; removal sends the exit
 * events, then does the optional cleanup and resets the displayed values. Requests for actions and
 * timers made before a time source arrives are stored per node and handed over later in the order
 * made. Child order is sorted lazily, and event and drawing loops use cursors that survive changes
 * to the list.
 */
#include "engine/scene/Node.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/actions/Action.h"
#include "engine/actions/ActionManager.h"
#include "engine/base/Log.h"
#include "engine/input/Touch.h"

namespace engine {

namespace {

// Shared by every node so that the arrival order is global: a node moved to another parent or
// reordered always goes after everything that arrived before it.
uint64_t globalOrderOfArrival = 0;

// Scales one channel by the parent's value, rounding down: 128 under 128 gives 16384 / 255 = 64. A
// parent value of 255 leaves the channel unchanged, which is why 255 and white stand for no parent
// influence.
inline uint8_t multiplyChannel(uint8_t value, uint8_t parentValue) {
    return static_cast<uint8_t>(static_cast<unsigned>(value) * parentValue / 255u);
}

inline bool drawsBefore(const Node* a, const Node* b, uint64_t arrivalA, uint64_t arrivalB) {
    const int za = a->getLocalZOrder();
    const int zb = b->getLocalZOrder();
    return za < zb || (za == zb && arrivalA < arrivalB);
}

}  // namespace

// A cursor over a node's children that stays valid while the code it calls adds or removes
// children: `next` is the index of the next child to visit, and a removal before it moves it
// back. Cursors live on the stack and form a list per node (iterations can nest).
class Node::ChildIteration {
  public:
    // Puts the cursor at the head of the node's list, where the removal code can reach it. The
    // node must outlive the cursor, whose destructor writes to it.
    explicit ChildIteration(Node& node) : owner(node) {
        outer = owner.iterations;
        owner.iterations = this;
    }
    // Relies on cursors ending in the reverse order of their creation, as scoped locals do. Copies
    // are barred since the list stores the cursor's own address.
    ~ChildIteration() { owner.iterations = outer; }
    ChildIteration(const ChildIteration&) = delete;
    ChildIteration& operator=(const ChildIteration&) = delete;

    bool hasNext() const { return next < owner.children.size(); }
    Node* peek() const { return owner.children[next].get(); }
    // Steps on before the child is used, so a child removed during its own visit counts as already
    // passed. Like peek, it needs hasNext to be true.
    Node* take() { return owner.children[next++].get(); }

    static void childRemoved(ChildIteration* list, size_t index) {
        for (ChildIteration* it = list; it; it = it->outer) {
            // With next at 3, removing index 1 shifts the unvisited child from 3 to 2, and next
            // follows it. Removing index 3 or later leaves next alone, because the change lies
            // ahead of the cursor.
            if (index < it->next) {
                --it->next;
            }
        }
    }
    static void allChildrenRemoved(ChildIteration* list) {
        for (ChildIteration* it = list; it; it = it->outer) {
            // The list is now empty; from 0, the cursor will reach children that are added while
            // the old ones leave.
            it->next = 0;
        }
    }

  private:
    Node& owner;
    ChildIteration* outer = nullptr;
    size_t next = 0;
};

Node* Node::create() {
    return createAutoreleased(new Node(), [&](Node* node) { return node->init(); });
}

// --- Held requests ----------------------------------------------------------------------------
// A node without a time source keeps what it is asked to run here. Every request takes a number
// from one counter shared by all nodes, so that a subtree placed at once hands its requests over
// in the order they were made, as if each had gone to the scheduler when it was made.

namespace {

uint64_t heldRequestOrder = 0;

}  // namespace

// Filled by runAction, scheduleUpdateWithPriority and holdTimer, which keep it to one entry per
// action, one update and one timer per key. Erasing leaves gaps in the order numbers, which do not
// matter since only their relative order is used.
struct Node::HeldRequests {
    struct HeldAction {
        uint64_t order;
        RefPtr<Action> action;
    };
    struct HeldTimer {
        uint64_t order;
        std::string key;
        Scheduler::Callback callback;
        float interval;
        unsigned repeat;
        float delay;
    };
    std::vector<HeldAction> actions;
    std::vector<HeldTimer> timers;
    bool hasUpdate = false;
    uint64_t updateOrder = 0;
    int updatePriority = 0;

    std::vector<HeldAction>::iterator findTagged(int actionTag) {
        return std::find_if(actions.begin(), actions.end(), [actionTag](const HeldAction& held) {
            return actionTag != Action::kInvalidTag && held.action->getTag() == actionTag;
        });
    }
    std::vector<HeldTimer>::iterator findTimer(const std::string& key) {
        return std::find_if(timers.begin(), timers.end(),
                            [&key](const HeldTimer& timer) { return timer.key == key; });
    }
    bool holds(const Action* action) const {
        return std::any_of(actions.begin(), actions.end(),
                           [action](const HeldAction& held) { return held.action == action; });
    }
    void removeAction(const Action* action) {
        actions.erase(std::remove_if(actions.begin(), actions.end(),
                                     [action](const HeldAction& h) { return h.action == action; }),
                      actions.end());
    }
    // The first one with the tag, as the action manager does.
    void removeTagged(int actionTag) {
        auto found = findTagged(actionTag);
        if (found != actions.end()) {
            actions.erase(found);
        }
    }
    void removeTimer(const std::string& key) {
        auto found = findTimer(key);
        if (found != timers.end()) {
            timers.erase(found);
        }
    }
};

// One held request of some node of a subtree being placed; `requests` has been taken from the
// node (so that what the hand-over itself asks for goes straight to the new time source).
struct Node::HandOver {
    enum class Kind { Action, Update, Timer };
    uint64_t order;
    Kind kind;
    Node* node;
    HeldRequests* requests;
    size_t index;
};

// Created on first need, so a node that asks for nothing early carries only a null pointer. Paths
// that read or remove test held directly rather than create it.
Node::HeldRequests& Node::heldRequests() {
    if (!held) {
        held = std::make_unique<HeldRequests>();
    }
    return *held;
}

// Gives the subtree its time source in two passes: takeTimeSource first switches the nodes over
// and collects what they held, then the collected requests are submitted. Submitting during the
// walk would follow tree order instead of request order. A call with either pointer null does
// nothing, so the two are set together.
void Node::setScheduler(Scheduler* newScheduler, ActionManager* newActionManager) {
    if (!newScheduler || !newActionManager) {
        return;
    }
    std::vector<HandOver> handed;
    // Owns the request blocks that the entries in handed point into, so it has to live until the
    // last one is submitted.
    std::vector<std::unique_ptr<HeldRequests>> taken;
    takeTimeSource(newScheduler, newActionManager, handed, taken);
    // Requests 1 and 3 on the parent and 2 on a child go out as 1, 2, 3. The numbers come from one
    // counter and do not repeat, so an unstable sort is enough.
    std::sort(handed.begin(), handed.end(),
              [](const HandOver& a, const HandOver& b) { return a.order < b.order; });
    for (const HandOver& item : handed) {
        Node* node = item.node;
        const bool paused = !node->running || node->paused;
        switch (item.kind) {
            case HandOver::Kind::Action:
                newActionManager->addAction(item.requests->actions[item.index].action.get(), node,
                                            paused);
                break;
            case HandOver::Kind::Update:
                newScheduler->scheduleUpdate(node, item.requests->updatePriority, paused,
                                             [node](float dt) { node->update(dt); });
                break;
            case HandOver::Kind::Timer: {
                HeldRequests::HeldTimer& timer = item.requests->timers[item.index];
                newScheduler->schedule(std::move(timer.callback), node, timer.interval,
                                       timer.repeat, timer.delay, paused, timer.key);
                break;
            }
        }
    }
}

// Recurses from parent to children, switching both pointers and gathering held requests without
// submitting them. What already ran on an old source is transferred by moveTarget, whereas held
// requests go into handed for sorting.
void Node::takeTimeSource(Scheduler* newScheduler, ActionManager* newActionManager,
                          std::vector<HandOver>& handed,
                          std::vector<std::unique_ptr<HeldRequests>>& taken) {
    if (scheduler == newScheduler && actionManager == newActionManager) {
        // A node only gets its time source with its subtree, so its descendants have it too.
        return;
    }
    RefPtr<Scheduler> oldScheduler = scheduler;
    RefPtr<ActionManager> oldActionManager = actionManager;
    scheduler = newScheduler;
    actionManager = newActionManager;
    if (oldScheduler) {
        oldScheduler->moveTarget(this, *newScheduler);
    }
    if (oldActionManager) {
        oldActionManager->moveTarget(this, *newActionManager);
    }
    if (held) {
        HeldRequests* requests = held.get();
        for (size_t i = 0; i < requests->actions.size(); ++i) {
            handed.push_back(
                {requests->actions[i].order, HandOver::Kind::Action, this, requests, i});
        }
        if (requests->hasUpdate) {
            handed.push_back({requests->updateOrder, HandOver::Kind::Update, this, requests, 0});
        }
        for (size_t i = 0; i < requests->timers.size(); ++i) {
            handed.push_back({requests->timers[i].order, HandOver::Kind::Timer, this, requests, i});
        }
        // The move transfers ownership of the block, not the block itself, so the raw pointers
        // stored above stay valid. It also clears held, so the same request cannot be handed over
        // twice.
        taken.push_back(std::move(held));
    }
    for (const RefPtr<Node>& child : children) {
        child->takeTimeSource(newScheduler, newActionManager, handed, taken);
    }
}

Node::Node() = default;

bool Node::init() {
    return true;
}

Node::~Node() {
    // Scheduled calls hold `this`; they must never fire on a destroyed node.
    if (actionManager) {
        actionManager->removeAllActionsFromTarget(this);
    }
    if (scheduler) {
        scheduler->unscheduleAllForTarget(this);
    }
    // Children that outlive us (held elsewhere) must not point back at freed memory.
    for (const RefPtr<Node>& child : children) {
        child->parent = nullptr;
    }
}

// --- Tree -------------------------------------------------------------------------------------

void Node::addChild(Node* child) {
    addChild(child, child ? child->localZOrder : 0, child ? child->tag : kInvalidTag);
}

void Node::addChild(Node* child, int z) {
    addChild(child, z, child ? child->tag : kInvalidTag);
}

// The other overloads end here. Each refusal comes before a field is changed, so a rejected child
// keeps its tag, order and parent. A child must be removed from its old parent first; it is not
// moved over automatically.
void Node::addChild(Node* child, int z, int childTag) {
    if (!child) {
        log(LogLevel::Warning, "engine: Node::addChild: null child ignored");
        return;
    }
    if (child->parent) {
        log(LogLevel::Warning, "engine: Node::addChild: the child already has a parent; ignored");
        return;
    }
    // The child has no parent at this point, so a cycle is possible only if it is this node or the
    // root of this node's tree.
    if (isAncestorOrSelf(child)) {
        log(LogLevel::Warning, "engine: Node::addChild: a node cannot contain itself; ignored");
        return;
    }
    child->tag = childTag;
    insertChild(child, z);
    // The time source comes before the enter event, so code run in onEnter schedules on it
    // directly. If this node has none, the child stays as it was.
    if (scheduler) {
        child->setScheduler(scheduler.get(), actionManager.get());
    }
    child->updateDisplayedOpacity(parentOpacityForChildren());
    child->updateDisplayedColor(parentColorForChildren());

    if (running) {
        child->onEnter();
        // onEnter may have removed the child again, hence the parent test. If this node's own
        // transition is still under way, its onEnterTransitionDidFinish will pass the event on
        // later.
        if (enterTransitionFinished && child->parent == this) {
            child->onEnterTransitionDidFinish();
        }
    }
}

void Node::insertChild(Node* child, int z) {
    child->localZOrder = z;
    child->orderOfArrival = ++globalOrderOfArrival;
    child->parent = this;
    children.emplace_back(child);
    childrenOrderDirty = true;
}

bool Node::isAncestorOrSelf(const Node* node) const {
    for (const Node* n = this; n; n = n->parent) {
        if (n == node) {
            return true;
        }
    }
    return false;
}

// The reference is to the live list, so adding or removing children invalidates iterators into it.
// While a cursor is active the order may also be unsorted, since the sort is postponed.
const std::vector<RefPtr<Node>>& Node::getChildren() const {
    sortChildrenIfNeeded();
    return children;
}

void Node::sortChildrenIfNeeded() const {
    // Sorting under an active cursor would make its index skip or repeat children. The flag stays
    // set, so the first call after the cursors have ended does the work.
    if (!childrenOrderDirty || iterations) {
        return;
    }
    childrenOrderDirty = false;
    // Insertion sort: stable, allocation-free and linear on the nearly sorted lists that
    // additions and reorders leave behind.
    for (size_t i = 1; i < children.size(); ++i) {
        // Lifting the reference out leaves a hole at i that later-drawn neighbours slide into.
        // With z values 0, 0, -1 the last is lifted out, both zeros shift right and it lands at
        // index 0.
        RefPtr<Node> moving = std::move(children[i]);
        size_t j = i;
        while (j > 0 && drawsBefore(moving.get(), children[j - 1].get(), moving->orderOfArrival,
                                    children[j - 1]->orderOfArrival)) {
            children[j] = std::move(children[j - 1]);
            --j;
        }
        children[j] = std::move(moving);
    }
}

Node* Node::getChildByTag(int childTag) const {
    if (childTag == kInvalidTag) {
        return nullptr;
    }
    // Sorting decides which child is returned when several share the tag: the first in drawing
    // order, unless an active cursor postpones the sort.
    sortChildrenIfNeeded();
    for (const RefPtr<Node>& child : children) {
        if (child->tag == childTag) {
            return child.get();
        }
    }
    return nullptr;
}

void Node::removeFromParent() {
    removeFromParentAndCleanup(true);
}

// If the parent held the last reference, the node is destroyed before this returns, so callers
// must not touch it afterwards without a reference of their own.
void Node::removeFromParentAndCleanup(bool doCleanup) {
    if (parent) {
        parent->removeChild(this, doCleanup);
    }
}

void Node::removeChild(Node* child, bool doCleanup) {
    if (!child || child->parent != this) {
        return;
    }
    for (size_t i = 0; i < children.size(); ++i) {
        if (children[i].get() == child) {
            detachChild(i, doCleanup);
            return;
        }
    }
}

void Node::removeChildByTag(int childTag, bool doCleanup) {
    if (Node* child = getChildByTag(childTag)) {
        removeChild(child, doCleanup);
    }
}

void Node::detachChild(size_t index, bool doCleanup) {
    // The child leaves the list before its events run, so a call-back that removes it again, or
    // removes siblings, finds a consistent list; our reference keeps it alive until we are done.
    RefPtr<Node> child = std::move(children[index]);
    children.erase(children.begin() + static_cast<std::ptrdiff_t>(index));
    ChildIteration::childRemoved(iterations, index);

    if (child->running) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    // Without cleanup the actions and timers survive, paused by onExit if the child was running,
    // and the child keeps its time source. They go on when it enters a running parent again.
    if (doCleanup) {
        child->cleanup();
    }
    if (child->parent == this) {
        child->parent = nullptr;
    }
    // A detached node shows its own values until it joins another parent.
    child->updateDisplayedOpacity(255);
    child->updateDisplayedColor(Color3B::white());
}

void Node::removeAllChildren() {
    removeAllChildrenWithCleanup(true);
}

void Node::removeAllChildrenWithCleanup(bool doCleanup) {
    sortChildrenIfNeeded();
    // Children added by the events of the leaving ones stay: only those present now leave.
    std::vector<RefPtr<Node>> leaving;
    // With the list swapped out, a removeChild on a leaving sibling from one of these events finds
    // nothing to detach, while leaving still holds it. That sibling gets its own events when its
    // turn comes.
    leaving.swap(children);
    ChildIteration::allChildrenRemoved(iterations);
    for (const RefPtr<Node>& child : leaving) {
        if (child->running) {
            child->onExitTransitionDidStart();
            child->onExit();
        }
        if (doCleanup) {
            child->cleanup();
        }
        if (child->parent == this) {
            child->parent = nullptr;
        }
        child->updateDisplayedOpacity(255);
        child->updateDisplayedColor(Color3B::white());
    }
}

void Node::reorderChild(Node* child, int z) {
    if (!child || child->parent != this) {
        return;
    }
    child->localZOrder = z;
    // A fresh arrival number places the child after siblings of equal z, even if z did not change.
    child->orderOfArrival = ++globalOrderOfArrival;
    childrenOrderDirty = true;
}

void Node::setLocalZOrder(int z) {
    if (parent) {
        parent->reorderChild(this, z);
    } else {
        localZOrder = z;
    }
}

// --- Transform --------------------------------------------------------------------------------

void Node::setAnchorPoint(const Vec2& value) {
    anchorPoint = value;
    markTransformDirty();
}

Vec2 Node::getAnchorPointInPoints() const {
    return Vec2(anchorPoint.x * contentSize.width, anchorPoint.y * contentSize.height);
}

void Node::setIgnoreAnchorPointForPosition(bool value) {
    ignoreAnchorPointForPosition = value;
    markTransformDirty();
}

void Node::setContentSize(const Size& value) {
    contentSize = value;
    markTransformDirty();
}

// Rebuilt only when marked dirty, and cached in members even though the method is const. The
// returned reference follows later rebuilds, so copy it to keep a value.
const AffineTransform& Node::getNodeToParentTransform() const {
    if (!transformDirty) {
        return nodeToParent;
    }
    // translate(position) * rotate(-rotation) * scale * translate(-anchor): the node turns and
    // scales about its anchor, which sits at `position` (or, ignoring the anchor, the unturned
    // bottom-left corner sits there). Rotation is clockwise, hence the negative angle.
    const Vec2 anchor = getAnchorPointInPoints();
    float cosine = 1.0f;
    float sine = 0.0f;
    if (rotation != 0.0f) {
        const float radians = -rotation * kRadiansPerDegree;
        cosine = std::cos(radians);
        sine = std::sin(radians);
    }
    AffineTransform t;
    t.a = cosine * scaleX;
    t.b = sine * scaleX;
    t.c = -sine * scaleY;
    t.d = cosine * scaleY;
    Vec2 origin = position;
    if (ignoreAnchorPointForPosition) {
        origin += anchor;
    }
    // Example without rotation: size 100 by 50, anchor (0.5, 0.5), scale 2, position (200, 100).
    // The anchor is (50, 25) in points, so tx = 200 - 100 = 100 and ty = 100 - 50 = 50, and the
    // anchor maps back to (200, 100).
    t.tx = origin.x - (t.a * anchor.x + t.c * anchor.y);
    t.ty = origin.y - (t.b * anchor.x + t.d * anchor.y);
    nodeToParent = t;
    transformDirty = false;
    return nodeToParent;
}

AffineTransform Node::getParentToNodeTransform() const {
    return getNodeToParentTransform().inverse();
}

AffineTransform Node::getNodeToWorldTransform() const {
    AffineTransform t = getNodeToParentTransform();
    for (const Node* p = parent; p; p = p->parent) {
        // Each ancestor is multiplied on the left, so a point passes through this node's transform
        // first and the root's last. The product is not cached and costs one step per level.
        t = p->getNodeToParentTransform() * t;
    }
    return t;
}

AffineTransform Node::getWorldToNodeTransform() const {
    return getNodeToWorldTransform().inverse();
}

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const {
    return getWorldToNodeTransform().apply(worldPoint);
}

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const {
    return getNodeToWorldTransform().apply(nodePoint);
}

Vec2 Node::convertToNodeSpaceAR(const Vec2& worldPoint) const {
    return convertToNodeSpace(worldPoint) - getAnchorPointInPoints();
}

Vec2 Node::convertToWorldSpaceAR(const Vec2& nodePoint) const {
    return convertToWorldSpace(nodePoint + getAnchorPointInPoints());
}

Vec2 Node::convertTouchToNodeSpace(const Touch* touch) const {
    return touch ? convertToNodeSpace(touch->getLocation()) : Vec2();
}

Vec2 Node::convertTouchToNodeSpaceAR(const Touch* touch) const {
    return touch ? convertToNodeSpaceAR(touch->getLocation()) : Vec2();
}

// Covers this node's own content rectangle, in the parent's coordinates; children that reach
// beyond it are not counted.
Rect Node::getBoundingBox() const {
    return getNodeToParentTransform().apply(Rect(Vec2(), contentSize));
}

// --- Colour and opacity -----------------------------------------------------------------------

uint8_t Node::parentOpacityForChildren() const {
    return cascadeOpacity ? displayedOpacity : 255;
}

Color3B Node::parentColorForChildren() const {
    return cascadeColor ? displayedColor : Color3B::white();
}

void Node::setOpacity(uint8_t value) {
    realOpacity = value;
    updateDisplayedOpacity(parent ? parent->parentOpacityForChildren() : 255);
}

void Node::updateDisplayedOpacity(uint8_t parentOpacity) {
    displayedOpacity = multiplyChannel(realOpacity, parentOpacity);
    // Without cascade the children do not depend on this value, so the walk stops here. They got
    // 255 when they were added or when cascading was switched off.
    if (!cascadeOpacity) {
        return;
    }
    for (ChildIteration it(*this); it.hasNext();) {
        RefPtr<Node> child(it.take());
        child->updateDisplayedOpacity(displayedOpacity);
    }
}

void Node::setColor(const Color3B& value) {
    realColor = value;
    updateDisplayedColor(parent ? parent->parentColorForChildren() : Color3B::white());
}

void Node::updateDisplayedColor(const Color3B& parentColor) {
    displayedColor.r = multiplyChannel(realColor.r, parentColor.r);
    displayedColor.g = multiplyChannel(realColor.g, parentColor.g);
    displayedColor.b = multiplyChannel(realColor.b, parentColor.b);
    if (!cascadeColor) {
        return;
    }
    for (ChildIteration it(*this); it.hasNext();) {
        RefPtr<Node> child(it.take());
        child->updateDisplayedColor(displayedColor);
    }
}

void Node::setCascadeOpacityEnabled(bool value) {
    if (cascadeOpacity == value) {
        return;
    }
    cascadeOpacity = value;
    // Read after the flag changed: switching off pushes 255, switching on pushes the displayed
    // opacity, so the children match the new mode at once.
    const uint8_t pushed = parentOpacityForChildren();
    for (ChildIteration it(*this); it.hasNext();) {
        RefPtr<Node> child(it.take());
        child->updateDisplayedOpacity(pushed);
    }
}

void Node::setCascadeColorEnabled(bool value) {
    if (cascadeColor == value) {
        return;
    }
    cascadeColor = value;
    const Color3B pushed = parentColorForChildren();
    for (ChildIteration it(*this); it.hasNext();) {
        RefPtr<Node> child(it.take());
        child->updateDisplayedColor(pushed);
    }
}

// --- Life cycle -------------------------------------------------------------------------------
// Every event reaches the node first, then its children in drawing order. The loops hold the
// visited child and a cursor, so events that add or remove nodes never invalidate them; a child
// that already received the event (added to a running parent meanwhile) is skipped.

void Node::onEnter() {
    enterTransitionFinished = false;
    running = true;
    // resume clears paused, so a pause made by hand does not outlast leaving and entering the tree
    // again.
    resume();
    sortChildrenIfNeeded();
    for (ChildIteration it(*this); it.hasNext();) {
        RefPtr<Node> child(it.take());
        if (!child->running) {
            child->onEnter();
        }
    }
}

void Node::onEnterTransitionDidFinish() {
    enterTransitionFinished = true;
    sortChildrenIfNeeded();
    for (ChildIteration it(*this); it.hasNext();) {
        RefPtr<Node> child(it.take());
        // A child added to this running node during the walk has already received the event from
        // addChild, because the flag above is set first.
        if (!child->enterTransitionFinished) {
            child->onEnterTransitionDidFinish();
        }
    }
}

void Node::onExitTransitionDidStart() {
    enterTransitionFinished = false;
    sortChildrenIfNeeded();
    for (ChildIteration it(*this); it.hasNext();) {
        RefPtr<Node> child(it.take());
        child->onExitTransitionDidStart();
    }
}

void Node::onExit() {
    // Time stops before the children hear of the exit, but the pause leaves actions and timers in
    // place; removing them is the work of cleanup.
    pause();
    running = false;
    sortChildrenIfNeeded();
    for (ChildIteration it(*this); it.hasNext();) {
        RefPtr<Node> child(it.take());
        if (child->running) {
            child->onExit();
        }
    }
}

void Node::cleanup() {
    stopAllActions();
    unscheduleAllCallbacks();
    for (ChildIteration it(*this); it.hasNext();) {
        RefPtr<Node> child(it.take());
        child->cleanup();
    }
}

// --- Actions ----------------------------------------------------------------------------------

Action* Node::runAction(Action* action) {
    if (!action) {
        return nullptr;
    }
    if (!actionManager) {
        HeldRequests& requests = heldRequests();
        // As the action manager does, an action already running somewhere is left alone.
        if (!requests.holds(action) && !action->getTarget()) {
            requests.actions.push_back({++heldRequestOrder, RefPtr<Action>(action)});
        }
        return action;
    }
    // Outside a running tree the action is added paused, and onEnter later resumes it through
    // resume.
    actionManager->addAction(action, this, !running || paused);
    return action;
}

void Node::stopAllActions() {
    if (!actionManager) {
        if (held) {
            held->actions.clear();
        }
        return;
    }
    actionManager->removeAllActionsFromTarget(this);
}

void Node::stopAction(Action* action) {
    if (!action) {
        return;
    }
    if (!actionManager) {
        if (held) {
            held->removeAction(action);
        }
        return;
    }
    actionManager->removeAction(action);
}

void Node::stopActionByTag(int actionTag) {
    if (!actionManager) {
        if (held) {
            held->removeTagged(actionTag);
        }
        return;
    }
    actionManager->removeActionByTag(actionTag, this);
}

Action* Node::getActionByTag(int actionTag) const {
    if (!actionManager) {
        if (!held) {
            return nullptr;
        }
        auto found = held->findTagged(actionTag);
        return found == held->actions.end() ? nullptr : found->action.get();
    }
    return actionManager->getActionByTag(actionTag, this);
}

size_t Node::getNumberOfRunningActions() const {
    if (!actionManager) {
        return held ? held->actions.size() : 0;
    }
    return actionManager->getNumberOfRunningActionsInTarget(this);
}

// --- Scheduling -------------------------------------------------------------------------------

void Node::scheduleUpdate() {
    scheduleUpdateWithPriority(0);
}

void Node::scheduleUpdateWithPriority(int priority) {
    if (!scheduler) {
        HeldRequests& requests = heldRequests();
        // As the scheduler does, the same priority keeps the place in the order.
        if (!requests.hasUpdate || requests.updatePriority != priority) {
            // Priority 0 asked for twice keeps its first number, while a change from 0 to 5 takes
            // a new one and moves behind requests made since.
            requests.updateOrder = ++heldRequestOrder;
        }
        requests.hasUpdate = true;
        requests.updatePriority = priority;
        return;
    }
    scheduler->scheduleUpdate(this, priority, !running || paused, [this](float dt) { update(dt); });
}

void Node::unscheduleUpdate() {
    if (!scheduler) {
        if (held) {
            // Clearing the flag is enough: the next request sees it and takes a fresh number,
            // whatever the old priority.
            held->hasUpdate = false;
        }
        return;
    }
    scheduler->unscheduleUpdate(this);
}

void Node::update(float) {}

void Node::schedule(std::function<void(float)> callback, const std::string& key, float interval,
                    unsigned repeat, float delay) {
    if (!scheduler) {
        holdTimer(std::move(callback), key, interval, repeat, delay);
        return;
    }
    scheduler->schedule(std::move(callback), this, interval, repeat, delay, !running || paused,
                        key);
}

void Node::scheduleOnce(std::function<void(float)> callback, const std::string& key, float delay) {
    if (!scheduler) {
        holdTimer(std::move(callback), key, 0.0f, 0, delay);
        return;
    }
    scheduler->schedule(std::move(callback), this, 0.0f, 0, delay, !running || paused, key);
}

void Node::unschedule(const std::string& key) {
    if (!scheduler) {
        if (held) {
            held->removeTimer(key);
        }
        return;
    }
    scheduler->unschedule(key, this);
}

bool Node::isScheduled(const std::string& key) const {
    if (!scheduler) {
        return held && held->findTimer(key) != held->timers.end();
    }
    return scheduler->isScheduled(key, const_cast<Node*>(this));
}

void Node::unscheduleAllCallbacks() {
    if (!scheduler) {
        if (held) {
            held->timers.clear();
            held->hasUpdate = false;
        }
        return;
    }
    scheduler->unscheduleAllForTarget(this);
}

void Node::holdTimer(std::function<void(float)> callback, const std::string& key, float interval,
                     unsigned repeat, float delay) {
    if (!callback) {
        return;
    }
    HeldRequests& requests = heldRequests();
    // As the scheduler does, the same key again replaces the timer and goes last.
    requests.removeTimer(key);
    requests.timers.push_back(
        {++heldRequestOrder, key, std::move(callback), interval, repeat, delay});
}

void Node::pause() {
    paused = true;
    // One test covers both managers, because setScheduler never accepts one without the other.
    if (scheduler) {
        scheduler->pauseTarget(this);
        actionManager->pauseTarget(this);
    }
}

void Node::resume() {
    paused = false;
    if (scheduler) {
        scheduler->resumeTarget(this);
        actionManager->resumeTarget(this);
    }
}

// --- Drawing ----------------------------------------------------------------------------------

void Node::visit(Renderer& renderer, const AffineTransform& parentToWorld) {
    if (!visible) {
        return;
    }
    sortChildrenIfNeeded();
    // Fixed before the children are visited, so a move of this node made during their visits shows
    // from the next visit on.
    const AffineTransform nodeToWorld = parentToWorld * getNodeToParentTransform();

    // The cursor and the held reference keep this safe when a draw or visit removes nodes.
    ChildIteration it(*this);
    // Since the list is sorted, the first child with z of 0 or more ends this loop: with -1, 0 and
    // 2 the order is -1, this node, 0, 2.
    while (it.hasNext() && it.peek()->localZOrder < 0) {
        RefPtr<Node> child(it.take());
        child->visit(renderer, nodeToWorld);
    }
    draw(renderer, nodeToWorld);
    while (it.hasNext()) {
        RefPtr<Node> child(it.take());
        child->visit(renderer, nodeToWorld);
    }
}

void Node::draw(Renderer&, const AffineTransform&) {}

}  // namespace engine
