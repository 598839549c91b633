/*
 * Feeds touches and back presses to the director by the frame number its caller passes in,
 * whichever scene is showing. load fills an object from a replay file; beforeFrame sends what has
 * come due and keeps its place in nextInput.
 */
#include "game/replay/TLMSceneTaps.h"

#include <utility>

#include "engine/director/Director.h"

TLMSceneTaps::TLMSceneTaps(std::vector<TLMReplayInput> inputs) : inputs(std::move(inputs)) {}

bool TLMSceneTaps::load(const std::string& path, TLMSceneTaps& taps, std::string& error) {
    std::vector<TLMReplayInput> inputs;
    if (!TLMReplay::load(path, inputs, error)) {
        return false;
    }
    // Replaces the whole object, so delivery starts again at the first input; after a failed load
    // `taps` is unchanged.
    taps = TLMSceneTaps(std::move(inputs));
    return true;
}

void TLMSceneTaps::beforeFrame(long frame) {
    engine::Director* director = engine::Director::getInstance();
    while (nextInput < inputs.size() && inputs[nextInput].frame <= frame) {
        const TLMReplayInput& input = inputs[nextInput++];
        if (input.kind == TLMReplayInput::Kind::Back) {
            director->handleKeyBackClicked();
            continue;
        }
        // The points already belong to the window, so no layer transform is applied.
        const engine::Vec2 pixel = director->convertPointsToFrame(input.point);
        switch (input.kind) {
            case TLMReplayInput::Kind::Down:
                director->handleTouchBegin(kTouchId, pixel.x, pixel.y);
                break;
            case TLMReplayInput::Kind::Move:
                director->handleTouchMove(kTouchId, pixel.x, pixel.y);
                break;
            default:
                director->handleTouchEnd(kTouchId, pixel.x, pixel.y);
                break;
        }
    }
}
