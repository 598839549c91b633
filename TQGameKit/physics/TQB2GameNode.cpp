/*
 * Runs a Box2D level as a scene layer, from reading the level to stepping, activation and touch
 * input. init comes first, since it builds the world and an empty registry; loadWorldWithFileName
 * then passes this layer to the parser, whose callbacks create objects on bodies and register
 * them. While the game is playing, update steps the world, destroys the bodies queued by
 * removeB2Body, and then activates objects and moves sprites. Objects and bodies point at each
 * other, so deleteWorld and destroyPendingBodies both undo those links as bodies go. Subclasses
 * join in through the prj hooks.
 */
#include "TQGameKit/physics/TQB2GameNode.h"

#include <box2d/b2_body.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_polygon_shape.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string_view>

#include "TQGameKit/application/TQGKGameManager.h"
#include "TQGameKit/physics/StringToTQB2NodeConverter.h"
#include "TQGameKit/physics/TQB2GameData.h"
#include "TQGameKit/physics/TQB2Node.h"
#include "TQGameKit/physics/TQB2QueryCallback.h"
#include "TQGameKit/physics/TQB2SVGParser.h"
#include "TQGameKit/physics/TQB2SVGParserSettings.h"
#include "TQGameKit/physics/TQLevelText.h"
#include "TQGameKit/services/TQAudioEngine.h"
#include "TQGameKit/services/TQTextManager.h"
#include "engine/actions/ActionInstant.h"
#include "engine/base/Log.h"
#include "engine/input/Touch.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteBatchNode.h"

namespace {

// Game-states report modes of the objects.
constexpr uint16_t kReportRunningStates = 1;
constexpr uint16_t kReportStoppedStates = 2;
constexpr uint16_t kReportAllStates = 3;

float distanceBetween(const b2Vec2& a, const b2Vec2& b) {
    return b2Distance(a, b);
}

}  // namespace

TQB2GameNode* TQB2GameNode::create() {
    return createAutoreleased(new TQB2GameNode(), [&](TQB2GameNode* node) { return node->init(); });
}

bool TQB2GameNode::init() {
    if (!TQGKGameNode::init()) {
        return false;
    }
    setTouchMode(engine::TouchMode::AllAtOnce);
    setTouchPriority(kTouchPriority);
    setTouchEnabled(true);
    return loadContent();
}

bool TQB2GameNode::loadContent() {
    setPosition(0.0f, 0.0f);
    setScale(1.0f);

    world = std::make_unique<b2World>(b2Vec2(0.0f, kDefaultGravityY));
    world->SetContinuousPhysics(true);
    // The world keeps plain pointers to both listeners, which are members of this layer, so it has
    // to be deleted while they still exist.
    world->SetContactListener(&contactListener);
    world->SetDestructionListener(&destructionListener);

    // The hook can already use the world, but an object registered inside it would be dropped by
    // the registry clear that follows.
    prjLoadGraphics();

    registry.clear();
    registry.reserve(kRegistryCapacity);
    pendingRemovals.clear();
    pendingRemovals.reserve(kPendingRemovalsCapacity);
    return true;
}

TQB2GameNode::TQB2GameNode() = default;

TQB2GameNode::~TQB2GameNode() {
    // The call ends the world while the listeners it points to are still alive. Inside a
    // destructor a virtual call runs this class's version, so a subclass override is not reached
    // from here.
    cleanContent();
}

void TQB2GameNode::cleanContent() {
    deleteWorld();
    // deleteWorld unlinks the one object that each body names in its user data. This second walk
    // reaches the others, such as a second object sharing the body.
    for (const engine::RefPtr<TQB2Node>& node : registry.getNodes()) {
        node->setB2Body(nullptr);
        node->clearGameNode();
    }
    registry.clear();
    activationSource = nullptr;
}

