/*
 * Ties a sprite-based game object to a Box2D body that the world owns, and wraps the body
 * operations game code needs. Initialisation stores the object in the body's user data, copies the
 * body's place and angle to the sprite and caches a size from its first fixture. Contact callbacks
 * fill and free a fixed set of records, each holding the other side's fixture, and a counter
 * follows the records in use. Operations that replace fixtures or change density refuse to run
 * while the world is locked, and removal is handed to the game node, which destroys the body after
 * the next step.
 */
#include "TQGameKit/physics/TQB2Node.h"

#include <box2d/b2_body.h>
#include <box2d/b2_circle_shape.h>
#include <box2d/b2_contact.h>
#include <box2d/b2_edge_shape.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_polygon_shape.h>
#include <box2d/b2_world.h>

#include <cmath>

#include "TQGameKit/physics/TQB2ContactListener.h"
#include "TQGameKit/physics/TQB2GameNode.h"
#include "engine/director/Director.h"

namespace {

// Default cut of addSoftCornersToRect, metres.
constexpr float kDefaultSoftCorner = 0.2f;
// Far end of the stand-in edge of destroyAllFixturesFromBodyAndReplaceWithPoint, metres.
constexpr float kPointEdgeLength = 0.01f;

// Strictly convex and counter-clockwise, with no two neighbours closer than Box2D welds points:
// what b2PolygonShape::Set keeps exactly as given (up to where it starts).
bool isProperConvexPolygon(const b2Vec2* vertices, int count) {
    if (count < 3 || count > b2_maxPolygonVertices) {
        return false;
    }
    for (int i = 0; i < count; ++i) {
        const b2Vec2& a = vertices[i];
        const b2Vec2& b = vertices[(i + 1) % count];
        const b2Vec2& c = vertices[(i + 2) % count];
        // Neighbours this close would be welded into one point, leaving fewer vertices than were
        // given.
        if (!a.IsValid() || b2DistanceSquared(a, b) <= b2_linearSlop * b2_linearSlop) {
            return false;
        }
        // The outline must turn left at each vertex. Going (-1,1), (-1,-1), (1,-1) gives edges
        // (0,-2) and (2,0), whose cross product is 4. Three points in line give 0 and a clockwise
        // turn a negative value, so both are refused.
        if (b2Cross(b - a, c - b) <= b2_epsilon) {
            return false;
        }
    }
    return true;
}

}  // namespace

TQB2Node* TQB2Node::createWithBody(b2Body* body, TQB2GameNode* gameNode) {
    return createAutoreleased(new TQB2Node(),
                              [&](TQB2Node* node) { return node->initWithBody(body, gameNode); });
}

TQB2Node::~TQB2Node() {
    // The body is read here, so it must still exist or the pointer be null. The user data is
    // cleared only if it still names this object, because another object may have been put on the
    // same body since.
    if (body != nullptr && reinterpret_cast<TQB2Node*>(body->GetUserData().pointer) == this) {
        body->GetUserData().pointer = 0;
    }
}

bool TQB2Node::initWithBody(b2Body* newBody, TQB2GameNode* newGameNode) {
    if (newBody == nullptr || !TQPRJAnimatedSprite::init()) {
        return false;
    }
    gameNode = newGameNode;
    frameCounter = 0;
    objectType = 0;
    active = false;

    // Objects a little beyond the screen's width (in points) from the source are active.
    const float winWidth = engine::Director::getInstance()->getWinSize().width;
    // One metre more than the window's width: 480 points give (480 + 40) / 40 = 13 metres.
    activationRadius = (winWidth + kPointsPerMetre) / kPointsPerMetre;
    activationMode = kActivationFromOrigin;
    updateNeeded = false;
    gameStatesReportMode = 0;

    body = newBody;
    world = body->GetWorld();
    body->GetUserData().pointer = reinterpret_cast<uintptr_t>(this);

    // Box2D puts new fixtures at the head of the list, so on a body with several this is the one
    // added last.
    const b2Fixture* first = body->GetFixtureList();
    shapeKind = first != nullptr ? static_cast<uint16_t>(first->GetType()) : kShapeCircle;
    if (first != nullptr && (shapeKind == kShapeCircle || shapeKind == kShapePolygon)) {
        calculB2Size();
    }
    sizeComputed = 1;

    setB2GravityScale(1.0f);
    setRotationManagedByB2(false);
    const float angle = body->GetAngle();
    if (angle != 0.0f) {
        // Box2D angles are counter-clockwise radians, while the sprite's rotation is in clockwise
        // degrees, hence the sign: a quarter turn left becomes -90.
        setRotation(-angle * kDegreesPerRadian);
    }
    lastContactsReportMode = 0;
    contactsReportMode = 0;
    spriteUpdateMode = 0;
    // Reaches only the fixtures the body has now; one created later starts with the filter of its
    // own definition.
    setB2FilterDataWithCategoryBits(kDefaultCategoryBits, kDefaultMaskBits);

    gfxPreferredParent = kGfxParentContainer;
    setVisible(false);
    const b2Vec2& position = body->GetPosition();
    // A body at (2, 1.5) metres puts the sprite at (80, 60) points.
    setPosition(position.x * kPointsPerMetre, position.y * kPointsPerMetre);
    return true;
}

