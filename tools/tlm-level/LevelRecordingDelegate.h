#pragma once

#include <map>
#include <string>

#include "TQGameKit/physics/TQB2SVGParserDelegateProtocol.h"
#include "tools/tlm-level/LevelRecord.h"

// The level reader's delegate for a raw read: it keeps what the reader reports (the settings,
// the game data of each body, the sprites) without making any object. The game scene of the
// level tool keeps what the reader reports to it in one of these too.
class LevelRecordingDelegate : public TQB2SVGParserDelegateProtocol {
  public:
    void svgPhysicsCallbackWithBody(b2Body* body, const std::string& gameData) override;
    void svgGfxCallbackWithSprite(engine::Sprite* sprite, const std::string& name) override;
    void svgSetGlobalParameters(const engine::ValueMap& parameters) override;

    // Moves what was kept into `record` (bodies in the world's creation order).
    void fill(b2World& world, LevelRecord& record);

  private:
    std::map<b2Body*, std::string> gameData;
    std::vector<LevelRecord::Sprite> sprites;
    std::optional<LevelRecord::Texts> gameConfig;
};
