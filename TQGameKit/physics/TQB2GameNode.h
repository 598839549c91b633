#pragma once

#include <box2d/b2_math.h>
#include <box2d/b2_world.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "TQGameKit/physics/TQB2ContactListener.h"
#include "TQGameKit/physics/TQB2DestructionListener.h"
#include "TQGameKit/physics/TQB2NodeRegistry.h"
#include "TQGameKit/physics/TQB2SVGParserDelegateProtocol.h"
#include "TQGameKit/physics/TQGKGameNode.h"
#include "engine/base/RefPtr.h"

class TQB2Node;
class b2Body;
class b2Fixture;

// The game layer with physics: it owns the Box2D world, reads the level into it (as the level
// reader's delegate), steps the world every frame while playing, destroys the bodies marked for
// removal after the step, activates objects near the activation source, keeps sprites on their
// bodies and turns touches into world points. The level's game objects and the queries by type
// and distance live in its registry (TQB2NodeRegistry), which it owns and forwards to.
//
// Units: world metres (y up); scene points = metres * 40.
class TQB2GameNode : public TQGKGameNode, public TQB2SVGParserDelegateProtocol {
  public:
    // A frame is stepped in at most this many sub-steps of at most kMaxSubStepSeconds; time
    // beyond them is dropped, so that a slow frame does not make the next ones slower.
    static constexpr int kMaxSubSteps = 5;
    static constexpr float kMaxSubStepSeconds = 1.0f / 60.0f;
    // A remainder shorter than this after a sub-step is folded into that sub-step.
    static constexpr float kMergedRemainderSeconds = 1.0f / 600.0f;
    static constexpr int kVelocityIterations = 6;
    static constexpr int kPositionIterations = 4;
    // m/s².
    static constexpr float kDefaultGravityY = -10.0f;
    // The radius (metres) by which performSelectorForBNOfObjectType means "at any distance".
    static constexpr float kAnyDistance = 131078.0f;
    // Bodies the pending-removal list holds without growing.
    static constexpr size_t kPendingRemovalsCapacity = 256;
    static constexpr size_t kRegistryCapacity = 6;
    // Standard (multi-touch) delegate priority of the layer.
    static constexpr int kTouchPriority = 50;
    // Half the side of the box searched under a touch, metres.
    static constexpr float kTouchQueryHalfExtent = 0.001f;
    // Where a debug-draw node goes among the layer's children: above everything.
    static constexpr int kDebugDrawZOrder = 1 << 20;
    // Shown when the entry transition ends with nothing loaded, for this many seconds: text line
    // kMissingLevelLine when the file is not there, kDamagedLevelLine (with the reader's reason in
    // place of its "%s") when it is there but cannot be played. The English texts stand in where
    // the texts file has no such line.
    static constexpr uint16_t kMissingLevelLine = 9980;
    static constexpr uint16_t kDamagedLevelLine = 9981;
    static constexpr const char* kMissingLevelMessage =
        "This level file does not exist.\n\nPlease go back.";
    static constexpr const char* kDamagedLevelMessage =
        "This level file is damaged:\n%s\n\nPlease go back.";
    static constexpr float kMissingLevelMessageDelay = 5.0f;
    // The reader's reason when the file does not exist.
    static constexpr const char* kNoSuchFileReason = "no such file";

    // Called on an object by performSelectorForBNOfObjectType.
    using Selector = std::function<void(TQB2Node* node)>;
    // A selector from a member operation of a game-object class; objects of other classes are
    // passed over.
    template <typename T>
    static Selector selectorFor(void (T::*member)()) {
        return [member](TQB2Node* node) {
            if (T* object = dynamic_cast<T*>(node)) {
                (object->*member)();
            }
        };
    }

    static TQB2GameNode* create();
    // The kit game layer's initialisation, then touches on (priority 50) and the content: the
    // world (gravity (0, -10), continuous collision, the listeners), the project's graphics
    // and an empty registry.
    bool init() override;
    ~TQB2GameNode() override;

    // Reads the level through the level reader into the world (restitution 0, friction 1,
    // density 1, gravity scale 0, 6 curve segments, 40 units per metre), then
    // prjLoadedWorldLogic. A file that cannot be read leaves the registry empty.
    void loadWorldWithFileName(const std::string& name) override;