void TQB2Node::setParameters(const engine::ValueMap& /*parameters*/) {}

// Box2D locks the world during a step, contact callbacks included, and fixtures or body types must
// not change then. Callers get false and have to try again after the step.
bool TQB2Node::canChangeBody() const {
    return body != nullptr && !body->GetWorld()->IsLocked();
}

bool TQB2Node::isGameRunning() const {
    return gameNode != nullptr && (gameNode->getGameState() & kTQGKGameStatesRunning) != 0;
}

// --- Body operations ----------------------------------------------------------------------------

bool TQB2Node::setB2GravityScale(float scale) {
    // An infinite or NaN scale would spread into the body's velocity, so it is refused and the
    // previous scale stays.
    if (body == nullptr || !std::isfinite(scale)) {
        return false;
    }
    gravityScale = scale;
    body->SetGravityScale(scale);
    return true;
}

float TQB2Node::getB2Width() {
    // Width and height are computed together, so either getter fills both. While sizeComputed is 1
    // the cached size is returned, even if the fixtures have changed since.
    if (sizeComputed != 1) {
        calculB2Size();
        sizeComputed = 1;
    }
    return width;
}

float TQB2Node::getB2Height() {
    if (sizeComputed != 1) {
        calculB2Size();
        sizeComputed = 1;
    }
    return height;
}

float TQB2Node::getB2Density() const {
    if (body == nullptr || body->GetFixtureList() == nullptr) {
        return 0.0f;
    }
    return body->GetFixtureList()->GetDensity();
}

// Density also selects the body type: 0 makes the body static, and a positive value turns a static
// body dynamic but leaves a kinematic one as it is. Only the first fixture's density is set.
bool TQB2Node::setB2Density(float density) {
    if (!canChangeBody() || !std::isfinite(density) || density < 0.0f) {
        return false;
    }
    if (density != 0.0f && body->GetType() == b2_staticBody) {
        body->SetType(b2_dynamicBody);
    }
    if (b2Fixture* first = body->GetFixtureList()) {
        first->SetDensity(density);
    }
    if (density == 0.0f) {
        body->SetType(b2_staticBody);
    }
    // SetDensity does not touch the body's mass, which has to be recomputed from the fixtures.
    body->ResetMassData();
    return true;
}

void TQB2Node::setRotationManagedByB2(bool managed) {
    rotationManagedByB2 = managed;
    if (body != nullptr && !body->GetWorld()->IsLocked()) {
        body->SetFixedRotation(!managed);
    }
}

bool TQB2Node::destroyAllFixturesFromBody() {
    if (!canChangeBody()) {
        return false;
    }
    // Destroying a fixture unlinks it, so the head is fetched again each time until the list is
    // empty.
    while (b2Fixture* fixture = body->GetFixtureList()) {
        if (gameNode != nullptr) {
            // Contact records hold plain fixture pointers, so they are freed while the fixture
            // still exists. An end-of-contact call raised by the destruction then finds no
            // matching record and does not lower the count twice.
            gameNode->forgetContactsWithFixture(fixture);
        }
        body->DestroyFixture(fixture);
    }
    return true;
}

bool TQB2Node::destroyAllFixturesFromBodyAndReplaceWithPoint() {
    if (!destroyAllFixturesFromBody()) {
        return false;
    }
    // An edge has no area and so adds no mass, yet the body keeps a fixture that can touch others.
    b2EdgeShape edge;
    edge.SetTwoSided(b2Vec2(0.0f, 0.0f), b2Vec2(kPointEdgeLength, kPointEdgeLength));
    b2FixtureDef definition;
    definition.shape = &edge;
    body->CreateFixture(&definition);
    return true;
}