void TQB2GameNode::deleteWorld() {
    if (!world) {
        return;
    }
    // Objects that outlive the world (still in a parent, or held elsewhere) must not reach into
    // it or into this layer.
    for (b2Body* body = world->GetBodyList(); body != nullptr; body = body->GetNext()) {
        if (TQB2Node* node = TQB2ContactListener::nodeOfBody(body)) {
            node->setB2Body(nullptr);
            node->clearGameNode();
        }
        body->GetUserData().pointer = 0;
    }
    // The queue holds plain pointers to bodies that are freed with the world; a later frame would
    // otherwise pass them to a different world.
    pendingRemovals.clear();
    // A debug-draw node links the world without owning it: it must not draw past this point.
    if (debugDrawNode) {
        debugDrawNode->removeFromParentAndCleanup(true);
        debugDrawNode = nullptr;
    }
    world.reset();
}

bool TQB2GameNode::setB2World(b2World* newWorld) {
    // Adopting the current world again would delete it first and then keep a dangling pointer.
    // Registered objects would lose their bodies, hence the empty registry. On refusal the caller
    // still owns newWorld; on success this layer does.
    if (newWorld == nullptr || !registry.empty() || newWorld == world.get()) {
        return false;
    }
    deleteWorld();
    world.reset(newWorld);
    // Only the listeners are installed: gravity and continuous collision stay as the caller set
    // them, unlike in loadContent.
    world->SetContactListener(&contactListener);
    world->SetDestructionListener(&destructionListener);
    return true;
}

// --- Level --------------------------------------------------------------------------------------

void TQB2GameNode::loadWorldWithFileName(const std::string& name) {
    TQGKGameNode::loadWorldWithFileName(name);
    levelRead = false;
    loadError.clear();
    if (world) {
        const TQB2SVGParserSettings settings = TQB2SVGParserSettings::gameScene();
        TQB2SVGParser parser;
        // A level that cannot be read leaves the registry empty; the player is told why once the
        // scene is on screen, and the log says it now.
        levelRead = parser.loadSVGFilename(name, world.get(), &settings, this);
        loadError = levelRead ? std::string() : parser.getError();
    } else {
        loadError = "there is no physics world to read it into";
    }
    // A readable file without objects leaves levelRead true and sets only loadError, which is why
    // isLevelLoaded also looks at the registry.
    if (levelRead && registry.empty()) {
        loadError = "the file holds no game object";
    }
    if (!loadError.empty()) {
        engine::log(engine::LogLevel::Error, "level %s cannot be played: %s", name.c_str(),
                    loadError.c_str());
    }
    // The hook runs after a failed load too, so an override must cope with an empty registry or no
    // world.
    prjLoadedWorldLogic();
}

void TQB2GameNode::svgPhysicsCallbackWithBody(b2Body* body, const std::string& gameData) {
    if (body == nullptr) {
        return;
    }
    // Pairs are handled in order. For "obj=Rusher,set=a:1,obj=Tolmoblocker" the parameter goes to
    // the Rusher, and the second object then shares the same body without it.
    const StringToTQB2NodeConverter converter;
    TQB2Node* current = nullptr;
    for (const TQB2GameData::Pair& pair : TQB2GameData::readPairs(gameData)) {
        if (pair.key == "obj") {
            // A name that yields no object sets current to null, so the "set" pairs after it are
            // skipped instead of changing the object before it.
            current = converter.getBNForString(TQB2GameData::objectName(pair.value), body, this);
            if (current != nullptr) {
                // Registration comes before any "set" pair is read, so the sprite's parent is
                // chosen from what the object holds on leaving the converter.
                addTQB2Node(current);
            }
        } else if (pair.key == "set") {
            if (current != nullptr) {
                current->setParameters(TQB2GameData::readParameters(pair.value));
            }
        }
    }
}

void TQB2GameNode::svgGfxCallbackWithSprite(engine::Sprite* sprite, const std::string& name) {
    if (sprite == nullptr) {
        return;
    }
    // A sprite that already has a parent stays where it is. The texture test comes first because a
    // batch draws all its children with one texture.
    if (sprite->getParent() == nullptr && sprite->getTexture() != nullptr) {
        for (const engine::RefPtr<engine::Node>& child : getChildren()) {
            auto* batch = dynamic_cast<engine::SpriteBatchNode*>(child.get());
            if (batch != nullptr && batch->getTexture() == sprite->getTexture()) {
                batch->addChild(sprite);
                break;
            }
        }
    }
    // The hook gets the sprite whether or not a batch took it, so it may still be without a parent
    // here.
    prjSvgGfxCallbackWithSprite(sprite, name);
}

