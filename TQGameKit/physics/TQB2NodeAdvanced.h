#pragma once

#include <cstdint>

#include "TQGameKit/physics/TQB2Node.h"

// A game object that walks: once per frame it sums its contact records up into floor, wall and
// ceiling flags, can turn its sprite to the slope of the floor, pauses its actions while the
// game stands still, and calls a hook when its body falls to the kill height.
class TQB2NodeAdvanced : public TQB2Node {
  public:
    // Contact flags.
    static constexpr uint16_t kContactAbove = 1;          // normal pointing down
    static constexpr uint16_t kContactSlopedCeiling = 2;  // above, and not horizontal
    static constexpr uint16_t kContactWallRight = 4;
    static constexpr uint16_t kContactFloor = 8;
    static constexpr uint16_t kContactWallLeft = 16;
    // Metres: a body whose y is at or below it has fallen out of the level.
    static constexpr float kKillHeight = -4.0f;
    // Share of the remaining turn towards the floor angle made each frame.
    static constexpr float kFloorAngleEasing = 0.25f;

    static TQB2NodeAdvanced* createWithBody(b2Body* body, TQB2GameNode* gameNode);
    bool initWithBody(b2Body* body, TQB2GameNode* gameNode) override;

    // Rebuilds contact flags, contact object types and floor angle from the records.
    void bnaRecordContacts();
    // Whether a contact with a horizontal normal counts as a wall.
    virtual bool bnaWallContactConditionWithContactPoint(BNContactPoint* record);
    // Called for each recorded contact with a non-sensor / sensor fixture while enabled.
    virtual void bnaNonSensorContactLogic(BNContactPoint* record);
    virtual void bnaSensorContactLogic(BNContactPoint* record);
    // The body fell to the kill height; runs instead of the frame's work.
    virtual void bnaKillYLogic();

    // The sprite turns towards the floor's slope (physics then does not rotate it).
    void setBnaRotationFromFloorAngle(bool on);
    bool isBnaRotationFromFloorAngle() const { return rotationFromFloorAngle; }
    // Turns the sprite a quarter of the way towards the floor angle.
    void applyBnaRotationFromFloorAngle();

    uint16_t getContactFlags() const { return contactFlags; }
    // Bitwise or of the object types of the bodies touched this frame.
    uint16_t getContactObjectTypes() const { return contactObjectTypes; }
    // Degrees (sprite rotation convention, clockwise) of the floor found this frame.
    float getFloorAngle() const { return floorAngle; }
    bool isNonSensorContactLogic() const { return nonSensorContactLogic; }
    void setNonSensorContactLogic(bool on) { nonSensorContactLogic = on; }
    bool isSensorContactLogic() const { return sensorContactLogic; }
    void setSensorContactLogic(bool on) { sensorContactLogic = on; }
    float getKillHeight() const { return killHeight; }
    void setKillHeight(float metres) { killHeight = metres; }
    bool areActionsPaused() const { return actionsPaused; }

    // The base step, then (while loading or playing) the kill-height test, the contact summary,
    // the floor rotation and the resuming of actions; otherwise the actions are paused.
    void update(float dt) override;

  protected:
    TQB2NodeAdvanced() = default;

    uint16_t contactFlags = 0;
    uint16_t contactObjectTypes = 0;
    bool rotationFromFloorAngle = false;
    float floorAngle = 0.0f;
    bool nonSensorContactLogic = false;
    bool sensorContactLogic = false;
    float killHeight = kKillHeight;
    bool actionsPaused = false;

  private:
    // Pauses or resumes the actions of the node and of each of its children.
    void setOwnActionsPaused(bool paused);
};
