#pragma once

#include <string>
#include <vector>

#include "game/replay/TLMReplay.h"

// The player's touches of a whole headless run, whatever scene shows: the menus, a level, the end
// screens. Written like a replay, but a line's frame counts the run's frames from the first one
// (0), and x and y are design points of the window (480 x 320 at the design size, y up).
class TLMSceneTaps {
  public:
    // The director's touch id of these touches (another than a level replay's finger).
    static constexpr intptr_t kTouchId = 2;

    explicit TLMSceneTaps(std::vector<TLMReplayInput> inputs = {});
    static bool load(const std::string& path, TLMSceneTaps& taps, std::string& error);

    // Before run frame `frame`: its inputs go to the director.
    void beforeFrame(long frame);
    size_t getDelivered() const { return nextInput; }

  private:
    std::vector<TLMReplayInput> inputs;
    size_t nextInput = 0;
};
