#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Value.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"
#include "engine/scene/Node.h"

namespace engine {

// A particle emitter as particle editors describe it (see the emitter property list format):
// particles are born at a steady rate, live a randomised lifespan and change position, colour,
// size and spin on the way, pushed either by gravity with radial and tangential accelerations or
// turning on a shrinking or growing radius around the source. Simulated by a per-frame update
// from the scheduler, with random draws from the C library's 48-bit generator (lrand48), so a
// seeded run repeats exactly; drawn as one command for all live particles.
//
// Units: positions, sizes and speeds in points (per second, per second squared); angles and
// spins in degrees (counter-clockwise for emission angles, clockwise for particle spin, as the
// editors show them); colours 0 to 1; times in seconds.
class ParticleSystem : public Node {
  public:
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
    // Largest picture inflated from a file's embedded texture data.
    static constexpr size_t kMaxEmbeddedPictureBytes = 16u << 20;

    // From an emitter property list; null (with one log line) when the file is missing or
    // malformed, or holds negative counts or values no editor would write.
    static ParticleSystem* create(const std::string& plist);
    static ParticleSystem* createWithTotalParticles(unsigned count);
    bool initWithFile(const std::string& plist);
    // `directory` (with a trailing '/', or empty) is where the texture file is looked for
    // first. Does not log: on failure `error` says why in one line.
    bool initWithDictionary(const ValueMap& dict, const std::string& directory, std::string& error);
    bool initWithTotalParticles(unsigned count);

    // --- Simulation ---------------------------------------------------------------------------
    void update(float dt) override;
    // Adds one particle now (false when full).
    bool addParticle();
    // Stops emitting; live particles finish their lives.
    void stopSystem();
    // Starts emitting again from the beginning; live particles die in the next update.
    void resetSystem();
    bool isActive() const { return active; }
    bool isFull() const { return particleCount >= totalParticles; }
    unsigned getParticleCount() const { return particleCount; }
    float getElapsed() const { return elapsed; }
    // Removes the emitter from its parent once it is stopped and its last particle died.
    bool isAutoRemoveOnFinish() const { return autoRemoveOnFinish; }
    void setAutoRemoveOnFinish(bool value) { autoRemoveOnFinish = value; }

    // --- Emitter ------------------------------------------------------------------------------
    // Seconds of emission; kDurationInfinity for no end.
    float getDuration() const { return duration; }
    void setDuration(float value) { duration = value; }
    unsigned getTotalParticles() const { return totalParticles; }
    // Clamped to 0 .. kMaxParticles; live particles beyond a lowered total finish their lives.
    void setTotalParticles(int count);
    // Particles per second.
    float getEmissionRate() const { return emissionRate; }
    void setEmissionRate(float value) { emissionRate = value; }
    Mode getEmitterMode() const { return mode; }
    void setEmitterMode(Mode value) { mode = value; }
    PositionType getPositionType() const { return positionType; }
    void setPositionType(PositionType value) { positionType = value; }
    // Emission point in the emitter's space (the file's source position becomes the node's
    // position).
    const Vec2& getSourcePosition() const { return sourcePosition; }
    void setSourcePosition(const Vec2& value) { sourcePosition = value; }
    const Vec2& getPosVar() const { return posVar; }
    void setPosVar(const Vec2& value) { posVar = value; }

    float getLife() const { return life; }
    void setLife(float value) { life = value; }
    float getLifeVar() const { return lifeVar; }
    void setLifeVar(float value) { lifeVar = value; }
    float getAngle() const { return angle; }
    void setAngle(float degrees) { angle = degrees; }
    float getAngleVar() const { return angleVar; }
    void setAngleVar(float degrees) { angleVar = degrees; }

    // Gravity mode.
    const Vec2& getGravity() const { return gravity; }
    void setGravity(const Vec2& value) { gravity = value; }
    float getSpeed() const { return speed; }
    void setSpeed(float value) { speed = value; }
    float getSpeedVar() const { return speedVar; }
    void setSpeedVar(float value) { speedVar = value; }
    float getRadialAccel() const { return radialAccel; }
    void setRadialAccel(float value) { radialAccel = value; }
    float getRadialAccelVar() const { return radialAccelVar; }
    void setRadialAccelVar(float value) { radialAccelVar = value; }
    float getTangentialAccel() const { return tangentialAccel; }
    void setTangentialAccel(float value) { tangentialAccel = value; }
    float getTangentialAccelVar() const { return tangentialAccelVar; }
    void setTangentialAccelVar(float value) { tangentialAccelVar = value; }
    bool getRotationIsDir() const { return rotationIsDir; }
    void setRotationIsDir(bool value) { rotationIsDir = value; }

