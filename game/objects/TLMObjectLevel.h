#pragma once

#include <cstdint>

class Door;
class TQB2GameNode;

namespace engine {
class Sprite;
}  // namespace engine

// What the game's objects ask of the level they are in: the door that ends it, the counters of
// chickens and puzzle pieces they move, its style, and the hero's selection ring that the level's
// HUD keeps. The level scene (TQPRJGameNode) implements it, so that the objects do not include
// the level, which includes them.
class TLMObjectLevel {
  public:
    // The level an object's game node is; null for a game node that is not a level (a bare kit
    // layer in tests or in the level tool) and once the level's own destruction has begun.
    static TLMObjectLevel* of(TQB2GameNode* gameNode);
    static const TLMObjectLevel* of(const TQB2GameNode* gameNode);

    // The level's door registers itself when it is created; not owned.
    virtual void setDoor(Door* value) = 0;
    virtual Door* getDoor() const = 0;
    // The door has finished closing: the level decides whether it is won or lost.
    virtual void closeDoor() = 0;

    // A chicken went through the door / died.
    virtual void increaseSavedChickensCount(uint16_t count) = 0;
    virtual void increaseLostChickensCount(uint16_t count) = 0;
    // A puzzle piece was collected; the count so far sets the pitch of its chime.
    virtual void increasePuzzleCount() = 0;
    virtual uint16_t getPuzzleCount() const = 0;

    // The level's "style": which ground textures it uses.
    virtual int16_t getStyle() const = 0;

    // The hero's selection ring, kept by the level's HUD so that one ring serves every hero;
    // null before the first hero made it (or without a HUD), and then setting it does nothing.
    virtual engine::Sprite* getHeroSelectionRing() const = 0;
    virtual void setHeroSelectionRing(engine::Sprite* ring) = 0;

  protected:
    // Never deleted through this interface: the level is a node, released by its parent.
    ~TLMObjectLevel() = default;
};
