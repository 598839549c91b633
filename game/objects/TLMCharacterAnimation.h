#pragma once

#include <cstdint>

#include "engine/base/Geometry.h"

namespace engine {
class Node;
}

// What the animations of the two characters, the chickens and the hero, share.

// Opacity a character loses per frame once the level has ended: from 255 it is gone in seven
// frames.
constexpr uint8_t kTLMFadeOutStep = 40;

// One frame of a character's fade-out at the end of a level: the node and each of its children
// lose kTLMFadeOutStep of their own opacity; once the node is below that, it and its children go
// straight to 0 and are hidden. Nothing happens to a node that is already at 0.
void TLMFadeOutStep(engine::Node* node);

// The anchor point of a character's bobbing parts at `frameCounter`: (0.5, 0.5) lowered by
// 0.00125 of the part's height for each of up to 9 steps, going down and back up over 20 steps
// of the counter × 0.55.
engine::Vec2 TLMBobAnchor(int32_t frameCounter);
