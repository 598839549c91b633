#pragma once

#include <box2d/b2_math.h>

#include <cstdint>

#include "TQGameKit/physics/TQB2Node.h"
#include "engine/base/RefPtr.h"

class Geyser;
namespace engine {
class Action;
class ParticleSystem;
}  // namespace engine

// A stone on the ground with a dormant Geyser above it. Rubbing the hero back and forth across
// it wakes the geyser: the first approach and every later crossing count; the stone cracks at
// 3, 5 and 8, shakes and rumbles, sprays rocks at the hero, and at 9 it bursts and activates the
// geyser.
class Geysersource : public TQB2Node {
  public:
    static constexpr int kUpdatePriority = 9;
    // The hero's crossings count while it is this far from the stone's centre (metres).
    static constexpr float kCrossingMinDistance = 0.25f;
    static constexpr float kCrossingMaxDistance = 2.0f;
    static constexpr uint16_t kFirstCrackCrossing = 3;
    static constexpr uint16_t kSecondCrackCrossing = 5;
    static constexpr uint16_t kThirdCrackCrossing = 8;
    static constexpr uint16_t kBurstCrossing = 9;
    static constexpr int kEmitterZOrder = 94;
    static constexpr int kRocksZOrder = 96;
    // The picture's width in points at scale 1.
    static constexpr float kPictureWidth = 60.0f;

    static constexpr const char* kBurstFrameName = "tlm_objs_geysersource_e0004.png";
    static constexpr const char* kSourceEmitterFile = "tlm_em_geyser_source.plist";
    static constexpr const char* kRocksEmitterFile = "tlm_em_rocks.plist";
    static constexpr const char* kEarthquakeSound = "tlm_fx_earthquake";
    static constexpr const char* kBurstSound = "tlm_fx_scrape_05";

    static Geysersource* createWithBody(b2Body* body, TQB2GameNode* gameNode);
    // Object type 2048; the intact stone; a static sensor; its emitter on the game layer;
    // per-frame step priority 9.
    bool initWithBody(b2Body* body, TQB2GameNode* gameNode) override;

    // Finds the geyser standing over the stone.
    void setTargetGeyser();
    // The burst (once the geyser exists): the geyser wakes, the hero stops, the stone opens.
    void activateGeyserSource();
    void setShakingOn();
    // Stops the shake and the earthquake sound.
    void setShakingOff();

    uint16_t getCrossingCount() const { return crossingCount; }
    int16_t getCrackStage() const { return crackStage; }
    bool isSourceActivated() const { return sourceActivated; }
    bool isShaking() const { return shaking; }
    Geyser* getTargetGeyser() const { return targetGeyser; }
    engine::ParticleSystem* getRocksEmitter() const { return rocksEmitter.get(); }
    engine::ParticleSystem* getSourceEmitter() const { return sourceEmitter.get(); }
    bool isEarthquakeSounding() const { return earthquakeEffectId != 0; }

    // Counts crossings, cracks, bursts, rumbles.
    void update(float dt) override;

  protected:
    Geysersource() = default;
    ~Geysersource() override;

  private:
    void countCrossing();
    void startShake(float duration, float strengthX, float strengthY);
    void stopEarthquakeSound();
    void showStoneFrame(uint16_t frame);

    b2Vec2 sourcePosition{0.0f, 0.0f};
    b2Body* heroBody = nullptr;
    // Not owned: geysers stay in the registry for the whole level.
    Geyser* targetGeyser = nullptr;
    bool sourceActivated = false;
    bool heroWasLeft = false;
    uint16_t crossingCount = 0;
    engine::RefPtr<engine::Action> shakeAction;
    int16_t crackStage = 0;
    engine::RefPtr<engine::ParticleSystem> rocksEmitter;
    engine::RefPtr<engine::ParticleSystem> sourceEmitter;
    bool shaking = false;
    unsigned earthquakeEffectId = 0;
    uint32_t earthquakeStartFrame = 0;
    bool stageFrameShown = false;
};
