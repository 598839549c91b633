// The ground's part of the level load, apart from the rules so that the terrain code can grow
// here: the filled-polygon batch gets its fill and border textures by the level's style and takes
// over the polygons of every ground; the grounds then leave it, so that it alone draws them.
#include "TQGameKit/terrain/TQFilledPolygon.h"
#include "TQGameKit/terrain/TQFilledPolygonBatchNode.h"
#include "engine/scene/Node.h"
#include "game/level/TQPRJGameNode.h"
#include "game/objects/Ground.h"

void TQPRJGameNode::loadFilledPolygonsIntoBatch() {
    TQFilledPolygonBatchNode* batch = filledPolygonsBatchNode.get();
    batch->setFillTexture(Ground::loadFillTexture(style));
    batch->setBorderTexture(Ground::loadBorderTexture(style));
    for (const engine::RefPtr<engine::Node>& child : batch->getChildren()) {
        for (const engine::RefPtr<engine::Node>& part : child->getChildren()) {
            if (auto* polygon = dynamic_cast<TQFilledPolygon*>(part.get())) {
                polygon->setPositionForBatch();
                polygon->sendDataToBatch(batch);
            }
        }
    }
    batch->removeAllChildrenWithCleanup(true);
}