bool TQB2Node::setB2FilterDataWithCategoryBits(uint16_t categoryBits, uint16_t maskBits) {
    if (body == nullptr) {
        return false;
    }
    b2Filter filter;
    filter.categoryBits = categoryBits;
    filter.maskBits = maskBits;
    filter.groupIndex = 0;
    for (b2Fixture* fixture = body->GetFixtureList(); fixture != nullptr;
         fixture = fixture->GetNext()) {
        fixture->SetFilterData(filter);
    }
    return true;
}

bool TQB2Node::addSoftCornersToRect() {
    return addSoftCornersToRectWithCount(4, kDefaultSoftCorner, kDefaultSoftCorner, false);
}

bool TQB2Node::addSoftCornersToRectWithCount(int count, float dx, float dy, bool /*flag*/) {
    // Checking the lock here guarantees that the old fixtures can be destroyed further down, once
    // the new shape is ready.
    if ((count != 2 && count != 4) || !canChangeBody()) {
        return false;
    }
    const float a = getB2Width() / 2.0f;
    const float b = getB2Height() / 2.0f;
    b2Vec2 vertices[8];
    int n = 0;
    // Two corners means the lower two. For a 4 by 2 rectangle cut by 0.2 the outline starts (-2,
    // 1), (-2, -0.8), (-1.8, -1).
    if (count == 2) {
        vertices[n++].Set(-a, b);
        vertices[n++].Set(-a, -(b - dy));
        vertices[n++].Set(-(a - dx), -b);
        vertices[n++].Set(a - dx, -b);
        vertices[n++].Set(a, -(b - dy));
        vertices[n++].Set(a, b);
    } else {
        vertices[n++].Set(-a, b - dy);
        vertices[n++].Set(-a, -(b - dy));
        vertices[n++].Set(-(a - dx), -b);
        vertices[n++].Set(a - dx, -b);
        vertices[n++].Set(a, -(b - dy));
        vertices[n++].Set(a, b - dy);
        vertices[n++].Set(a - dx, b);
        vertices[n++].Set(-(a - dx), b);
    }
    // Checked before anything is destroyed, so a cut that does not fit leaves the body unchanged.
    // With four corners cut by 0.2, a height of 0.4 makes the first two points coincide and is
    // refused.
    if (!isProperConvexPolygon(vertices, n)) {
        return false;
    }

    b2PolygonShape polygon;
    polygon.Set(vertices, n);
    if (polygon.m_count != n) {
        return false;
    }
    // Set() keeps the points but starts the outline at its rightmost lowest one; turn it back so
    // that vertex 0 is the first one given (normals turn with their edges).
    int start = 0;
    // Exact comparison works because Set copies the coordinates without computing new ones.
    while (start < n && !(polygon.m_vertices[start] == vertices[0])) {
        ++start;
    }
    if (start == n) {
        return false;
    }
    b2Vec2 turnedVertices[8];
    b2Vec2 turnedNormals[8];
    for (int i = 0; i < n; ++i) {
        turnedVertices[i] = polygon.m_vertices[(start + i) % n];
        turnedNormals[i] = polygon.m_normals[(start + i) % n];
    }
    for (int i = 0; i < n; ++i) {
        polygon.m_vertices[i] = turnedVertices[i];
        polygon.m_normals[i] = turnedNormals[i];
    }

    // The cached size is not reset, so once computed it remains that of the uncut rectangle.
    // Reading it from the cut outline would take the wrong corners.
    destroyAllFixturesFromBody();
    b2FixtureDef definition;
    definition.shape = &polygon;
    body->CreateFixture(&definition);
    return true;
}

void TQB2Node::calculB2Size() {
    width = 0.0f;
    height = 0.0f;
    const b2Fixture* first = body != nullptr ? body->GetFixtureList() : nullptr;
    if (first == nullptr) {
        return;
    }
    const b2Shape* shape = first->GetShape();
    if (shape->GetType() == b2Shape::e_circle) {
        width = height = shape->m_radius;
    } else if (shape->GetType() == b2Shape::e_polygon) {
        const auto* polygon = static_cast<const b2PolygonShape*>(shape);
        if (polygon->m_count >= 3) {
            // Relies on vertex order: the shape is a rectangle centred on the body, vertex 1 lies
            // on its bottom side and vertex 2 on its right side. With (-2, 1), (-2, -1), (2, -1),
            // (2, 1) the height is 2 and the width 4.
            height = -2.0f * polygon->m_vertices[1].y;
            width = 2.0f * polygon->m_vertices[2].x;
        }
    }
}

