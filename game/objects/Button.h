#pragma once

#include <box2d/b2_math.h>

#include <cstdint>

#include "TQGameKit/physics/TQB2NodeAdvanced.h"

class Gate;

// A plate on a floor, wall or ceiling. While the hero, a chicken, a box or a magic box presses
// it, it sinks in and drives its Gate towards the gate's target; when it is free again it pops
// out and drives the gate back to its start. The order is sent every frame, so a gate keeps
// moving until it arrives, and a button released half-way sends it back from where it is.
class Button : public TQB2NodeAdvanced {
  public:
    // Object types that press a button: hero, chicken, box, magic box.
    static constexpr uint16_t kPressersMask = 0xC6;
    // A presser whose body is this close to the rest position (metres) presses the button.
    static constexpr float kPressReachX = 1.1f;
    static constexpr float kPressReachY = 0.75f;
    // How deep the plate sinks, in heights of the button.
    static constexpr float kSinkDepth = 0.65f;
    static constexpr float kCornerCutX = 0.25f;
    static constexpr float kCornerCutYShare = 0.499f;
    static constexpr float kDensity = 131078.0f;
    static constexpr int kUpdatePriority = 7;
    // Gate speeds (m/s) and the distance (metres) within which it is snapped onto its end.
    static constexpr float kGateOpenSpeed = 7.0f;
    static constexpr float kGateBackSpeed = 3.0f;
    static constexpr float kGateArrivalDistance = 0.075f;
    // Pressers within (gate height + this) of a rising gate are looked at for riders.
    static constexpr float kRiderReach = 1.5f;

    static constexpr const char* kFrameName = "tlm_objs_button_e0000.png";
    static constexpr const char* kButtonSound = "tlm_fx_objs_button";
    static constexpr const char* kGateOnSound = "tlm_fx_objs_gate_on";
    static constexpr const char* kGateOffSound = "tlm_fx_objs_gate_off";

    static Button* createWithBody(b2Body* body, TQB2GameNode* gameNode);
    // No object type; kinematic plate with cut corners, no gravity, default filter; every
    // contact event but post-solve recorded; per-frame step priority 7.
    bool initWithBody(b2Body* body, TQB2GameNode* gameNode) override;
    // "target" (integer: the gate's number, 0 the first gate of the level) and "orientation"
    // (integer: 0 on a floor, 1, 2, 3 turned by 90, 180, 270 degrees; turns the picture only).
    void setParameters(const engine::ValueMap& parameters) override;

    // Sinks the plate in by 0.65 of its height, away from its face.
    void activateButton();
    // Back to the rest position.
    void desactivateButton();
    // Drives the gate towards its start (back) or its target; see the .cpp for the rule.
    void sendOrder(bool back);
    // Finds the gate by its number (0: the first gate).
    void setTargetGateNode();

    bool isPressed() const { return pressed; }
    const b2Vec2& getRestPosition() const { return restPosition; }
    uint16_t getTargetGateNumber() const { return targetGateNumber; }
    int16_t getOrientation() const { return orientation; }
    Gate* getTargetGate() const { return targetGate; }

    // While playing: pressed or released by what touches it or stands near it, the order to
    // the gate, the sounds.
    void update(float dt) override;

  protected:
    Button() = default;
    ~Button() override = default;

  private:
    // Stops the upward motion of the pressers riding on the gate at `gatePosition`.
    void stopRidersOfGate(const b2Vec2& gatePosition);

    b2Vec2 restPosition{0.0f, 0.0f};
    uint16_t targetGateNumber = 0;
    int16_t orientation = 0;
    // Not owned: the registry holds the gate, and gates stay for the whole level.
    Gate* targetGate = nullptr;
    bool pressed = false;
};
