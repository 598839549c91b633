/*
 * Narrows Box2D's four contact callbacks to the game objects that asked for them. Each callback
 * passes its report bit and a small lambda to one shared helper, which finds the two bodies'
 * objects through their user data, tests the bit and calls the lambda for A, then for B.
 */
#include "TQGameKit/physics/TQB2ContactListener.h"

#include <box2d/b2_body.h>
#include <box2d/b2_contact.h>
#include <box2d/b2_fixture.h>

#include "TQGameKit/physics/TQB2Node.h"

namespace {

// Calls `handler(node)` for the objects of bodies A and B that report `bit`, A first.
template <typename Handler>
void forEachReportingNode(b2Contact* contact, unsigned bit, Handler&& handler) {
    // Both objects are looked up before either handler runs; a body without an object gives null
    // and is skipped.
    TQB2Node* nodeA = TQB2ContactListener::nodeOfBody(contact->GetFixtureA()->GetBody());
    TQB2Node* nodeB = TQB2ContactListener::nodeOfBody(contact->GetFixtureB()->GetBody());
    if (nodeA != nullptr && (nodeA->getContactsReportMode() & bit) != 0) {
        handler(nodeA);
    }
    // B's mode is read only after A's handler has run, so a change made there already counts for
    // this event.
    if (nodeB != nullptr && (nodeB->getContactsReportMode() & bit) != 0) {
        handler(nodeB);
    }
}

}  // namespace

TQB2Node* TQB2ContactListener::nodeOfBody(const b2Body* body) {
    if (body == nullptr) {
        return nullptr;
    }
    // Box2D 2.4 offers the user data through a non-const accessor only; it is read here.
    return reinterpret_cast<TQB2Node*>(const_cast<b2Body*>(body)->GetUserData().pointer);
}

void TQB2ContactListener::BeginContact(b2Contact* contact) {
    forEachReportingNode(contact, kReportBegin,
                         [contact](TQB2Node* node) { node->beginContact(contact); });
}

void TQB2ContactListener::EndContact(b2Contact* contact) {
    forEachReportingNode(contact, kReportEnd,
                         [contact](TQB2Node* node) { node->endContact(contact); });
}

void TQB2ContactListener::PreSolve(b2Contact* contact, const b2Manifold* /*oldManifold*/) {
    forEachReportingNode(contact, kReportPreSolve,
                         [contact](TQB2Node* node) { node->preSolveContact(contact); });
}

void TQB2ContactListener::PostSolve(b2Contact* contact, const b2ContactImpulse* impulse) {
    forEachReportingNode(contact, kReportPostSolve, [contact, impulse](TQB2Node* node) {
        node->postSolveContact(contact, impulse);
    });
}