void TQB2Node::deleteB2Node() {
    active = false;
    updateNeeded = false;
    if (gameNode != nullptr && body != nullptr) {
        // The body is only marked here, so this can be called from a contact callback while the
        // world is locked.
        gameNode->removeB2Body(body);
    }
}

// Puts the object to rest without removing it: the body and its fixtures stay in the world, asleep
// until something wakes them. Unscheduling the update also stops the frame counter.
void TQB2Node::setInactive() {
    active = false;
    setVisible(false);
    if (body != nullptr) {
        body->SetLinearVelocity(b2Vec2(0.0f, 0.0f));
        body->SetSleepingAllowed(true);
        body->SetAwake(false);
    }
    contactsReportMode = 0;
    unscheduleUpdate();
}

// --- Contacts -----------------------------------------------------------------------------------

void TQB2Node::beginContact(b2Contact* contact) {
    b2Fixture* fixtureA = contact->GetFixtureA();
    b2Fixture* fixtureB = contact->GetFixtureB();
    const TQB2Node* nodeA = TQB2ContactListener::nodeOfBody(fixtureA->GetBody());
    const TQB2Node* nodeB = TQB2ContactListener::nodeOfBody(fixtureB->GetBody());
    // If either side has the unrecorded type, neither object keeps a record of the contact.
    if ((nodeA != nullptr && nodeA->objectType == kUnrecordedObjectType) ||
        (nodeB != nullptr && nodeB->objectType == kUnrecordedObjectType)) {
        return;
    }
    BNContactPoint* record = nullptr;
    for (BNContactPoint& candidate : contactPoints) {
        if (candidate.fixture == nullptr) {
            record = &candidate;
            break;
        }
    }
    if (record == nullptr) {
        // Every record is in use: the contact goes unrecorded.
        return;
    }
    const bool thisIsA = fixtureA->GetBody() == body;
    // A sensor's manifold has no points, and Box2D then leaves the normal unset.
    b2WorldManifold manifold;
    // Gives contacts without points a defined normal of (0, 0).
    manifold.normal.SetZero();
    if (contact->GetManifold()->pointCount > 0) {
        contact->GetWorldManifold(&manifold);
    }
    // Box2D's normal points from A to B.
    record->fixture = thisIsA ? fixtureB : fixtureA;
    // The stored normal points from the other body towards this one. For an object standing on the
    // ground as A, Box2D gives (0, -1) and the record holds (0, 1).
    record->normal = thisIsA ? -manifold.normal : manifold.normal;
    record->point.SetZero();
    ++contactsCount;
}

void TQB2Node::endContact(b2Contact* contact) {
    const b2Fixture* other =
        contact->GetFixtureA()->GetBody() == body ? contact->GetFixtureB() : contact->GetFixtureA();
    for (BNContactPoint& record : contactPoints) {
        // Frees one record per ended contact. If two fixtures of this body touch the same other
        // fixture there are two equal records, and each end frees one. A contact that went
        // unrecorded finds no match and leaves the count alone.
        if (record.fixture == other) {
            record.fixture = nullptr;
            --contactsCount;
            return;
        }
    }
}

void TQB2Node::preSolveContact(b2Contact* /*contact*/) {}

void TQB2Node::postSolveContact(b2Contact* /*contact*/, const b2ContactImpulse* /*impulse*/) {}

void TQB2Node::forgetContactsWithFixture(const b2Fixture* fixture) {
    if (fixture == nullptr || contactsCount == 0) {
        return;
    }
    // Goes through the whole set, since several records may name the same fixture.
    for (BNContactPoint& record : contactPoints) {
        if (record.fixture == fixture) {
            record.fixture = nullptr;
            --contactsCount;
        }
    }
}

void TQB2Node::update(float /*dt*/) {
    // The counter stands still while the game is not running, so it counts played frames and not
    // elapsed time.
    if (isGameRunning()) {
        ++frameCounter;
    }
}