    // --- Level reader callbacks ---------------------------------------------------------------
    // Reads the game data: "obj=Name" creates an object on the body through
    // StringToTQB2NodeConverter and registers it; "set=a:1;b:2" gives the last object its
    // parameters.
    void svgPhysicsCallbackWithBody(b2Body* body, const std::string& gameData) override;
    // The first sprite batch node child drawing with the sprite's texture takes the sprite;
    // then the project's hook.
    void svgGfxCallbackWithSprite(engine::Sprite* sprite, const std::string& name) override;
    // "gravityX" / "gravityY" replace components of the default gravity, "bgm" the music; then
    // the project's hook.
    void svgSetGlobalParameters(const engine::ValueMap& parameters) override;

    // --- Project hooks (empty in the kit) -------------------------------------------------------
    virtual void prjSvgGfxCallbackWithSprite(engine::Sprite* sprite, const std::string& name);
    virtual void prjSvgSetGlobalParameters(const engine::ValueMap& parameters);
    // Attaches an object whose preferred graphics parent is neither 0 nor 1; 0 in the kit.
    virtual int prjAddTQB2Node(TQB2Node* node, int depth);
    virtual void prjLoadGraphics();
    virtual void prjLoadedWorldLogic();
    // Touches in world metres; true when handled (the kit handles none).
    virtual bool prjMouseDown(const b2Vec2& point);
    virtual bool prjMouseUp(const b2Vec2& point);
    virtual bool prjMouseMove(const b2Vec2& point);
    // Deletes the world with its bodies, then the listeners, then releases the registry. Run by
    // the destructor; safe to call more than once.
    virtual void cleanContent();

    // --- World, source, level ---------------------------------------------------------------
    b2World* getB2World() const { return world.get(); }
    // Seconds spent in b2World::Step so far (Box2D's own clock of each step): what the level's
    // frames are measured against.
    double getWorldStepSeconds() const { return worldStepSeconds; }
    // Takes over `world` (installing the listeners) and deletes the previous one with its
    // bodies. Refused (false) for a null world or once objects are registered.
    bool setB2World(b2World* newWorld);
    const std::string& getFilesName() const { return getLevelFileName(); }
    // Why the level cannot be played, in words: the reader's reason when the file could not be
    // read, or that it holds no game object; "" when it was loaded (or before any load).
    const std::string& getLoadError() const { return loadError; }
    // The level file was read and gave game objects.
    bool isLevelLoaded() const { return levelRead && !registry.empty(); }
    // What the player is told when the level cannot be played (see kDamagedLevelLine).
    std::string levelProblemMessage() const;
    // The object around which objects are activated; not owned (cleared if it is removed).
    void setActivationSource(TQB2Node* node) { activationSource = node; }
    TQB2Node* getActivationSource() const { return activationSource; }
    // Metres; (0, 0) without a source.
    b2Vec2 getActivationSourceBodyPosition() const;
    // Points (the source's sprite position); (0, 0) without a source.
    engine::Vec2 getActivationSourcePosition() const;

    // --- Registry -----------------------------------------------------------------------------
    void addTQB2Node(TQB2Node* node) { addTQB2Node(node, 0); }
    // Numbers the object (its tag), attaches its sprite by its preferred graphics parent (0 the
    // hidden container, 1 this layer, others prjAddTQB2Node) and registers it.
    void addTQB2Node(TQB2Node* node, int depth);
    // Marks a body for destruction after the next world step (marking twice is harmless).
    void removeB2Body(b2Body* body);
    size_t getPendingRemovalsCount() const { return pendingRemovals.size(); }
    // Every object, in order of creation.
    const std::vector<engine::RefPtr<TQB2Node>>& getRegistry() const { return registry.getNodes(); }
    const TQB2NodeRegistry& getNodeRegistry() const { return registry; }
    int16_t getNodeCounter() const { return nodeCounter; }
    // The hidden parent of objects whose preferred graphics parent is 0; null until the first.
    engine::Node* getContainer() const { return container.get(); }
    // Frees every object's contact records of `fixture` (before Box2D destroys it).
    void forgetContactsWithFixture(const b2Fixture* fixture);

