#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Scheduler.h"

namespace engine {

class Action;
class ActionManager;
class Renderer;
class Sprite;
class Touch;

// The element of the scene graph: a transform (position, anchor, rotation in degrees clockwise,
// scale), children ordered by z then by insertion, colour and opacity that can cascade to the
// children, and the life-cycle events of entering and leaving the running scene.
// Actions and scheduled calls go to the scheduler and action manager the node was given where it
// was placed (see setScheduler); clean-up stops them both.
// Nodes start on a cache line, so that the transform state actions write every frame (at the
// start of the object) lies in one line.
class alignas(64) Node : public Ref {
  public:
    static constexpr int kInvalidTag = -1;

    static Node* create();
    virtual bool init();
    ~Node() override;

    // --- Tree ---------------------------------------------------------------------------------
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int localZOrder);
    virtual void addChild(Node* child, int localZOrder, int tag);
    // Children in drawing order (z, then insertion order among equal z).
    const std::vector<RefPtr<Node>>& getChildren() const;
    size_t getChildrenCount() const { return children.size(); }
    Node* getChildByTag(int tag) const;
    Node* getParent() const { return parent; }

    // Removal with clean-up stops the removed node's actions and scheduled calls (recursively).
    void removeFromParent();
    void removeFromParentAndCleanup(bool cleanup);
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeAllChildren();
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    // Moves a child to a new z; among equal z it goes after the others.
    virtual void reorderChild(Node* child, int localZOrder);

    int getLocalZOrder() const { return localZOrder; }
    // Changes z through the parent so that the order stays sorted.
    void setLocalZOrder(int z);

    int getTag() const { return tag; }
    void setTag(int value) { tag = value; }
    // A name for tools and reports (the scene switcher names its scenes).
    const std::string& getName() const { return name; }
    void setName(const std::string& value) { name = value; }
    // A retained object that travels with the node.
    Ref* getUserObject() const { return userObject.get(); }
    void setUserObject(Ref* object) { userObject = object; }
    // A link that is not owned.
    void* getUserData() const { return userData; }
    void setUserData(void* data) { userData = data; }

    // --- Transform ----------------------------------------------------------------------------
    // The transform setters only store and mark the transform for recomputation; they are not
    // virtual, so that the action manager's compact path writes through them without an
    // indirect call.
    const Vec2& getPosition() const { return position; }
    void setPosition(const Vec2& value) {
        position = value;
        transformDirty = true;
    }
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    float getPositionX() const { return position.x; }
    float getPositionY() const { return position.y; }
    void setPositionX(float x) { setPosition(Vec2(x, position.y)); }
    void setPositionY(float y) { setPosition(Vec2(position.x, y)); }

    // Anchor in units of the content size: (0.5, 0.5) is the centre.
    const Vec2& getAnchorPoint() const { return anchorPoint; }
    virtual void setAnchorPoint(const Vec2& value);
    Vec2 getAnchorPointInPoints() const;
    // When set, the node's position places its bottom-left corner (layers and scenes do this).
    bool isIgnoreAnchorPointForPosition() const { return ignoreAnchorPointForPosition; }
    void setIgnoreAnchorPointForPosition(bool value);

    const Size& getContentSize() const { return contentSize; }
    virtual void setContentSize(const Size& value);

    // Degrees, clockwise.
    float getRotation() const { return rotation; }
    void setRotation(float degrees) {
        rotation = degrees;
        transformDirty = true;
    }

    // Uniform scale reads the x scale; it is meaningful when x and y agree.
    float getScale() const { return scaleX; }
    void setScale(float value) {
        scaleX = value;
        scaleY = value;
        transformDirty = true;
    }
    float getScaleX() const { return scaleX; }
    float getScaleY() const { return scaleY; }
    void setScaleX(float value) {
        scaleX = value;
        transformDirty = true;
    }
    void setScaleY(float value) {
        scaleY = value;
        transformDirty = true;
    }

    bool isVisible() const { return visible; }
    virtual void setVisible(bool value) { visible = value; }

