#pragma once

#include <cstdint>
#include <string>

#include "engine/base/Value.h"

class TQB2GameNode;
class TQB2Node;
class b2Body;
namespace engine {
class Sprite;
}

// What the game objects share: their pictures on the objects sheet, sounds placed in the level,
// and reading their parameters.

// The objects sheet every object of this folder draws from.
constexpr const char* kTLMObjectsTexture = "tlm_objs.pvr.ccz";
// The level scene's objects batch (behind the characters).
constexpr unsigned short kTLMGfxParentObjects = 5;

// Loads the objects sheet (16-bit RGBA4444 textures from here on), gives it to `sprite` and
// shows `frameName` when the sprite-frame cache has it.
void useObjectsSheet(engine::Sprite& sprite, const char* frameName);
// Loads the objects sheet (RGBA4444 from here on) and gives it to `sprite`.
void useObjectsTexture(engine::Sprite& sprite);
// The body of the first object of `type` in the game scene's registry; null when none.
b2Body* firstBodyOfType(const TQB2GameNode& gameNode, uint16_t type);
// The game object whose body this is (the body's user data); null for none or no body.
TQB2Node* nodeOfBody(const b2Body* body);
// Shows `frameName` on `sprite` when the cache has it; false otherwise (nothing changes).
bool showFrame(engine::Sprite& sprite, const char* frameName);

// Plays `name` from `node`'s place (its sprite position) for a listener at the game scene's
// activation source (or at `listener`), without loop, in bands of 20 points.
unsigned playObjectEffect(const TQB2Node& node, const std::string& name, float pitch, float gain,
                          float minGain, float maxGain);
// One of the three wooden breaking sounds, drawn at random (1 up to 0.33, 2 up to 0.66, else 0).
std::string woodBreakSoundName();

// Parameters of the level: the text of `key` read as a number; `fallback` when absent.
int parameterInt(const engine::ValueMap& parameters, const char* key, int fallback);
float parameterFloat(const engine::ValueMap& parameters, const char* key, float fallback);
bool parameterBool(const engine::ValueMap& parameters, const char* key, bool fallback);
