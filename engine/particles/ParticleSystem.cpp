#include "engine/particles/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/base/Log.h"
#include "engine/particles/EmitterCache.h"
#include "engine/particles/EmitterReader.h"

namespace engine {

namespace {

// The C library's 48-bit generator: uniform in [0, 1) and in [-1, 1).
float random01() {
    // lrand48 gives whole numbers from 0 to 2^31 - 1, so a draw of 2^30 becomes 0.5. The division
    // is done in double because a float cannot hold 31 significant bits.
    return static_cast<float>(static_cast<double>(lrand48()) / 2147483648.0);
}

float randomMinus1To1() {
    // Takes exactly one draw from the generator; 0.25 becomes -0.5.
    return random01() * 2.0f - 1.0f;
}

float clamp01(float v) {
    return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
}

}  // namespace

ParticleSystem* ParticleSystem::create(const EmitterDescription& description) {
    return createAutoreleased(new ParticleSystem(), [&](ParticleSystem* system) {
        return system->initWithDescription(description);
    });
}

ParticleSystem* ParticleSystem::create(const std::string& plist) {
    return createAutoreleased(new ParticleSystem(),
                              [&](ParticleSystem* system) { return system->initWithFile(plist); });
}

ParticleSystem* ParticleSystem::createWithTotalParticles(unsigned count) {
    return createAutoreleased(new ParticleSystem(), [&](ParticleSystem* system) {
        return system->initWithTotalParticles(count);
    });
}

bool ParticleSystem::initWithDescription(const EmitterDescription& description) {
    // Checked before anything is changed. The indices are 16-bit and a particle takes four
    // vertices, so 65536 / 4 = 16384 quads is the most that one index buffer can address.
    if (description.totalParticles > kMaxParticles) {
        log(LogLevel::Warning, "engine: ParticleSystem: %u particles, at most %u",
            description.totalParticles, kMaxParticles);
        return false;
    }
    if (!Node::init()) {
        return false;
    }
    // Copied before updateBlendFunc runs, which may rewrite the blend function in this copy; the
    // caller's description stays as it was.
    settings = description;
    allocate(settings.totalParticles);
    // Drops whatever particles the slots hold; their contents are overwritten at the next births.
    particleCount = 0;
    emitCounter = 0;
    elapsed = 0;
    active = true;
    setPosition(description.position);
    updateBlendFunc();
    // After the game's own updates (priority 0), as emitters follow the objects they belong to.
    scheduleUpdateWithPriority(1);
    return true;
}

bool ParticleSystem::initWithFile(const std::string& plist) {
    // Each file is read once; every emitter is made from its cached description.
    const EmitterReadResult& read = EmitterCache::get(plist);
    if (!read.ok()) {
        log(LogLevel::Warning, "engine: ParticleSystem: %s", read.error.c_str());
        return false;
    }
    return initWithDescription(read.description);
}

bool ParticleSystem::initWithDictionary(const ValueMap& dict, const std::string& directory,
                                        std::string& error) {
    const EmitterReadResult read = EmitterReader::read(dict, directory);
    error = read.error;
    // The reader keeps the count within kMaxParticles, so making it cannot fail.
    return read.ok() && initWithDescription(read.description);
}

bool ParticleSystem::initWithTotalParticles(unsigned count) {
    EmitterDescription description;
    // A count above kMaxParticles makes this fail, whereas setTotalParticles clamps it.
    description.totalParticles = count;
    return initWithDescription(description);
}

// Makes room for `count` particles and keeps the existing ones. Indices and texture coordinates
// depend on the slot alone, so they are written once here and draw fills in just position and
// colour. Growing from 100 to 150 writes vertices 400 to 599 and indices 600 to 899.
void ParticleSystem::allocate(unsigned count) {
    if (count <= allocatedParticles) {
        return;
    }
    particles.resize(count);
    vertices.resize(static_cast<size_t>(count) * 4);
    indices.resize(static_cast<size_t>(count) * 6);
    for (unsigned i = allocatedParticles; i < count; ++i) {
        writeQuadIndices(&indices[static_cast<size_t>(i) * 6], i);
    }
    // Vertex corners keep their texture coordinates: the whole picture, v = 0 at the top.
    for (size_t i = static_cast<size_t>(allocatedParticles) * 4; i < vertices.size(); i += 4) {
        vertices[i].u = 0;
        vertices[i].v = 1;
        vertices[i + 1].u = 1;
        vertices[i + 1].v = 1;
        vertices[i + 2].u = 0;
        vertices[i + 2].v = 0;
        vertices[i + 3].u = 1;
        vertices[i + 3].v = 0;
    }
    allocatedParticles = count;
}

void ParticleSystem::setTotalParticles(int count) {
    // The sign is tested before the cast: as unsigned, -1 would be a huge number and clamp to
    // kMaxParticles instead of 0.
    const unsigned clamped =
        count <= 0 ? 0u : std::min(static_cast<unsigned>(count), kMaxParticles);
    // The slots are made before the total is raised, so the total does not run ahead of the
    // storage.
    allocate(clamped);
    settings.totalParticles = clamped;
}

// --- Simulation -------------------------------------------------------------------------------

Vec2 ParticleSystem::currentEmitterPosition() const {
    // The reference point that update compares with startPos. Free measures in world space, so
    // moves of the emitter's ancestors count too; Relative sees just the emitter's own position in
    // its parent; Grouped needs no reference, as its particles are carried along by the node.
    switch (settings.positionType) {
        case PositionType::Free:
            return convertToWorldSpace(Vec2());
        case PositionType::Relative:
            return getPosition();
        case PositionType::Grouped:
            break;
    }
    return Vec2();
}

bool ParticleSystem::addParticle() {
    return addParticle(currentEmitterPosition());
}

bool ParticleSystem::addParticle(const Vec2& emitterPosition) {
    if (isFull() || particleCount >= allocatedParticles) {
        return false;
    }
    initParticle(particles[particleCount], emitterPosition);
    ++particleCount;
    return true;
}

void ParticleSystem::initParticle(Particle& p, const Vec2& emitterPosition) {
    const EmitterSettings& s = settings;
    // The order of the random draws is part of the behaviour: seeded runs must repeat.
    p.timeToLive = std::max(0.0f, s.life + s.lifeVar * randomMinus1To1());
    p.pos.x = s.sourcePosition.x + s.posVar.x * randomMinus1To1();
    p.pos.y = s.sourcePosition.y + s.posVar.y * randomMinus1To1();

    Color4F start;
    start.r = clamp01(s.startColor.r + s.startColorVar.r * randomMinus1To1());
    start.g = clamp01(s.startColor.g + s.startColorVar.g * randomMinus1To1());
    start.b = clamp01(s.startColor.b + s.startColorVar.b * randomMinus1To1());
    start.a = clamp01(s.startColor.a + s.startColorVar.a * randomMinus1To1());
    Color4F end;
    end.r = clamp01(s.endColor.r + s.endColorVar.r * randomMinus1To1());
    end.g = clamp01(s.endColor.g + s.endColorVar.g * randomMinus1To1());
    end.b = clamp01(s.endColor.b + s.endColorVar.b * randomMinus1To1());
    end.a = clamp01(s.endColor.a + s.endColorVar.a * randomMinus1To1());
    // A particle born dead changes nothing before it is removed.
    const float perSecond = p.timeToLive > 0 ? 1.0f / p.timeToLive : 0.0f;
    p.color = start;
    p.deltaColor = Color4F((end.r - start.r) * perSecond, (end.g - start.g) * perSecond,
                           (end.b - start.b) * perSecond, (end.a - start.a) * perSecond);

    const float startSize = std::max(0.0f, s.startSize + s.startSizeVar * randomMinus1To1());
    p.size = startSize;
    if (s.endSize == kStartSizeEqualToEndSize) {
        p.deltaSize = 0;
    } else {
        const float endSize = std::max(0.0f, s.endSize + s.endSizeVar * randomMinus1To1());
        p.deltaSize = (endSize - startSize) * perSecond;
    }

    const float startSpin = s.startSpinRadians + s.startSpinVarRadians * randomMinus1To1();
    const float endSpin = s.endSpinRadians + s.endSpinVarRadians * randomMinus1To1();
    p.rotationRadians = startSpin;
    p.deltaRotationRadians = (endSpin - startSpin) * perSecond;

    p.startPos = emitterPosition;
    p.drawPos = p.pos;

    const float angle = s.angleRadians + s.angleVarRadians * randomMinus1To1();
    if (s.mode == Mode::Gravity) {
        const float speed = s.speed + s.speedVar * randomMinus1To1();
        p.dir = Vec2(std::cos(angle), std::sin(angle)) * speed;
        p.radialAccel = s.radialAccel + s.radialAccelVar * randomMinus1To1();
        p.tangentialAccel = s.tangentialAccel + s.tangentialAccelVar * randomMinus1To1();
        if (s.rotationIsDir) {
            // Spin is clockwise, the direction's angle counter-clockwise.
            p.rotationRadians = -std::atan2(p.dir.y, p.dir.x);
        }
    } else {
        const float startRadius = s.startRadius + s.startRadiusVar * randomMinus1To1();
        const float endRadius = s.endRadius + s.endRadiusVar * randomMinus1To1();
        p.radius = startRadius;
        p.deltaRadius = s.endRadius == kStartRadiusEqualToEndRadius
                            ? 0.0f
                            : (endRadius - startRadius) * perSecond;
        p.angle = angle;
        p.radiansPerSecond =
            s.rotatePerSecondRadians + s.rotatePerSecondVarRadians * randomMinus1To1();
    }
}

void ParticleSystem::stopSystem() {
    active = false;
    elapsed = settings.duration;
    // Drops the saved part of a birth interval. resetSystem does not clear it, so a restart would
    // otherwise begin with that remainder.
    emitCounter = 0;
}

void ParticleSystem::resetSystem() {
    // Restores `active` before the old particles go, so removing the last of them is not taken for
    // the end of the emitter while it is still emitting.
    active = true;
    elapsed = 0;
    for (unsigned i = 0; i < particleCount; ++i) {
        // Marked as dead, not removed: until the next update's removal pass they still count in
        // particleCount and take up room.
        particles[i].timeToLive = 0;
    }
}

void ParticleSystem::update(float dt) {
    const unsigned total = settings.totalParticles;
    // Where the emitter is this frame, for the particles born now and those that move: the node
    // does not move during its own update.
    const Vec2 current = currentEmitterPosition();
    if (active && settings.emissionRate > 0) {
        const float rate = 1.0f / settings.emissionRate;
        if (particleCount < total) {
            emitCounter += dt;
        }
        while (particleCount < total && emitCounter > rate) {
            addParticle(current);
            emitCounter -= rate;
        }
        elapsed += dt;
        if (settings.duration != kDurationInfinity && settings.duration < elapsed) {
            stopSystem();
        }
    }
    // A hidden emitter's particles neither age nor move until it is shown again.
    if (!isVisible()) {
        return;
    }
    // Read once: the particles' stores cannot change the settings, which the compiler cannot
    // know.
    const bool gravityMode = settings.mode == Mode::Gravity;
    const bool grouped = settings.positionType == PositionType::Grouped;
    const Vec2 gravity = settings.gravity;
    // Without radial or tangential acceleration the direction from the source adds only zeros
    // (its work is most of a splash particle's step).
    const bool accelerates = settings.radialAccel != 0 || settings.radialAccelVar != 0 ||
                             settings.tangentialAccel != 0 || settings.tangentialAccelVar != 0;
    unsigned index = 0;
    while (index < particleCount) {
        Particle& p = particles[index];
        p.timeToLive -= dt;
        if (p.timeToLive > 0) {
            if (gravityMode) {
                Vec2 acceleration = gravity;
                if (accelerates) {
                    Vec2 radial;
                    if (p.pos.x != 0 || p.pos.y != 0) {
                        radial = p.pos / p.pos.length();
                    }
                    // The tangent turns the radial direction a quarter turn counter-clockwise.
                    Vec2 tangential(-radial.y, radial.x);
                    radial = radial * p.radialAccel;
                    tangential = tangential * p.tangentialAccel;
                    acceleration = radial + tangential + gravity;
                }
                p.dir += acceleration * dt;
                p.pos += p.dir * dt;
            } else {
                p.angle += p.radiansPerSecond * dt;
                p.radius += p.deltaRadius * dt;
                p.pos.x = -std::cos(p.angle) * p.radius;
                p.pos.y = -std::sin(p.angle) * p.radius;
            }
            p.color.r += p.deltaColor.r * dt;
            p.color.g += p.deltaColor.g * dt;
            p.color.b += p.deltaColor.b * dt;
            p.color.a += p.deltaColor.a * dt;
            p.size = std::max(0.0f, p.size + p.deltaSize * dt);
            p.rotationRadians += p.deltaRotationRadians * dt;
            p.drawPos = grouped ? p.pos : p.pos - (current - p.startPos);
            ++index;
        } else {
            if (index != particleCount - 1) {
                particles[index] = particles[particleCount - 1];
            }
            --particleCount;
            if (particleCount == 0 && !active && autoRemoveOnFinish) {
                unscheduleUpdate();
                if (getParent()) {
                    // Alive until the end of the frame: we are inside our own update.
                    retain();
                    autorelease();
                    removeFromParentAndCleanup(true);
                }
                return;
            }
        }
    }
}

// --- Looks ------------------------------------------------------------------------------------

void ParticleSystem::setTexture(Texture2D* value) {
    settings.texture = value;
    updateBlendFunc();
}

void ParticleSystem::setBlendFunc(const BlendFunc& value) {
    // updateBlendFunc may replace this value, so getBlendFunc can return something other than what
    // was passed in.
    settings.blendFunc = value;
    updateBlendFunc();
}

// Editors preview particles on straight-alpha pictures. Our PNGs are premultiplied, so a
// function that multiplies by the source alpha becomes GL_ONE with premultiplied vertex colours:
// the same pixels as the editor shows. A straight-alpha texture asked to blend premultiplied
// gets the straight function instead.
void ParticleSystem::updateBlendFunc() {
    constexpr uint32_t kOne = 1;
    constexpr uint32_t kSrcAlpha = 0x0302;
    constexpr uint32_t kOneMinusSrcAlpha = 0x0303;
    opacityModifyRGB = false;
    BlendFunc& blendFunc = settings.blendFunc;
    // Without a texture the function stays as requested until setTexture settles it.
    if (!settings.texture) {
        return;
    }
    if (settings.texture->hasPremultipliedAlpha()) {
        // Rewrites the setting in place; the requested function is not kept, so a later texture
        // change starts from the adapted one.
        if (blendFunc.src == kSrcAlpha) {
            blendFunc.src = kOne;
        }
        opacityModifyRGB = blendFunc.src == kOne;
    } else if (blendFunc.src == kOne && blendFunc.dst == kOneMinusSrcAlpha) {
        blendFunc.src = kSrcAlpha;
    }
}

// --- Drawing ----------------------------------------------------------------------------------

void ParticleSystem::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    if (particleCount == 0) {
        return;
    }
    for (unsigned i = 0; i < particleCount; ++i) {
        const Particle& p = particles[i];
        // Adding 0.5 before the cast rounds to the nearest byte: 0.5 * 255 + 0.5 gives 128.
        // Clamping keeps the cast within 0 to 255.
        Color4B color(static_cast<uint8_t>(clamp01(p.color.r) * 255.0f + 0.5f),
                      static_cast<uint8_t>(clamp01(p.color.g) * 255.0f + 0.5f),
                      static_cast<uint8_t>(clamp01(p.color.b) * 255.0f + 0.5f),
                      static_cast<uint8_t>(clamp01(p.color.a) * 255.0f + 0.5f));
        if (opacityModifyRGB) {
            const float a = clamp01(p.color.a);
            // Multiplied from the float colour, not from the rounded byte, so rounding happens
            // once: red 0.5 at alpha 0.5 gives 64.
            color.r = static_cast<uint8_t>(clamp01(p.color.r) * a * 255.0f + 0.5f);
            color.g = static_cast<uint8_t>(clamp01(p.color.g) * a * 255.0f + 0.5f);
            color.b = static_cast<uint8_t>(clamp01(p.color.b) * a * 255.0f + 0.5f);
        }
        const float half = p.size * 0.5f;
        // Corners bottom-left, bottom-right, top-left, top-right about the particle, turned
        // clockwise by its spin.
        Vec2 corners[4] = {Vec2(-half, -half), Vec2(half, -half), Vec2(-half, half),
                           Vec2(half, half)};
        if (p.rotationRadians != 0) {
            // The formula below turns counter-clockwise for positive angles, hence the sign. A
            // spin of 90 degrees takes the corner (-5, -5) to (-5, 5), from bottom-left to
            // top-left.
            const float r = -p.rotationRadians;
            const float c = std::cos(r);
            const float s = std::sin(r);
            for (Vec2& corner : corners) {
                corner = Vec2(corner.x * c - corner.y * s, corner.x * s + corner.y * c);
            }
        }
        Vertex* quad = &vertices[static_cast<size_t>(i) * 4];
        for (int k = 0; k < 4; ++k) {
            // Rotation is done in node space and the node's transform comes last, so the vertices
            // are submitted in world coordinates.
            quad[k].position = nodeToWorld.apply(p.drawPos + corners[k]);
            quad[k].color = color;
        }
    }
    DrawCommand command;
    command.primitive = Primitive::Triangles;
    command.texture = settings.texture.get();
    command.blend = true;
    command.blendFunc = settings.blendFunc;
    // Points into the emitter's own buffers. The counts cover live particles, not allocated slots:
    // 10 particles give 40 vertices and 60 indices.
    command.vertices = vertices.data();
    command.vertexCount = static_cast<size_t>(particleCount) * 4;
    command.indices = indices.data();
    command.indexCount = static_cast<size_t>(particleCount) * 6;
    renderer.submit(command);
}

}  // namespace engine
