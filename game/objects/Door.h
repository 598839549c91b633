#pragma once

#include <cstdint>

#include "TQGameKit/physics/TQB2Node.h"
#include "engine/base/RefPtr.h"

class TQPRJAnimatedSprite;

// The level's exit. Chickens that reach it ask it to open (one count each from their entry
// moment until they are removed); it opens with its front panel's animation and a sound, stays
// open while chickens pass, closes when the last one is through and then asks the level scene
// whether the level is won (TQPRJGameNode::closeDoor). A sensor: it never pushes anything.
class Door : public TQB2Node {
  public:
    // doorState values.
    static constexpr uint16_t kStateClosed = 0;
    static constexpr uint16_t kStateOpening = 1;
    static constexpr uint16_t kStateOpen = 2;
    static constexpr uint16_t kStateClosing = 3;
    // Frames of the front panel: 0 closed to 6 open; one panel frame every two game frames.
    static constexpr uint16_t kOpenFrame = 6;
    static constexpr int kPanelFrames = 7;
    static constexpr float kPanelFramesPerGameFrame = 0.5f;
    // Priority of the door's per-frame step, once the first chicken has come.
    static constexpr int kUpdatePriority = 5;
    // The objects batch of the level scene (behind the characters).
    static constexpr uint16_t kGfxParentObjects = 5;

    static constexpr const char* kTextureFile = "tlm_objs.pvr.ccz";
    static constexpr const char* kBackFrameName = "tlm_objs_door_back_e0000.png";
    static constexpr const char* kOpenSound = "tlm_fx_objs_door_open";
    static constexpr const char* kSendSound = "tlm_fx_objs_door_send";
    static constexpr float kSoundPitch = 1.25f;

    static Door* createWithBody(b2Body* body, TQB2GameNode* gameNode);
    // Object type 16; the back picture with the front panel over it at the centre; a sensor;
    // registers with the level scene (setDoor); active. Its per-frame step waits for the first
    // chicken.
    bool initWithBody(b2Body* body, TQB2GameNode* gameNode) override;

    // A chicken's request: +1 at its door-entry moment, -1 when it is removed. The count never
    // goes below zero (a decrement at zero is ignored). Starts the per-frame step the first
    // time.
    void increaseChickenNeedingDoorOpenCount(int16_t delta);

    // The open/close sequence, driven by the inherited frame counter (reset at each change of
    // state). The count is read only while closed or open, so a closing door finishes closing.
    void update(float dt) override;

    uint16_t getDoorState() const { return doorState; }
    int16_t getChickensNeedingDoorOpen() const { return chickensNeedingDoorOpen; }
    TQPRJAnimatedSprite* getFrontSprite() const { return frontSprite.get(); }
    bool isUpdateScheduled() const { return updateScheduled; }

  protected:
    Door() = default;
    // Unregisters from the level scene if it still points here.
    ~Door() override;

  private:
    // Shows panel frame `frame` when it is not the one shown.
    void showFrontFrame(uint16_t frame);
    // The panel frame the frame counter has reached in the opening direction (0 to 6).
    uint16_t panelStep() const;

    uint16_t doorState = kStateClosed;
    int16_t chickensNeedingDoorOpen = 0;
    engine::RefPtr<TQPRJAnimatedSprite> frontSprite;
    bool updateScheduled = false;
};
