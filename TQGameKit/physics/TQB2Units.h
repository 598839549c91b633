#pragma once

// The units of the physics game, in one place (as Box2D derives every tolerance from
// b2_common.h): the world in metres with y up and angles in radians counter-clockwise; the scene
// in points with sprite rotations in degrees clockwise. A level document's user unit is a scene
// point.

namespace tqb2 {

// Scene points (and level document units) per physics metre.
inline constexpr float kPointsPerMetre = 40.0f;
// Degrees per radian, as the game converts a body angle: sprite rotation = -angle * this.
inline constexpr float kDegreesPerRadian = 57.29578f;
// Radians per degree, for angles read in degrees (document transforms, slopes).
inline constexpr float kRadiansPerDegree = 0.017453292f;

}  // namespace tqb2