    // --- Queries: an object is of type t when its type and t share a bit; distances are
    // between body positions, in metres -------------------------------------------------------
    int getBNCountOfObjectType(uint16_t type) const;
    // Within `radius` (inclusive).
    int getBNCountOfObjectType(uint16_t type, const b2Vec2& point, float radius) const;
    // Horizontal distance at most dx and vertical at most dy; 0 means no limit on that axis.
    int getBNCountOfObjectType(uint16_t type, const b2Vec2& point, float dx, float dy) const;
    std::vector<engine::RefPtr<TQB2Node>> getBNArrayForObjectType(uint16_t type) const;
    // Closer than `radius` (strictly).
    std::vector<engine::RefPtr<TQB2Node>> getBNArrayForObjectType(uint16_t type,
                                                                  const b2Vec2& point,
                                                                  float radius) const;
    // The same, appended to a caller's buffer (no allocation once it has room).
    void appendBNArrayForObjectType(uint16_t type, const b2Vec2& point, float radius,
                                    std::vector<TQB2Node*>& out) const;
    // The nearest object of the type (any object for type 0); the first found wins a tie; null
    // when there is none, or when it is farther than `radius`.
    TQB2Node* getClosestBNOfObjectType(uint16_t type, const b2Vec2& point) const;
    TQB2Node* getClosestBNOfObjectType(uint16_t type, const b2Vec2& point, float radius) const;
    // Runs `selector` on each object of the type (every object for type 0) within `radius` of
    // `point` (at any distance for kAnyDistance), through a call-back action: the call happens
    // when the engine next runs the object's actions, not during this walk.
    void performSelectorForBNOfObjectType(uint16_t type, const Selector& selector);
    void performSelectorForBNOfObjectType(uint16_t type, const Selector& selector, float radius,
                                          const b2Vec2& point);

    // --- Frame --------------------------------------------------------------------------------
    // The sub-steps a frame of `frameSeconds` is stepped in (written to `steps`); their count.
    static int splitFrameTime(float frameSeconds, float (&steps)[kMaxSubSteps]);
    // The kit game layer's step, then while playing: the world step, the removals, activation
    // and sprite following.
    void update(float dt) override;
    // Shows the missing-level message when nothing was loaded; then playing.
    void onEnterTransitionDidFinish() override;

    // --- Touches ------------------------------------------------------------------------------
    void touchesBegan(const std::vector<engine::Touch*>& touches) override;
    void touchesMoved(const std::vector<engine::Touch*>& touches) override;
    void touchesEnded(const std::vector<engine::Touch*>& touches) override;
    // The system took the fingers away (a gesture of its own, another app in front): a drag ends
    // as a release at the last point would end it, so nothing stays held and the next touch is
    // heard.
    void touchesCancelled(const std::vector<engine::Touch*>& touches) override;
    // World metres. mouseDown offers the project the touch first, then looks for a dynamic body
    // under it for the kit's drag support, which takes none (the project drags in its hooks).
    void mouseDown(const b2Vec2& point);
    void mouseMove(const b2Vec2& point);
    void mouseUp(const b2Vec2& point);
    // The first fixture of a dynamic body that contains `point` (metres), or null.
    b2Fixture* getDynamicFixtureAtPoint(const b2Vec2& point) const;
    // A touch location in the layer's space, in metres.
    b2Vec2 touchToWorldPoint(const engine::Touch* touch) const;

    // --- Debug drawing --------------------------------------------------------------------------
    // A slot for a node that draws the world's shapes over the level; empty by default. Setting
    // one adds it above everything (replacing the previous); null empties the slot.
    void setDebugDrawNode(engine::Node* node);
    engine::Node* getDebugDrawNode() const { return debugDrawNode.get(); }

  protected:
    // Out of line: the registry holds objects of a type this header only declares.
    TQB2GameNode();

    void reportGameStateToObjects() override;

  private:
    bool loadContent();
    // Deletes the world with its bodies, first unlinking every object and the debug-draw node.
    void deleteWorld();
    void stepWorld(float dt);
    void destroyPendingBodies();
    void activateAndFollow();
    void activate(TQB2Node* node);
    // Distance from the source by the object's activation mode, metres.
    static float activationDistance(const TQB2Node* node, const b2Vec2& source);

    std::unique_ptr<b2World> world;
    double worldStepSeconds = 0;
    TQB2ContactListener contactListener;
    TQB2DestructionListener destructionListener;
    std::vector<b2Body*> pendingRemovals;
    TQB2NodeRegistry registry;
    TQB2Node* activationSource = nullptr;
    int16_t nodeCounter = 0;
    engine::RefPtr<engine::Node> container;
    engine::RefPtr<engine::Node> debugDrawNode;
    bool levelRead = false;
    std::string loadError;
};