    // Parent space of this node from its own space (content coordinates, origin bottom-left).
    const AffineTransform& getNodeToParentTransform() const;
    AffineTransform getParentToNodeTransform() const;
    AffineTransform getNodeToWorldTransform() const;
    AffineTransform getWorldToNodeTransform() const;
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    // The same, with node coordinates measured from the anchor point.
    Vec2 convertToNodeSpaceAR(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpaceAR(const Vec2& nodePoint) const;
    Vec2 convertTouchToNodeSpace(const Touch* touch) const;
    Vec2 convertTouchToNodeSpaceAR(const Touch* touch) const;
    // The content rectangle in the parent's space.
    Rect getBoundingBox() const;

    // --- Colour and opacity -------------------------------------------------------------------
    uint8_t getOpacity() const { return realOpacity; }
    uint8_t getDisplayedOpacity() const { return displayedOpacity; }
    virtual void setOpacity(uint8_t value);
    const Color3B& getColor() const { return realColor; }
    const Color3B& getDisplayedColor() const { return displayedColor; }
    virtual void setColor(const Color3B& value);
    // With cascading on, the displayed value of each child is multiplied by this node's.
    bool isCascadeOpacityEnabled() const { return cascadeOpacity; }
    void setCascadeOpacityEnabled(bool value);
    bool isCascadeColorEnabled() const { return cascadeColor; }
    void setCascadeColorEnabled(bool value);
    virtual void updateDisplayedOpacity(uint8_t parentOpacity);
    virtual void updateDisplayedColor(const Color3B& parentColor);

    // --- Life cycle ---------------------------------------------------------------------------
    // The node and its children joined the running scene (scheduled calls and actions resume).
    virtual void onEnter();
    // The transition that brought the scene in has finished (right after onEnter without one).
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    // The node left the running scene (scheduled calls and actions pause).
    virtual void onExit();
    // Stops actions and scheduled calls, recursively.
    virtual void cleanup();
    bool isRunning() const { return running; }

    // --- Actions ------------------------------------------------------------------------------
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    size_t getNumberOfRunningActions() const;

    // --- Scheduling ---------------------------------------------------------------------------
    // Calls update(dt) every frame; lower priority runs first.
    void scheduleUpdate();
    void scheduleUpdateWithPriority(int priority);
    void unscheduleUpdate();
    virtual void update(float dt);
    // A timer: `repeat` further calls after the first (Scheduler::kRepeatForever for no end).
    void schedule(std::function<void(float)> callback, const std::string& key, float interval = 0,
                  unsigned repeat = Scheduler::kRepeatForever, float delay = 0);
    void scheduleOnce(std::function<void(float)> callback, const std::string& key, float delay);
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;
    void unscheduleAllCallbacks();
    // Pause or resume this node's scheduled calls and actions.
    void pause();
    void resume();

    // --- Time source --------------------------------------------------------------------------
    // The scheduler and action manager come from where the node is placed: a parent gives its
    // own to a child it gets, the director gives its own to the scenes it runs. Before that both
    // are null, and the actions and timers the node asks for are held (and answer the queries
    // about them) until it gets them; then they are handed over in the order they were asked
    // for, across the whole subtree. Giving a node a time source gives it to its descendants; a
    // node that had another one takes its running actions and timers along. Null is ignored: a
    // node keeps its time source until it is given another.
    virtual void setScheduler(Scheduler* scheduler, ActionManager* actionManager);
    Scheduler* getScheduler() const { return scheduler.get(); }
    ActionManager* getActionManager() const { return actionManager.get(); }

    // --- Drawing ------------------------------------------------------------------------------
    // Draws this node and its children in z order (negative z behind the node itself).
    // `parentToWorld` maps the parent's space to design points.
    virtual void visit(Renderer& renderer, const AffineTransform& parentToWorld);
    // Emits this node's own draw commands; `nodeToWorld` maps its content space to design points.
    virtual void draw(Renderer& renderer, const AffineTransform& nodeToWorld);
    // The node as a sprite, or null: a batch node walks its sprites every frame, and a virtual
    // call is far cheaper there than a dynamic_cast.
    virtual Sprite* asSprite() { return nullptr; }
    virtual const Sprite* asSprite() const { return nullptr; }

  protected:
    Node();
    // Restores the (z, arrival) order after additions and reorders; cheap when nothing changed.
    // While the children are being iterated (visit, events) the order is left alone until the
    // iteration ends, so no child is skipped or met twice.
    void sortChildrenIfNeeded() const;

  private:
    void insertChild(Node* child, int z);
    void detachChild(size_t index, bool cleanup);
    void markTransformDirty() { transformDirty = true; }
    // Ancestors (this node included) cannot become children of it.
    bool isAncestorOrSelf(const Node* node) const;
    uint8_t parentOpacityForChildren() const;
    Color3B parentColorForChildren() const;

    // The state that actions write every frame, together in the object's first cache line
    // (bytes 12 to 33: the node is aligned to 64).
    Vec2 position;
    float rotation = 0.0f;
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    mutable bool transformDirty = true;

    // Iterations over the children register a cursor (the index of the next child) so that
    // removals made by the visited children's code keep them on track.
    class ChildIteration;
    ChildIteration* iterations = nullptr;

    // Kept sorted lazily: `childrenOrderDirty` is set by additions and reorders, and readers sort
    // before they look, so a burst of additions costs one sort.
    mutable std::vector<RefPtr<Node>> children;
    Node* parent = nullptr;
    int localZOrder = 0;
    // Taken from a global counter on every addition and reorder; breaks ties among equal z.
    uint64_t orderOfArrival = 0;
    mutable bool childrenOrderDirty = false;
    int tag = kInvalidTag;
    std::string name;
    RefPtr<Ref> userObject;
    void* userData = nullptr;

    Vec2 anchorPoint;
    Size contentSize;
    bool ignoreAnchorPointForPosition = false;
    bool visible = true;
    mutable AffineTransform nodeToParent;

    uint8_t realOpacity = 255;
    uint8_t displayedOpacity = 255;
    Color3B realColor;
    Color3B displayedColor;
    bool cascadeOpacity = false;
    bool cascadeColor = false;

    bool running = false;
    // Set by pause() until resume(): actions and timers added meanwhile start paused, also on a
    // node that had none when it was paused.
    bool paused = false;
    // Set by onEnterTransitionDidFinish until the node starts leaving; a child added meanwhile
    // gets the event at once.
    bool enterTransitionFinished = false;
    RefPtr<Scheduler> scheduler;
    RefPtr<ActionManager> actionManager;
    // What was asked for before the node had a time source; null when nothing is held.
    struct HeldRequests;
    struct HandOver;
    std::unique_ptr<HeldRequests> held;
    HeldRequests& heldRequests();
    void takeTimeSource(Scheduler* newScheduler, ActionManager* newActionManager,
                        std::vector<HandOver>& handed,
                        std::vector<std::unique_ptr<HeldRequests>>& taken);
    void holdTimer(std::function<void(float)> callback, const std::string& key, float interval,
                   unsigned repeat, float delay);
};

}  // namespace engine
