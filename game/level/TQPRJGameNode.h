#pragma once

#include <cstdint>

#include "TQGameKit/physics/TQB2GameNode.h"

class Door;

namespace engine {
class Scene;
}

// The game's level scene layer: the kit's physics game layer with this game's rules on top. It
// keeps the level's door and the chicken counters that the door and the chickens update, and
// ends the level when the door closes with every chicken saved or when every chicken is lost.
class TQPRJGameNode : public TQB2GameNode {
  public:
    // Design aspect ratio (480 x 320); wider screens shift the layer to the right.
    static constexpr float kDesignAspectRatio = 1.5f;

    // The level scene: a new scene holding a new level layer with the back key enabled, shifted
    // on wide screens. Null when the layer cannot be made. The level is loaded afterwards by the
    // game manager (loadWorldWithFileName).
    static engine::Scene* scene();
    static TQPRJGameNode* create();

    // --- Door -------------------------------------------------------------------------------
    // The level's door registers itself when it is created; not owned (the registry holds it).
    void setDoor(Door* value) { door = value; }
    Door* getDoor() const { return door; }
    // The door has finished closing: the level is won when every chicken has been saved.
    void closeDoor();

    // --- Chicken counters -------------------------------------------------------------------
    // A chicken went through the door.
    void increaseSavedChickensCount(uint16_t count);
    // A chicken died; the level is lost when that was the last one.
    void increaseLostChickensCount(uint16_t count);
    // Chickens (objects of type 4) present when the level was loaded.
    uint16_t getChickensCount() const { return chickensCount; }
    uint16_t getSavedChickensCount() const { return savedChickensCount; }
    uint16_t getLostChickensCount() const { return lostChickensCount; }

    // --- Puzzle pieces ----------------------------------------------------------------------
    // The hero collected a piece of the level's puzzle.
    void increasePuzzleCount() { puzzleCount = static_cast<uint16_t>(puzzleCount + 1); }
    // Pieces collected so far.
    uint16_t getPuzzleCount() const { return puzzleCount; }

    // Once the level file has been read: the counters start from zero and the chickens are
    // counted.
    void prjLoadedWorldLogic() override;

  protected:
    TQPRJGameNode() = default;
    ~TQPRJGameNode() override;

  private:
    uint16_t chickensCount = 0;
    uint16_t savedChickensCount = 0;
    uint16_t lostChickensCount = 0;
    Door* door = nullptr;
    uint16_t puzzleCount = 0;
};