void TQB2GameNode::svgSetGlobalParameters(const engine::ValueMap& parameters) {
    const auto gravityX = parameters.find("gravityX");
    const auto gravityY = parameters.find("gravityY");
    if (world && (gravityX != parameters.end() || gravityY != parameters.end())) {
        // Both components start from the defaults, not from the world's present gravity:
        // "gravityX" of 2 alone gives (2, -10), even if y had been changed before.
        b2Vec2 gravity(0.0f, kDefaultGravityY);
        // A component that is no usable number keeps its default.
        if (gravityX != parameters.end()) {
            const float x = TQLevelText::readFloat(gravityX->second.asString());
            if (std::isfinite(x)) {
                gravity.x = x;
            }
        }
        if (gravityY != parameters.end()) {
            const float y = TQLevelText::readFloat(gravityY->second.asString());
            if (std::isfinite(y)) {
                gravity.y = y;
            }
        }
        world->SetGravity(gravity);
    }
    const auto bgm = parameters.find("bgm");
    if (bgm != parameters.end()) {
        TQAudioEngine::sharedEngine()->replaceBGM(bgm->second.asString(), true, true);
    }
    prjSvgSetGlobalParameters(parameters);
}

void TQB2GameNode::prjSvgGfxCallbackWithSprite(engine::Sprite* /*sprite*/,
                                               const std::string& /*name*/) {}

void TQB2GameNode::prjSvgSetGlobalParameters(const engine::ValueMap& /*parameters*/) {}

int TQB2GameNode::prjAddTQB2Node(TQB2Node* /*node*/, int /*depth*/) {
    return 0;
}

void TQB2GameNode::prjLoadGraphics() {}

void TQB2GameNode::prjLoadedWorldLogic() {}

bool TQB2GameNode::prjMouseDown(const b2Vec2& /*point*/) {
    return false;
}

bool TQB2GameNode::prjMouseUp(const b2Vec2& /*point*/) {
    return false;
}

bool TQB2GameNode::prjMouseMove(const b2Vec2& /*point*/) {
    return false;
}

// --- Source -------------------------------------------------------------------------------------

b2Vec2 TQB2GameNode::getActivationSourceBodyPosition() const {
    if (activationSource == nullptr || activationSource->getB2Body() == nullptr) {
        return b2Vec2(0.0f, 0.0f);
    }
    return activationSource->getB2Body()->GetPosition();
}

engine::Vec2 TQB2GameNode::getActivationSourcePosition() const {
    if (activationSource == nullptr) {
        return engine::Vec2(0.0f, 0.0f);
    }
    return activationSource->getPosition();
}

// --- Registry -----------------------------------------------------------------------------------

void TQB2GameNode::addTQB2Node(TQB2Node* node, int depth) {
    if (node == nullptr) {
        return;
    }
    // A second registration would attach the sprite to a parent again and give the object a new
    // tag.
    if (registry.contains(node)) {
        return;
    }
    // Tags start at 1, and removing an object does not give its number back. The counter is an
    // int16_t, so its range ends at 32767.
    ++nodeCounter;
    node->setTag(nodeCounter);
    switch (node->getGfxPreferredParent()) {
        case TQB2Node::kGfxParentContainer:
            // The container is made on first need. Being invisible, it keeps its children in the
            // scene tree without drawing them.
            if (!container) {
                container = engine::Node::create();
                container->setVisible(false);
                container->setScale(1.0f);
                addChild(container.get(), 0);
            }
            container->addChild(node, depth);
            break;
        case TQB2Node::kGfxParentGameLayer:
            addChild(node, depth);
            break;
        default:
            // The hook's result is not read: an object it leaves without a parent is still
            // registered, and the registry's reference keeps it alive.
            prjAddTQB2Node(node, depth);
            break;
    }
    registry.add(node);
}

// Box2D forbids destroying a body while the world is stepping, which is when contact hooks run.
// Queuing lets such a hook ask for a removal at any moment.
void TQB2GameNode::removeB2Body(b2Body* body) {
    if (body != nullptr) {
        pendingRemovals.push_back(body);
    }
}

