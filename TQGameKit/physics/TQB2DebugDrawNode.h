#pragma once

#include <cstdint>

#include "TQGameKit/physics/TQB2DebugDraw.h"
#include "engine/scene/Node.h"

class b2World;
class TQB2GameNode;

// A node that draws a Box2D world's shapes (and joints) through the renderer, 40 points per
// metre, for looking at the physics under the sprites. It belongs to the layer whose space is
// the world's (metres times 40 = the layer's points), above the sprites: the physics game
// layer's debug-draw slot. The world is not owned.
//
// All such nodes draw only while debug drawing is switched on (the desktop's F3 key, the
// headless --debug-draw option); off, they cost nothing. The game never creates one itself.
class TQB2DebugDrawNode : public engine::Node {
  public:
    static TQB2DebugDrawNode* create(b2World* world,
                                     float pointsPerMetre = TQB2DebugDraw::kDefaultPointsPerMetre);
    // Puts a node for the game layer's world into its debug-draw slot, or points the one
    // already there at the layer's current world; returns it (held by the layer).
    static TQB2DebugDrawNode* attachTo(TQB2GameNode* gameNode);
    // The same for the game manager's current game layer, if it is a physics one. Hosts call it
    // once a frame while debug drawing is on, so each new level gets its node.
    static TQB2DebugDrawNode* attachToCurrentGameNode();

    static bool isDebugDrawEnabled();
    static void setDebugDrawEnabled(bool enabled);

    b2World* getWorld() const { return world; }
    // Null stops the drawing (the world is about to be destroyed).
    void setWorld(b2World* value) { world = value; }
    // Box2D's b2Draw flags; shapes and joints by default.
    uint32_t getFlags() const { return flags; }
    void setFlags(uint32_t value) { flags = value; }
    const TQB2DebugDraw& getDebugDraw() const { return debugDraw; }

    void draw(engine::Renderer& renderer, const engine::AffineTransform& nodeToWorld) override;

  protected:
    explicit TQB2DebugDrawNode(float pointsPerMetre) : debugDraw(pointsPerMetre) {}

  private:
    b2World* world = nullptr;
    uint32_t flags = b2Draw::e_shapeBit | b2Draw::e_jointBit;
    TQB2DebugDraw debugDraw;
};
