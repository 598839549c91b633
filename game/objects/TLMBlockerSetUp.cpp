#include "game/objects/TLMBlockerSetUp.h"

#include <box2d/b2_body.h>
#include <box2d/b2_world.h>

#include "TQGameKit/physics/TQB2GameNode.h"
#include "TQGameKit/physics/TQB2Node.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/SpriteFrameCache.h"
#include "game/objects/TLMObjectTypes.h"

namespace {
constexpr const char* kTextureFile = "tlm_objs.pvr.ccz";
// Never shown; it gives the sprite a frame of the objects sheet so it fits in the batch.
constexpr const char* kPlaceholderFrameName = "tlm_objs_wood_e0000.png";
// The objects batch of the level scene.
constexpr uint16_t kGfxParentObjects = 5;
}  // namespace

void setUpBlocker(TQB2Node& node, const TLMCollisionFilter& filter) {
    node.setObjectType(kTLMObjectTypeNone);

    engine::Texture2D::setDefaultPixelFormat(engine::PixelFormat::RGBA4444);
    node.setTexture(engine::TextureCache::getInstance()->addImage(kTextureFile));
    if (engine::SpriteFrame* frame =
            engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(kPlaceholderFrameName)) {
        node.setSpriteFrame(frame);
    }
    node.setVisible(false);

    node.setGfxPreferredParent(kGfxParentObjects);
    node.setSpriteUpdateMode(0);
    b2Body* body = node.getB2Body();
    const bool unlocked = !body->GetWorld()->IsLocked();
    if (unlocked) {
        body->SetType(b2_staticBody);
    }
    node.setB2FilterDataWithCategoryBits(filter.categoryBits, filter.maskBits);

    // Points to metres: the layer's offset on wide screens.
    const b2Vec2 position = body->GetPosition();
    if (position.x < 0.0f && unlocked && node.getGameNode() != nullptr) {
        const float shift = node.getGameNode()->getPosition().x / TQB2Node::kPointsPerMetre;
        body->SetTransform(b2Vec2(position.x - shift, position.y), body->GetAngle());
    }
    node.setActive(true);
}
