/*
 * Picks a dynamic body's fixture, testing its exact shape because the query matches only bounding
 * boxes.
 */
#include "TQGameKit/physics/TQB2QueryCallback.h"

#include <box2d/b2_body.h>
#include <box2d/b2_fixture.h>

bool TQB2QueryCallback::ReportFixture(b2Fixture* candidate) {
    if (candidate->GetBody()->GetType() == b2_dynamicBody && candidate->TestPoint(point)) {
        fixture = candidate;
        return false;
    }
    return true;
}
