/*
 * Lends a Box2D debug drawer to a world for the length of one draw call and submits the result.
 * One flag shared by the whole process switches these nodes on or off. Attaching reuses the node
 * already in the game layer's slot or creates one and puts it there.
 */
#include "TQGameKit/physics/TQB2DebugDrawNode.h"

#include <box2d/b2_world.h>

#include "TQGameKit/application/TQGKGameManager.h"
#include "TQGameKit/physics/TQB2GameNode.h"

namespace {
bool debugDrawEnabled = false;
}

TQB2DebugDrawNode* TQB2DebugDrawNode::create(b2World* world, float pointsPerMetre) {
    return engine::createAutoreleased(new TQB2DebugDrawNode(pointsPerMetre),
                                      [&](TQB2DebugDrawNode* node) {
                                          node->world = world;
                                          return node->init();
                                      });
}

TQB2DebugDrawNode* TQB2DebugDrawNode::attachTo(TQB2GameNode* gameNode) {
    if (!gameNode) {
        return nullptr;
    }
    // The slot can hold a node of another class; the cast then gives null and setDebugDrawNode
    // below replaces that node.
    if (auto* present = dynamic_cast<TQB2DebugDrawNode*>(gameNode->getDebugDrawNode())) {
        present->setWorld(gameNode->getB2World());
        return present;
    }
    TQB2DebugDrawNode* node = create(gameNode->getB2World());
    gameNode->setDebugDrawNode(node);
    return node;
}

TQB2DebugDrawNode* TQB2DebugDrawNode::attachToCurrentGameNode() {
    TQGKGameNode* current = TQGKGameManager::sharedManager()->getCurrentGameNode();
    // A current layer that is missing or not a physics one becomes null in the cast, and attachTo
    // answers null with null.
    return attachTo(dynamic_cast<TQB2GameNode*>(current));
}

bool TQB2DebugDrawNode::isDebugDrawEnabled() {
    return debugDrawEnabled;
}

void TQB2DebugDrawNode::setDebugDrawEnabled(bool enabled) {
    debugDrawEnabled = enabled;
}

void TQB2DebugDrawNode::draw(engine::Renderer& renderer,
                             const engine::AffineTransform& nodeToWorld) {
    if (!debugDrawEnabled || !world) {
        return;
    }
    debugDraw.SetFlags(flags);
    debugDraw.begin(nodeToWorld);
    // The world keeps one debug drawer; it is ours only for the length of this call.
    world->SetDebugDraw(&debugDraw);
    world->DebugDraw();
    world->SetDebugDraw(nullptr);
    debugDraw.end(renderer);
}
