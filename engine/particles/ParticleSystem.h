#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Value.h"
#include "engine/particles/EmitterDescription.h"
#include "engine/scene/Node.h"

namespace engine {

// A particle emitter in the scene: runs the simulation its settings describe (see
// EmitterSettings). Particles are born at a steady rate, live a randomised lifespan and change
// position, colour, size and spin on the way. Simulated by a per-frame update from the
// scheduler, with random draws from the C library's 48-bit generator (lrand48), so a seeded run
// repeats exactly; drawn as one command for all live particles.
//
// The accessors speak the units of EmitterSettings, except angles and spins: degrees
// (counter-clockwise for emission angles, clockwise for particle spin), as the editors and the
// game's tweaks give them.
class ParticleSystem : public Node {
  public:
    using Mode = EmitterSettings::Mode;
    using PositionType = EmitterSettings::PositionType;

    static constexpr float kDurationInfinity = EmitterSettings::kDurationInfinity;
    static constexpr float kStartSizeEqualToEndSize = EmitterSettings::kStartSizeEqualToEndSize;
    static constexpr float kStartRadiusEqualToEndRadius =
        EmitterSettings::kStartRadiusEqualToEndRadius;
    static constexpr unsigned kMaxParticles = EmitterSettings::kMaxParticles;

    // Placed at the description's position; null (with one log line) when it asks for more than
    // kMaxParticles.
    static ParticleSystem* create(const EmitterDescription& description);
    // From an emitter property list (see EmitterReader), read once and kept by EmitterCache; null
    // (with one log line) when the file is missing or malformed, or holds negative counts or
    // values no editor would write.
    static ParticleSystem* create(const std::string& plist);
    // The default description with room for `count` particles.
    static ParticleSystem* createWithTotalParticles(unsigned count);
    bool initWithDescription(const EmitterDescription& description);
    bool initWithFile(const std::string& plist);
    // `directory` (with a trailing '/', or empty) is where the texture file is looked for
    // first. Does not log: on failure `error` says why in one line.
    bool initWithDictionary(const ValueMap& dict, const std::string& directory, std::string& error);
    bool initWithTotalParticles(unsigned count);

    // What the simulation runs on now (the blend function as suited to the texture).
    const EmitterSettings& getSettings() const { return settings; }

    // --- Simulation ---------------------------------------------------------------------------
    void update(float dt) override;
    // Adds one particle now (false when full).
    bool addParticle();
    // Stops emitting; live particles finish their lives.
    void stopSystem();
    // Starts emitting again from the beginning; live particles die in the next update.
    void resetSystem();
    bool isActive() const { return active; }
    bool isFull() const { return particleCount >= settings.totalParticles; }
    unsigned getParticleCount() const { return particleCount; }
    float getElapsed() const { return elapsed; }
    // Removes the emitter from its parent once it is stopped and its last particle died.
    bool isAutoRemoveOnFinish() const { return autoRemoveOnFinish; }
    void setAutoRemoveOnFinish(bool value) { autoRemoveOnFinish = value; }

    // --- Emitter ------------------------------------------------------------------------------
    float getDuration() const { return settings.duration; }
    void setDuration(float seconds) { settings.duration = seconds; }
    unsigned getTotalParticles() const { return settings.totalParticles; }
    // Clamped to 0 .. kMaxParticles; live particles beyond a lowered total finish their lives.
    void setTotalParticles(int count);
    float getEmissionRate() const { return settings.emissionRate; }
    void setEmissionRate(float perSecond) { settings.emissionRate = perSecond; }
    Mode getEmitterMode() const { return settings.mode; }
    void setEmitterMode(Mode value) { settings.mode = value; }
    PositionType getPositionType() const { return settings.positionType; }
    void setPositionType(PositionType value) { settings.positionType = value; }
    // Emission point in the emitter's space (a file's source position is the node's position).
    const Vec2& getSourcePosition() const { return settings.sourcePosition; }
    void setSourcePosition(const Vec2& value) { settings.sourcePosition = value; }
    const Vec2& getPosVar() const { return settings.posVar; }
    void setPosVar(const Vec2& value) { settings.posVar = value; }

    float getLife() const { return settings.life; }
    void setLife(float seconds) { settings.life = seconds; }
    float getLifeVar() const { return settings.lifeVar; }
    void setLifeVar(float seconds) { settings.lifeVar = seconds; }
    float getAngle() const { return toDegrees(settings.angleRadians); }
    void setAngle(float degrees) { settings.angleRadians = toRadians(degrees); }
    float getAngleVar() const { return toDegrees(settings.angleVarRadians); }
    void setAngleVar(float degrees) { settings.angleVarRadians = toRadians(degrees); }

    // Gravity mode.
    const Vec2& getGravity() const { return settings.gravity; }
    void setGravity(const Vec2& value) { settings.gravity = value; }
    float getSpeed() const { return settings.speed; }
    void setSpeed(float value) { settings.speed = value; }
    float getSpeedVar() const { return settings.speedVar; }
    void setSpeedVar(float value) { settings.speedVar = value; }
    float getRadialAccel() const { return settings.radialAccel; }
    void setRadialAccel(float value) { settings.radialAccel = value; }
    float getRadialAccelVar() const { return settings.radialAccelVar; }
    void setRadialAccelVar(float value) { settings.radialAccelVar = value; }
    float getTangentialAccel() const { return settings.tangentialAccel; }
    void setTangentialAccel(float value) { settings.tangentialAccel = value; }
    float getTangentialAccelVar() const { return settings.tangentialAccelVar; }
    void setTangentialAccelVar(float value) { settings.tangentialAccelVar = value; }
    bool getRotationIsDir() const { return settings.rotationIsDir; }
    void setRotationIsDir(bool value) { settings.rotationIsDir = value; }