    // Radius mode.
    float getStartRadius() const { return startRadius; }
    void setStartRadius(float value) { startRadius = value; }
    float getStartRadiusVar() const { return startRadiusVar; }
    void setStartRadiusVar(float value) { startRadiusVar = value; }
    float getEndRadius() const { return endRadius; }
    void setEndRadius(float value) { endRadius = value; }
    float getEndRadiusVar() const { return endRadiusVar; }
    void setEndRadiusVar(float value) { endRadiusVar = value; }
    float getRotatePerSecond() const { return rotatePerSecond; }
    void setRotatePerSecond(float degrees) { rotatePerSecond = degrees; }
    float getRotatePerSecondVar() const { return rotatePerSecondVar; }
    void setRotatePerSecondVar(float degrees) { rotatePerSecondVar = degrees; }

    // --- Particle looks -----------------------------------------------------------------------
    float getStartSize() const { return startSize; }
    void setStartSize(float value) { startSize = value; }
    float getStartSizeVar() const { return startSizeVar; }
    void setStartSizeVar(float value) { startSizeVar = value; }
    float getEndSize() const { return endSize; }
    void setEndSize(float value) { endSize = value; }
    float getEndSizeVar() const { return endSizeVar; }
    void setEndSizeVar(float value) { endSizeVar = value; }
    const Color4F& getStartColor() const { return startColor; }
    void setStartColor(const Color4F& value) { startColor = value; }
    const Color4F& getStartColorVar() const { return startColorVar; }
    void setStartColorVar(const Color4F& value) { startColorVar = value; }
    const Color4F& getEndColor() const { return endColor; }
    void setEndColor(const Color4F& value) { endColor = value; }
    const Color4F& getEndColorVar() const { return endColorVar; }
    void setEndColorVar(const Color4F& value) { endColorVar = value; }
    float getStartSpin() const { return startSpin; }
    void setStartSpin(float degrees) { startSpin = degrees; }
    float getStartSpinVar() const { return startSpinVar; }
    void setStartSpinVar(float degrees) { startSpinVar = degrees; }
    float getEndSpin() const { return endSpin; }
    void setEndSpin(float degrees) { endSpin = degrees; }
    float getEndSpinVar() const { return endSpinVar; }
    void setEndSpinVar(float degrees) { endSpinVar = degrees; }

    Texture2D* getTexture() const { return texture.get(); }
    // Also settles the blend function against the texture's alpha (see updateBlendFunc).
    void setTexture(Texture2D* value);
    const BlendFunc& getBlendFunc() const { return blendFunc; }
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
        float rotation = 0;  // degrees, clockwise
        float deltaRotation = 0;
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

    void allocate(unsigned count);
    void initParticle(Particle& particle);
    Vec2 currentEmitterPosition() const;
    void updateBlendFunc();
    bool loadTexture(const ValueMap& dict, const std::string& directory, std::string& error);

    std::vector<Particle> particles;
    std::vector<Vertex> vertices;
    std::vector<uint16_t> indices;
    unsigned allocatedParticles = 0;
    unsigned totalParticles = 0;
    unsigned particleCount = 0;
    float emitCounter = 0;
    float elapsed = 0;
    bool active = true;
    bool autoRemoveOnFinish = false;

    float duration = kDurationInfinity;
    float emissionRate = 0;
    Mode mode = Mode::Gravity;
    PositionType positionType = PositionType::Free;
    Vec2 sourcePosition;
    Vec2 posVar;
    float life = 0, lifeVar = 0;
    float angle = 0, angleVar = 0;
    Vec2 gravity;
    float speed = 0, speedVar = 0;
    float radialAccel = 0, radialAccelVar = 0;
    float tangentialAccel = 0, tangentialAccelVar = 0;
    bool rotationIsDir = false;
    float startRadius = 0, startRadiusVar = 0;
    float endRadius = 0, endRadiusVar = 0;
    float rotatePerSecond = 0, rotatePerSecondVar = 0;
    float startSize = 0, startSizeVar = 0;
    float endSize = 0, endSizeVar = 0;
    Color4F startColor, startColorVar{0, 0, 0, 0};
    Color4F endColor, endColorVar{0, 0, 0, 0};
    float startSpin = 0, startSpinVar = 0;
    float endSpin = 0, endSpinVar = 0;

    RefPtr<Texture2D> texture;
    BlendFunc blendFunc = BlendFunc::alphaPremultiplied();
    bool opacityModifyRGB = false;
};

}  // namespace engine
