#pragma once

#include "game/objects/TLMCollisionFilter.h"

class TQB2Node;

// What Tolmoblocker and Borderblocker share once the base object is initialised: no object type,
// a hidden placeholder picture in the objects batch, a sprite that does not follow the body, a
// static body with the blocker's collision filter and, for a blocker left of the level's origin,
// the game layer's horizontal offset (so that a left border follows the layer on wide screens).
// The node is active afterwards.
void setUpBlocker(TQB2Node& node, const TLMCollisionFilter& filter);