void TQB2GameNode::forgetContactsWithFixture(const b2Fixture* fixture) {
    for (const engine::RefPtr<TQB2Node>& node : registry.getNodes()) {
        node->forgetContactsWithFixture(fixture);
    }
}

// --- Queries ------------------------------------------------------------------------------------

int TQB2GameNode::getBNCountOfObjectType(uint16_t type) const {
    return registry.countOfType(type);
}

int TQB2GameNode::getBNCountOfObjectType(uint16_t type, const b2Vec2& point, float radius) const {
    return registry.countOfType(type, point, radius);
}

int TQB2GameNode::getBNCountOfObjectType(uint16_t type, const b2Vec2& point, float dx,
                                         float dy) const {
    return registry.countOfType(type, point, dx, dy);
}

std::vector<engine::RefPtr<TQB2Node>> TQB2GameNode::getBNArrayForObjectType(uint16_t type) const {
    return registry.arrayOfType(type);
}

std::vector<engine::RefPtr<TQB2Node>> TQB2GameNode::getBNArrayForObjectType(uint16_t type,
                                                                            const b2Vec2& point,
                                                                            float radius) const {
    std::vector<TQB2Node*> near;
    registry.appendOfType(type, point, radius, near);
    // The copy into RefPtrs lets the caller keep the result even if objects leave the registry
    // meanwhile. appendBNArrayForObjectType hands out plain pointers without that protection.
    return std::vector<engine::RefPtr<TQB2Node>>(near.begin(), near.end());
}

void TQB2GameNode::appendBNArrayForObjectType(uint16_t type, const b2Vec2& point, float radius,
                                              std::vector<TQB2Node*>& out) const {
    registry.appendOfType(type, point, radius, out);
}

TQB2Node* TQB2GameNode::getClosestBNOfObjectType(uint16_t type, const b2Vec2& point) const {
    return registry.closestOfType(type, point);
}

TQB2Node* TQB2GameNode::getClosestBNOfObjectType(uint16_t type, const b2Vec2& point,
                                                 float radius) const {
    TQB2Node* closest = getClosestBNOfObjectType(type, point);
    // Testing the nearest object alone is enough: if it is beyond the radius, so are the others.
    // An object exactly at the radius still counts.
    if (closest == nullptr ||
        distanceBetween(closest->getB2Body()->GetPosition(), point) > radius) {
        return nullptr;
    }
    return closest;
}

void TQB2GameNode::performSelectorForBNOfObjectType(uint16_t type, const Selector& selector) {
    performSelectorForBNOfObjectType(type, selector, kAnyDistance, b2Vec2(0.0f, 0.0f));
}

void TQB2GameNode::performSelectorForBNOfObjectType(uint16_t type, const Selector& selector,
                                                    float radius, const b2Vec2& point) {
    // An empty std::function would throw when the action runs, well after this call has returned.
    if (!selector) {
        return;
    }
    // Exact float comparison works because callers pass the very same constant. Any other radius,
    // however large, measures distance and so passes over objects without a body.
    const bool anyDistance = radius == kAnyDistance;
    for (const engine::RefPtr<TQB2Node>& node : registry.getNodes()) {
        if (!TQB2NodeRegistry::isOfTypeOrAny(node.get(), type)) {
            continue;
        }
        if (!anyDistance) {
            const b2Body* body = node->getB2Body();
            if (body == nullptr || distanceBetween(body->GetPosition(), point) > radius) {
                continue;
            }
        }
        // The action manager keeps the object alive until the call has run.
        TQB2Node* target = node.get();
        // The closure takes its own copy of the selector, since the caller's may be gone by the
        // time the action runs.
        target->runAction(engine::CallFunc::create([target, selector] { selector(target); }));
    }
}

// --- Frame --------------------------------------------------------------------------------------