    // Radius mode.
    float getStartRadius() const { return settings.startRadius; }
    void setStartRadius(float value) { settings.startRadius = value; }
    float getStartRadiusVar() const { return settings.startRadiusVar; }
    void setStartRadiusVar(float value) { settings.startRadiusVar = value; }
    float getEndRadius() const { return settings.endRadius; }
    void setEndRadius(float value) { settings.endRadius = value; }
    float getEndRadiusVar() const { return settings.endRadiusVar; }
    void setEndRadiusVar(float value) { settings.endRadiusVar = value; }
    float getRotatePerSecond() const { return toDegrees(settings.rotatePerSecondRadians); }
    void setRotatePerSecond(float degrees) { settings.rotatePerSecondRadians = toRadians(degrees); }
    float getRotatePerSecondVar() const { return toDegrees(settings.rotatePerSecondVarRadians); }
    void setRotatePerSecondVar(float degrees) {
        settings.rotatePerSecondVarRadians = toRadians(degrees);
    }

    // --- Particle looks -----------------------------------------------------------------------
    float getStartSize() const { return settings.startSize; }
    void setStartSize(float value) { settings.startSize = value; }
    float getStartSizeVar() const { return settings.startSizeVar; }
    void setStartSizeVar(float value) { settings.startSizeVar = value; }
    float getEndSize() const { return settings.endSize; }
    void setEndSize(float value) { settings.endSize = value; }
    float getEndSizeVar() const { return settings.endSizeVar; }
    void setEndSizeVar(float value) { settings.endSizeVar = value; }
    const Color4F& getStartColor() const { return settings.startColor; }
    void setStartColor(const Color4F& value) { settings.startColor = value; }
    const Color4F& getStartColorVar() const { return settings.startColorVar; }
    void setStartColorVar(const Color4F& value) { settings.startColorVar = value; }
    const Color4F& getEndColor() const { return settings.endColor; }
    void setEndColor(const Color4F& value) { settings.endColor = value; }
    const Color4F& getEndColorVar() const { return settings.endColorVar; }
    void setEndColorVar(const Color4F& value) { settings.endColorVar = value; }
    float getStartSpin() const { return toDegrees(settings.startSpinRadians); }
    void setStartSpin(float degrees) { settings.startSpinRadians = toRadians(degrees); }
    float getStartSpinVar() const { return toDegrees(settings.startSpinVarRadians); }
    void setStartSpinVar(float degrees) { settings.startSpinVarRadians = toRadians(degrees); }
    float getEndSpin() const { return toDegrees(settings.endSpinRadians); }
    void setEndSpin(float degrees) { settings.endSpinRadians = toRadians(degrees); }
    float getEndSpinVar() const { return toDegrees(settings.endSpinVarRadians); }
    void setEndSpinVar(float degrees) { settings.endSpinVarRadians = toRadians(degrees); }

    Texture2D* getTexture() const { return settings.texture.get(); }
    // Also settles the blend function against the texture's alpha (see updateBlendFunc).
    void setTexture(Texture2D* value);
    const BlendFunc& getBlendFunc() const { return settings.blendFunc; }
    void setBlendFunc(const BlendFunc& value);
    // Vertex colours multiplied by their alpha (for premultiplied textures).
    bool isOpacityModifyRGB() const { return opacityModifyRGB; }

    // --- Drawing ------------------------------------------------------------------------------
    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

  protected:
    ParticleSystem() = default;

  private:
    struct Particle {
        Vec2 pos;       // from the source, in the emitter's space
        Vec2 startPos;  // where the emitter was at birth (see PositionType)
        Vec2 drawPos;   // pos as drawn, after the emitter's moves since birth
        Color4F color;
        Color4F deltaColor;
        float size = 0;
        float deltaSize = 0;
        float rotationRadians = 0;  // clockwise
        float deltaRotationRadians = 0;
        float timeToLive = 0;
        // Gravity mode.
        Vec2 dir;
        float radialAccel = 0;
        float tangentialAccel = 0;
        // Radius mode (radians, points).
        float angle = 0;
        float radiansPerSecond = 0;  // how fast the angle turns
        float radius = 0;
        float deltaRadius = 0;
    };

    static float toRadians(float degrees) { return degrees * kRadiansPerDegree; }
    static float toDegrees(float radians) { return radians / kRadiansPerDegree; }

    void allocate(unsigned count);
    // `emitterPosition`: currentEmitterPosition() now (the update works it out once for all the
    // particles it adds).
    void initParticle(Particle& particle, const Vec2& emitterPosition);
    bool addParticle(const Vec2& emitterPosition);
    Vec2 currentEmitterPosition() const;
    void updateBlendFunc();

    // The one copy of every setting; the particles and the drawing buffers below are the state.
    EmitterSettings settings;
    std::vector<Particle> particles;
    std::vector<Vertex> vertices;
    std::vector<uint16_t> indices;
    unsigned allocatedParticles = 0;
    unsigned particleCount = 0;
    float emitCounter = 0;
    float elapsed = 0;
    bool active = true;
    bool autoRemoveOnFinish = false;
    bool opacityModifyRGB = false;
};

}  // namespace engine
