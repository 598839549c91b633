#include "engine/scene/Node.h"

#include <cmath>
#include <cstdio>

#include "engine/actions/Action.h"
#include "engine/actions/ActionManager.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/input/Touch.h"

namespace engine {

namespace {

// Shared by every node so that the arrival order is global: a node moved to another parent or
// reordered always goes after everything that arrived before it.
uint64_t globalOrderOfArrival = 0;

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
    explicit ChildIteration(Node& node) : owner(node) {
        outer = owner.iterations;
        owner.iterations = this;
    }
    ~ChildIteration() { owner.iterations = outer; }
    ChildIteration(const ChildIteration&) = delete;
    ChildIteration& operator=(const ChildIteration&) = delete;

    bool hasNext() const { return next < owner.children.size(); }
    Node* peek() const { return owner.children[next].get(); }
    Node* take() { return owner.children[next++].get(); }

    static void childRemoved(ChildIteration* list, size_t index) {
        for (ChildIteration* it = list; it; it = it->outer) {
            if (index < it->next) {
                --it->next;
            }
        }
    }
    static void allChildrenRemoved(ChildIteration* list) {
        for (ChildIteration* it = list; it; it = it->outer) {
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

Node::Node() {
    Director* director = Director::getInstance();
    scheduler = director->getScheduler();
    actionManager = director->getActionManager();
}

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

void Node::addChild(Node* child, int z, int childTag) {
    if (!child) {
        log(LogLevel::Warning, "engine: Node::addChild: null child ignored");
        return;
    }
    if (child->parent) {
        log(LogLevel::Warning, "engine: Node::addChild: the child already has a parent; ignored");
        return;
    }
    if (isAncestorOrSelf(child)) {
        log(LogLevel::Warning, "engine: Node::addChild: a node cannot contain itself; ignored");
        return;
    }
    child->tag = childTag;
    insertChild(child, z);
    child->updateDisplayedOpacity(parentOpacityForChildren());
    child->updateDisplayedColor(parentColorForChildren());

    if (running) {
        child->onEnter();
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

const std::vector<RefPtr<Node>>& Node::getChildren() const {
    sortChildrenIfNeeded();
    return children;
}

void Node::sortChildrenIfNeeded() const {
    if (!childrenOrderDirty || iterations) {
        return;
    }
    childrenOrderDirty = false;
    // Insertion sort: stable, allocation-free and linear on the nearly sorted lists that
    // additions and reorders leave behind.
    for (size_t i = 1; i < children.size(); ++i) {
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
    actionManager->addAction(action, this, !running || paused);
    return action;
}

void Node::stopAllActions() {
    actionManager->removeAllActionsFromTarget(this);
}

void Node::stopAction(Action* action) {
    if (action) {
        actionManager->removeAction(action);
    }
}

void Node::stopActionByTag(int actionTag) {
    actionManager->removeActionByTag(actionTag, this);
}

Action* Node::getActionByTag(int actionTag) const {
    return actionManager->getActionByTag(actionTag, this);
}

size_t Node::getNumberOfRunningActions() const {
    return actionManager->getNumberOfRunningActionsInTarget(this);
}

// --- Scheduling -------------------------------------------------------------------------------

void Node::scheduleUpdate() {
    scheduleUpdateWithPriority(0);
}

void Node::scheduleUpdateWithPriority(int priority) {
    scheduler->scheduleUpdate(this, priority, !running || paused, [this](float dt) { update(dt); });
}

void Node::unscheduleUpdate() {
    scheduler->unscheduleUpdate(this);
}

void Node::update(float) {}

void Node::schedule(std::function<void(float)> callback, const std::string& key, float interval,
                    unsigned repeat, float delay) {
    scheduler->schedule(std::move(callback), this, interval, repeat, delay, !running || paused,
                        key);
}

void Node::scheduleOnce(std::function<void(float)> callback, const std::string& key, float delay) {
    scheduler->schedule(std::move(callback), this, 0.0f, 0, delay, !running || paused, key);
}

void Node::unschedule(const std::string& key) {
    scheduler->unschedule(key, this);
}

bool Node::isScheduled(const std::string& key) const {
    return scheduler->isScheduled(key, const_cast<Node*>(this));
}

void Node::unscheduleAllCallbacks() {
    scheduler->unscheduleAllForTarget(this);
}

void Node::pause() {
    paused = true;
    scheduler->pauseTarget(this);
    actionManager->pauseTarget(this);
}

void Node::resume() {
    paused = false;
    scheduler->resumeTarget(this);
    actionManager->resumeTarget(this);
}

// --- Drawing ----------------------------------------------------------------------------------

void Node::visit(Renderer& renderer, const AffineTransform& parentToWorld) {
    if (!visible) {
        return;
    }
    sortChildrenIfNeeded();
    const AffineTransform nodeToWorld = parentToWorld * getNodeToParentTransform();

    // The cursor and the held reference keep this safe when a draw or visit removes nodes.
    ChildIteration it(*this);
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