int TQB2GameNode::splitFrameTime(float frameSeconds, float (&steps)[kMaxSubSteps]) {
    // Written as a negated test so that NaN is refused too, along with zero and negative times.
    if (!(frameSeconds > 0.0f) || !std::isfinite(frameSeconds)) {
        return 0;
    }
    int count = 0;
    float remaining = frameSeconds;
    while (remaining > 0.0f && count < kMaxSubSteps) {
        float step = std::min(remaining, kMaxSubStepSeconds);
        // Folding avoids a tiny extra step, so a step may slightly exceed the maximum: 0.018 s
        // leaves about 0.0013 s after 1/60 s and becomes one step of 0.018 s. A frame of 0.1 s
        // gives five steps of 1/60 s and drops the last 1/60 s.
        if (remaining - step < kMergedRemainderSeconds) {
            step = remaining;
        }
        steps[count++] = step;
        remaining -= step;
    }
    return count;
}

void TQB2GameNode::update(float dt) {
    TQGKGameNode::update(dt);
    // Outside play nothing below runs, so bodies queued during a pause stay queued until play
    // resumes.
    if (getGameState() != kTQGKGameStatePlaying || !world) {
        return;
    }
    stepWorld(dt);
    // Removal comes before activation so that no object is activated or followed on a body that
    // the step has just marked.
    destroyPendingBodies();
    activateAndFollow();
}

void TQB2GameNode::stepWorld(float dt) {
    float steps[kMaxSubSteps];
    const int count = splitFrameTime(dt, steps);
    for (int i = 0; i < count; ++i) {
        world->Step(steps[i], kVelocityIterations, kPositionIterations);
        // Box2D reports its step time in milliseconds; the factor turns it into seconds.
        worldStepSeconds += world->GetProfile().step * 1.0e-3;
    }
}

void TQB2GameNode::destroyPendingBodies() {
    // Entries may be added while bodies are destroyed (a hook hearing an ended contact may
    // delete its object): they are taken in the same pass.
    for (size_t i = 0; i < pendingRemovals.size(); ++i) {
        // Taken by value and by index, because an entry pushed during this pass may make the
        // vector reallocate.
        b2Body* body = pendingRemovals[i];
        // Compare with the earlier entries only: a body destroyed before must not be touched.
        if (std::find(pendingRemovals.begin(), pendingRemovals.begin() + i, body) !=
            pendingRemovals.begin() + i) {
            // With A, B, A queued, the third entry is found at index 0 instead of 2 and is
            // skipped, so A is destroyed once.
            continue;
        }
        // The reference keeps the object alive until the end of this turn, even after the registry
        // lets go of it.
        engine::RefPtr<TQB2Node> owner = TQB2ContactListener::nodeOfBody(body);
        // Contacts ending inside DestroyBody can then no longer lead from the body back to its
        // object.
        body->GetUserData().pointer = 0;
        for (b2Fixture* fixture = body->GetFixtureList(); fixture != nullptr;
             fixture = fixture->GetNext()) {
            // DestroyBody frees the fixtures, so contact records naming them must go first or they
            // would be left dangling.
            forgetContactsWithFixture(fixture);
        }
        // From here on the pointer is only a value to match objects by; they hold it until the
        // loop below sets it to null.
        world->DestroyBody(body);
        // Every object on the body, not only the one its user data names: two objects can share
        // a body ("obj=Rusher,obj=Tolmoblocker"), and none may keep the destroyed body.
        std::vector<engine::RefPtr<TQB2Node>> unlinked = registry.removeAllOfBody(body);
        if (owner && std::find(unlinked.begin(), unlinked.end(), owner) == unlinked.end()) {
            unlinked.push_back(owner);
        }
        for (const engine::RefPtr<TQB2Node>& node : unlinked) {
            // The source is a plain pointer, so it is cleared before the last reference can go.
            // Activation then measures from the world origin until a new source is set.
            if (activationSource == node.get()) {
                activationSource = nullptr;
            }
            node->setB2Body(nullptr);
            node->removeFromParentAndCleanup(true);
        }
    }
    // Emptied only after the whole pass, since the duplicate check needs the earlier entries.
    pendingRemovals.clear();
}

