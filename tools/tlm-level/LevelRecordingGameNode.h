#pragma once

#include <map>
#include <set>
#include <string>

#include "game/level/TQPRJGameNode.h"
#include "tools/tlm-level/LevelRecord.h"
#include "tools/tlm-level/LevelRecordingDelegate.h"

// The game's level scene, keeping on the side what the level reader reported to it and which
// object each body's game data made, with its parameters, so that the level tool can show a level
// exactly as the game builds it.
class LevelRecordingGameNode : public TQPRJGameNode {
  public:
    static LevelRecordingGameNode* create();

    void svgPhysicsCallbackWithBody(b2Body* body, const std::string& gameData) override;
    void svgGfxCallbackWithSprite(engine::Sprite* sprite, const std::string& name) override;
    void svgSetGlobalParameters(const engine::ValueMap& parameters) override;

    // Fills `record` with the bodies of this scene's world in creation order, their objects and
    // the sprites.
    void fill(LevelRecord& record);

  protected:
    LevelRecordingGameNode() = default;

  private:
    struct MadeObject {
        std::string name;
        std::optional<LevelRecord::Texts> parameters;
    };

    // What the reader reported, as a raw read keeps it.
    LevelRecordingDelegate reported;
    // By object, as the game data made them.
    std::map<const TQB2Node*, MadeObject> madeObjects;
    // Sprites the scene put nowhere.
    std::set<const engine::Sprite*> unplacedSprites;
};
