#include "game/objects/TLMObjectLevel.h"

#include "TQGameKit/physics/TQB2GameNode.h"

// A cross cast, kept in this one place: during the level's destruction the node is no longer a
// level, so that the objects it releases then (the door) do not call back into it.
TLMObjectLevel* TLMObjectLevel::of(TQB2GameNode* gameNode) {
    return dynamic_cast<TLMObjectLevel*>(gameNode);
}

const TLMObjectLevel* TLMObjectLevel::of(const TQB2GameNode* gameNode) {
    return dynamic_cast<const TLMObjectLevel*>(gameNode);
}
