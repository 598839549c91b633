#pragma once

#include <cstdint>

namespace engine {
class Node;
}

// Opacity a character loses per frame once the level has ended: from 255 it is gone in seven
// frames.
constexpr uint8_t kTLMFadeOutStep = 40;

// One frame of a character's fade-out at the end of a level: the node and each of its children
// lose kTLMFadeOutStep of their own opacity; once the node is below that, it and its children go
// straight to 0 and are hidden. Nothing happens to a node that is already at 0.
void TLMFadeOutStep(engine::Node* node);
