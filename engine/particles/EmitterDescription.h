#pragma once

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/base/RefPtr.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"

namespace engine {

// What a particle emitter runs on: how fast particles are born, how long they live and how they
// move and look on the way. Plain data with working defaults (a small white puff that stays at
// the source); `ParticleSystem` keeps one of these as its settings and does the simulation.
//
// Units are the simulation's: positions, sizes and radii in points, speeds in points per second,
// accelerations in points per second squared, times in seconds, colours 0 to 1, and angles in
// radians (the fields say so). Emitter files and the emitter's own accessors speak degrees, as
// particle editors show them; the reader converts once.
struct EmitterSettings {
    // How particles move: pushed by gravity and by accelerations along and across the line from
    // the source, or turning on a radius that shrinks or grows around the source.
    enum class Mode { Gravity = 0, Radius = 1 };
    // Where emitted particles live: Free — in the world, left behind when the emitter moves;
    // Relative — with the emitter's parent, left behind by the emitter's own moves; Grouped —
    // attached to the emitter.
    enum class PositionType { Free, Relative, Grouped };

    static constexpr float kDurationInfinity = -1.0f;
    // End size (or end radius) that keeps the start value.
    static constexpr float kStartSizeEqualToEndSize = -1.0f;
    static constexpr float kStartRadiusEqualToEndRadius = -1.0f;
    // Particles one draw command can hold with 16-bit indices.
    static constexpr unsigned kMaxParticles = 65536 / 4;

    // --- Emission -----------------------------------------------------------------------------
    Mode mode = Mode::Gravity;
    // Seconds of emission; kDurationInfinity for no end.
    float duration = kDurationInfinity;
    // Most particles alive at once, at most kMaxParticles.
    unsigned totalParticles = 10;
    // Particles born per second (a file gives totalParticles / life).
    float emissionRate = 10;
    PositionType positionType = PositionType::Free;
    // Emission point in the emitter's space and its random spread either way, points.
    Vec2 sourcePosition;
    Vec2 posVar;
    // Lifespan, seconds.
    float life = 1;
    float lifeVar = 0;
    // Direction of emission, radians counter-clockwise from +x.
    float angleRadians = 0;
    float angleVarRadians = 0;

    // --- Gravity mode -------------------------------------------------------------------------
    // Points per second squared.
    Vec2 gravity;
    // Starting speed, points per second.
    float speed = 0;
    float speedVar = 0;
    // Along the line from the source (positive: away) and a quarter turn counter-clockwise
    // across it, points per second squared.
    float radialAccel = 0;
    float radialAccelVar = 0;
    float tangentialAccel = 0;
    float tangentialAccelVar = 0;
    // Particles are turned to their direction of flight at birth.
    bool rotationIsDir = false;

    // --- Radius mode --------------------------------------------------------------------------
    // Distance from the source at birth and at death, points; endRadius may be
    // kStartRadiusEqualToEndRadius.
    float startRadius = 0;
    float startRadiusVar = 0;
    float endRadius = 0;
    float endRadiusVar = 0;
    // How fast particles turn about the source, radians per second.
    float rotatePerSecondRadians = 0;
    float rotatePerSecondVarRadians = 0;

    // --- Particle looks -----------------------------------------------------------------------
    // Side of the particle's square, points; endSize may be kStartSizeEqualToEndSize.
    float startSize = 8;
    float startSizeVar = 0;
    float endSize = kStartSizeEqualToEndSize;
    float endSizeVar = 0;
    Color4F startColor;
    Color4F startColorVar{0, 0, 0, 0};
    Color4F endColor;
    Color4F endColorVar{0, 0, 0, 0};
    // Spin of the particle's picture, radians clockwise.
    float startSpinRadians = 0;
    float startSpinVarRadians = 0;
    float endSpinRadians = 0;
    float endSpinVarRadians = 0;
    // Null: particles are plain coloured squares.
    RefPtr<Texture2D> texture;
    // As the file asks; the emitter suits it to its texture's alpha (see ParticleSystem).
    BlendFunc blendFunc = BlendFunc::alphaPremultiplied();
};

// A whole emitter description: its settings and where the emitter is placed when it is made.
struct EmitterDescription : EmitterSettings {
    // The emitter node's position in its parent, points (an emitter file's source position).
    Vec2 position;
};

}  // namespace engine