float TQB2GameNode::activationDistance(const TQB2Node* node, const b2Vec2& source) {
    const b2Body* body = node->getB2Body();
    b2Vec2 from = body->GetPosition();
    if (node->getActivationMode() == TQB2Node::kActivationFromCorner) {
        const b2Fixture* first = body->GetFixtureList();
        if (first != nullptr && first->GetType() == b2Shape::e_polygon) {
            const auto* polygon = static_cast<const b2PolygonShape*>(first->GetShape());
            // Half-extents of the reader's box: vertex 1 is (w/2, -h/2), vertex 2 (w/2, h/2).
            const float halfWidth = polygon->m_vertices[2].x;
            const float halfHeight = -polygon->m_vertices[1].y;
            // Moves from the centre to the corner on the source's side. For a body at (10, 5) with
            // half-extents 2 and 1 and a source at (4, 0), the corner is (8, 4), so the distance
            // is about 5.7 instead of 7.8.
            from.x += source.x < from.x ? -halfWidth : halfWidth;
            from.y += source.y < from.y ? -halfHeight : halfHeight;
        }
    }
    return distanceBetween(from, source);
}

void TQB2GameNode::activate(TQB2Node* node) {
    node->setActive(true);
    node->setVisible(true);
    b2Body* body = node->getB2Body();
    // Box2D puts resting bodies to sleep and stops simulating them; an active object is kept out
    // of that.
    body->SetSleepingAllowed(false);
    body->SetAwake(true);
    node->setContactsReportMode(node->getLastContactsReportMode());
    node->scheduleUpdateWithPriority(100);
}

void TQB2GameNode::activateAndFollow() {
    // Without a source, or with one that has no body, this is (0, 0), and objects are then
    // activated around the world origin.
    const b2Vec2 source = getActivationSourceBodyPosition();
    const std::vector<engine::RefPtr<TQB2Node>>& nodes = registry.getNodes();
    for (size_t i = 0; i < nodes.size(); ++i) {
        TQB2Node* node = nodes[i].get();
        const b2Body* body = node->getB2Body();
        if (body == nullptr) {
            continue;
        }
        if (node->needsUpdate()) {
            const float distance = activationDistance(node, source);
            const float radius = node->getActivationRadius();
            // Both radius tests are strict, so an object exactly at its radius keeps its present
            // state. One that goes inactive skips the sprite update below.
            if (node->isActive() && radius < distance) {
                node->setInactive();
                continue;
            }
            if (!node->isActive() && radius > distance) {
                activate(node);
            }
        }
        // Tested after activation, so an object woken in this frame has its sprite placed in the
        // same frame. The mode is a bit mask, of which only this bit matters here.
        if (node->isActive() && (node->getSpriteUpdateMode() & TQB2Node::kSpriteFollowsBody)) {
            const b2Vec2& position = body->GetPosition();
            // With 40 points to the metre, a body at (2, 3) puts its sprite at (80, 120).
            node->setPosition(position.x * TQB2Node::kPointsPerMetre,
                              position.y * TQB2Node::kPointsPerMetre);
            if (node->isRotationManagedByB2()) {
                // Box2D angles are radians growing counter-clockwise, while the sprite's rotation
                // takes degrees of the opposite sign: a quarter turn of pi/2 becomes -90.
                node->setRotation(-body->GetAngle() * TQB2Node::kDegreesPerRadian);
            }
        }
    }
}

void TQB2GameNode::reportGameStateToObjects() {
    const uint32_t state = getGameState();
    const std::vector<engine::RefPtr<TQB2Node>>& nodes = registry.getNodes();
    for (size_t i = 0; i < nodes.size(); ++i) {
        TQB2Node* node = nodes[i].get();
        const uint16_t mode = node->getGameStatesReportMode();
        // Mode 3 passes on every state, even one in neither mask. Modes 1 and 2 need a shared bit
        // with their mask, and any other mode, such as 0, reports nothing.
        const bool reported = mode == kReportAllStates ||
                              (mode == kReportRunningStates && (state & kTQGKGameStatesRunning)) ||
                              (mode == kReportStoppedStates && (state & kTQGKGameStatesStopped));
        if (reported) {
            node->reportGameState(state);
        }
    }
}

