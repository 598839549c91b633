/*
 * Gives crates their common physics and picture, and decides once per frame whether a landing
 * sound is due by comparing contacts and speed with values kept from the frame before.
 */
#include "game/objects/TLMCrate.h"

#include <box2d/b2_body.h>

#include <algorithm>
#include <cmath>

#include "TQGameKit/physics/TQB2Node.h"
#include "game/objects/TLMCollisionFilter.h"
#include "game/objects/TLMObjectSupport.h"

void setUpCrate(TQB2Node& crate, const char* frameName, float cutX, float cutY,
                float gravityScale) {
    useObjectsSheet(crate, frameName);
    crate.setVisible(true);
    crate.setScale(crate.getB2Height() * TQB2Node::kPointsPerMetre / 40.0f);
    crate.setGfxPreferredParent(kTLMGfxParentObjects);
    crate.setSpriteUpdateMode(TQB2Node::kSpriteFollowsBody);
    const uint16_t reports = TQB2Node::kReportBeginContact | TQB2Node::kReportEndContact;
    crate.setContactsReportMode(reports);
    crate.setLastContactsReportMode(reports);
    crate.addSoftCornersToRectWithCount(4, cutX, cutY, false);
    crate.getB2Body()->SetType(b2_dynamicBody);
    crate.setB2GravityScale(gravityScale);
    // Follows the corner cutting, which rebuilds the box: in Box2D a filter belongs to the
    // fixtures, not to the body.
    crate.setB2FilterDataWithCategoryBits(kTLMFilterAllCategories.categoryBits,
                                          kTLMFilterAllCategories.maskBits);
    crate.setRotationManagedByB2(true);
}

float TLMCrateLanding::update(int32_t counter, uint16_t contacts, const b2Vec2& velocity) {
    // The larger component, not the length: (3, -4) gives 4.
    const float speed = std::max(std::fabs(previousVelocity.x), std::fabs(previousVelocity.y));
    const bool lands = contacts > previousContactCount &&
                       counter > static_cast<int64_t>(lastSoundFrame) + kSoundInterval &&
                       speed > kMinSpeed;
    if (lands) {
        lastSoundFrame = static_cast<uint32_t>(counter);
    }
    // Stored on every call, sound or not, so the next frame compares with this one.
    previousContactCount = contacts;
    previousVelocity = velocity;
    return lands ? speed : 0.0f;
}
