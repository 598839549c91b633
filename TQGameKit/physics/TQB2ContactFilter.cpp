/*
 * Accepts each fixture pair and each ray without looking at its arguments.
 */
#include "TQGameKit/physics/TQB2ContactFilter.h"

bool TQB2ContactFilter::ShouldCollide(b2Fixture* /*fixtureA*/, b2Fixture* /*fixtureB*/) {
    return true;
}

bool TQB2ContactFilter::RayCollide(void* /*userData*/, b2Fixture* /*fixture*/) {
    return true;
}