std::string TQB2GameNode::levelProblemMessage() const {
    const bool missing = loadError == kNoSuchFileReason;
    const uint16_t line = missing ? kMissingLevelLine : kDamagedLevelLine;
    std::string text = TQTextManager::sharedManager()->getLine(line);
    // The text manager answers an absent line with a marker text, which is replaced here so that
    // the player does not see it.
    if (text == TQTextManager::kMissingLineText) {
        text = missing ? kMissingLevelMessage : kDamagedLevelMessage;
    }
    // The reason goes in as text: a "%" in a translation or in the reason is never a format.
    const size_t slot = text.find("%s");
    if (slot != std::string::npos) {
        // Only the first "%s" is filled, and a text without one stays as it is. The "?" covers an
        // empty registry with no recorded error, for example when no level was ever loaded.
        text.replace(slot, 2, loadError.empty() ? std::string("?") : loadError);
    }
    return text;
}

void TQB2GameNode::onEnterTransitionDidFinish() {
    // The test is on the registry, not on loadError, so entering the scene without any load also
    // brings up the message. The base class is called in either case.
    if (registry.empty()) {
        TQGKGameManager::sharedManager()->showDialogBox(levelProblemMessage(),
                                                        kMissingLevelMessageDelay);
    }
    TQGKGameNode::onEnterTransitionDidFinish();
}

// --- Touches ------------------------------------------------------------------------------------

b2Vec2 TQB2GameNode::touchToWorldPoint(const engine::Touch* touch) const {
    const engine::Vec2 local = convertTouchToNodeSpace(touch);
    // The inverse of the sprite placement in activateAndFollow: a touch at (80, 120) in the layer
    // becomes (2, 3) metres.
    return b2Vec2(local.x / TQB2Node::kPointsPerMetre, local.y / TQB2Node::kPointsPerMetre);
}

void TQB2GameNode::touchesBegan(const std::vector<engine::Touch*>& touches) {
    // Only the first touch of the event is used; further fingers are ignored here and in the two
    // handlers below.
    if (!touches.empty() && touches.front() != nullptr) {
        mouseDown(touchToWorldPoint(touches.front()));
    }
}

void TQB2GameNode::touchesMoved(const std::vector<engine::Touch*>& touches) {
    if (!touches.empty() && touches.front() != nullptr) {
        mouseMove(touchToWorldPoint(touches.front()));
    }
}

void TQB2GameNode::touchesEnded(const std::vector<engine::Touch*>& touches) {
    if (!touches.empty() && touches.front() != nullptr) {
        mouseUp(touchToWorldPoint(touches.front()));
    }
}

void TQB2GameNode::touchesCancelled(const std::vector<engine::Touch*>& touches) {
    touchesEnded(touches);
}

void TQB2GameNode::mouseDown(const b2Vec2& point) {
    if (prjMouseDown(point)) {
        return;
    }
    // The kit's drag support takes no body: dragging is the project's, in its hooks.
    getDynamicFixtureAtPoint(point);
}

void TQB2GameNode::mouseMove(const b2Vec2& point) {
    prjMouseMove(point);
}

void TQB2GameNode::mouseUp(const b2Vec2& point) {
    prjMouseUp(point);
}

b2Fixture* TQB2GameNode::getDynamicFixtureAtPoint(const b2Vec2& point) const {
    // A point with a NaN or infinite coordinate would make a meaningless search box, so it counts
    // as finding nothing.
    if (!world || !point.IsValid()) {
        return nullptr;
    }
    b2AABB box;
    box.lowerBound = point - b2Vec2(kTouchQueryHalfExtent, kTouchQueryHalfExtent);
    box.upperBound = point + b2Vec2(kTouchQueryHalfExtent, kTouchQueryHalfExtent);
    TQB2QueryCallback callback(point);
    // The box query compares bounding boxes, so it can report fixtures that merely lie near the
    // point; the callback was given the exact point to choose among them.
    world->QueryAABB(&callback, box);
    return callback.getFixture();
}

// --- Debug drawing ------------------------------------------------------------------------------

void TQB2GameNode::setDebugDrawNode(engine::Node* node) {
    // Setting the same node again must change nothing: going on would detach it with cleanup and
    // then add it back.
    if (node == debugDrawNode.get()) {
        return;
    }
    if (debugDrawNode) {
        // The old node leaves the scene before the assignment below drops this layer's reference
        // to it.
        debugDrawNode->removeFromParentAndCleanup(true);
    }
    debugDrawNode = node;
    if (debugDrawNode) {
        addChild(debugDrawNode.get(), kDebugDrawZOrder);
    }
}
