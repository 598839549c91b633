/*
 * Turns replays into gestures and back, varies them as an imprecise player would, and builds
 * simple plays from scratch. A replay goes through split, jitter and join in that order: the
 * middle step works on whole gestures, and the last one restores a single list sorted by frame.
 * The builders return such lists directly, each starting with the tap that closes a tutorial when
 * one is shown. All chance comes from the LabRandom passed in, so the number and order of draws
 * are part of the result: an added or moved draw changes every later value for the same seed.
 */
#include "tools/tlm-level/LabInputs.h"

#include <algorithm>
#include <cmath>

namespace {

using Kind = TLMReplayInput::Kind;

// Where the tutorial picture sits: the centre of the 480 x 320 design screen.
const engine::Vec2 kScreenCentre(240.0f, 160.0f);
// The first frame a trivial play touches the hero: after the closing tap of a tutorial.
constexpr long kFirstTouch = 4;

TLMReplayInput input(long frame, Kind kind, const engine::Vec2& point) {
    TLMReplayInput result;
    result.frame = frame;
    result.kind = kind;
    result.point = point;
    return result;
}

}  // namespace

// The state advances by a fixed odd step and wraps around at 64 bits, so it runs through every
// 64-bit value before repeating. The shifts and multiplications only scramble the returned copy
// and never feed back into the state.
uint64_t LabRandom::next() {
    state += 0x9E3779B97F4A7C15ull;
    uint64_t z = state;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// Dropping 11 bits leaves 53, the precision of a double, and the factor is 2 to the power -53. The
// largest result is therefore just below 1 and is never rounded up to it.
double LabRandom::uniform() {
    return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0);
}

// Needs low <= high. For -6 to 6 the span is 13, the remainder runs from 0 to 12 and the result
// from -6 to 6. Equal ends give that value but still use up one draw.
long LabRandom::integer(long low, long high) {
    const uint64_t span = static_cast<uint64_t>(high - low) + 1;
    return low + static_cast<long>(next() % span);
}

bool LabGesture::isTap() const {
    if (inputs.size() != 2 || inputs[0].kind != Kind::Down || inputs[1].kind != Kind::Up) {
        return false;
    }
    const engine::Vec2 moved = inputs[1].point - inputs[0].point;
    // The limits leave room for the taps built below, which last 2 and 3 frames. Distance is
    // judged per axis, so a move of 4 points in both x and y still counts as a tap.
    return inputs[1].frame - inputs[0].frame <= 6 && std::fabs(moved.x) <= 4.0f &&
           std::fabs(moved.y) <= 4.0f;
}

namespace LabInputs {

std::vector<LabGesture> split(const std::vector<TLMReplayInput>& inputs) {
    std::vector<LabGesture> gestures;
    bool open = false;
    for (const TLMReplayInput& in : inputs) {
        // A back key also ends whatever gesture was open, so a move that follows it starts a new
        // one.
        if (in.kind == Kind::Back) {
            gestures.emplace_back();
            gestures.back().inputs.push_back(in);
            open = false;
            continue;
        }
        // A second down without an up in between starts a new gesture as well. Since nothing is
        // open at the start, the first input always creates one, and back() below has an element
        // to refer to.
        if (in.kind == Kind::Down || !open) {
            gestures.emplace_back();
        }
        gestures.back().inputs.push_back(in);
        // A stray move leaves its gesture open, so the moves and the up after it join it; a stray
        // up closes its gesture at once.
        open = in.kind != Kind::Up;
    }
    return gestures;
}

std::vector<TLMReplayInput> join(const std::vector<LabGesture>& gestures) {
    std::vector<TLMReplayInput> inputs;
    for (const LabGesture& gesture : gestures) {
        inputs.insert(inputs.end(), gesture.inputs.begin(), gesture.inputs.end());
    }
    // Stability matters: inputs of the same frame keep their order, so a down is not sorted behind
    // a move or an up that shares its frame.
    std::stable_sort(
        inputs.begin(), inputs.end(),
        [](const TLMReplayInput& a, const TLMReplayInput& b) { return a.frame < b.frame; });
    return inputs;
}

std::vector<LabGesture> jitter(const std::vector<LabGesture>& gestures, const LabSlack& slack,
                               LabRandom& random, bool keepFirst) {
    std::vector<LabGesture> result;
    long previousEnd = -1;
    for (size_t g = 0; g < gestures.size(); ++g) {
        LabGesture shifted = gestures[g];
        if (shifted.isBack()) {
            // The back key moves only when an earlier gesture, shifted late, now reaches its
            // frame. It uses no random draws.
            shifted.inputs[0].frame = std::max(shifted.inputs[0].frame, previousEnd + 1);
            previousEnd = shifted.endFrame();
            result.push_back(std::move(shifted));
            continue;
        }
        // Drawn in order, each into its own variable: the same numbers on every compiler.
        const long frames = g == 0 && keepFirst ? 0 : random.integer(-slack.frames, slack.frames);
        const double dx = random.between(-slack.offset, slack.offset);
        const double dy = random.between(-slack.offset, slack.offset);
        long delta = frames;
        // Of the two limits, the one on the previous gesture is applied last and so wins. A
        // gesture at frame 3 drawn 6 early first becomes a start at 0; if the previous one ended
        // at frame 10, it then starts at 11.
        if (shifted.startFrame() + delta < 0) {
            delta = -shifted.startFrame();
        }
        if (shifted.startFrame() + delta <= previousEnd) {
            delta = previousEnd + 1 - shifted.startFrame();
        }
        // All inputs share one delta and one dx, dy, so the gesture keeps its length in frames and
        // its rough shape; only the wobble differs from point to point.
        for (TLMReplayInput& in : shifted.inputs) {
            const double wobbleX = random.between(-slack.wobble, slack.wobble);
            const double wobbleY = random.between(-slack.wobble, slack.wobble);
            in.frame += delta;
            in.point.x += static_cast<float>(dx + wobbleX);
            in.point.y += static_cast<float>(dy + wobbleY);
        }
        if (shifted.aimChicken >= 0) {
            // An aimed tap keeps the point on the chicken where the player saw it, off by the
            // slack of its first point.
            shifted.aimOffset =
                shifted.aimOffset + (shifted.inputs[0].point - gestures[g].inputs[0].point);
        }
        previousEnd = shifted.endFrame();
        result.push_back(std::move(shifted));
    }
    return result;
}

int playerGestureCount(const std::vector<LabGesture>& gestures, bool tutorialShown) {
    int count = 0;
    for (size_t g = 0; g < gestures.size(); ++g) {
        // Only the first gesture can be the closing tap, and only if it really is a tap; a drag in
        // that place is counted.
        if (gestures[g].isBack() || (g == 0 && tutorialShown && gestures[g].isTap())) {
            continue;
        }
        ++count;
    }
    return count;
}

std::vector<TLMReplayInput> tutorialCloser(bool tutorialShown) {
    if (!tutorialShown) {
        return {};
    }
    return {input(0, Kind::Down, kScreenCentre), input(2, Kind::Up, kScreenCentre)};
}

std::vector<TLMReplayInput> tapOn(const engine::Vec2& hero, bool tutorialShown) {
    std::vector<TLMReplayInput> inputs = tutorialCloser(tutorialShown);
    inputs.push_back(input(kFirstTouch, Kind::Down, hero));
    inputs.push_back(input(kFirstTouch + 3, Kind::Up, hero));
    return inputs;
}

std::vector<TLMReplayInput> dragTo(const engine::Vec2& hero, float toX, long frames,
                                   bool tutorialShown) {
    std::vector<TLMReplayInput> inputs = tutorialCloser(tutorialShown);
    inputs.push_back(input(kFirstTouch, Kind::Down, hero));
    // There is one move every second frame and at least one in all. With 60 frames, 30 moves fall
    // on frames 6 to 64 and the finger lifts at 94; an odd count loses its last frame, so 5 frames
    // arrive after 4.
    const long steps = std::max(1L, frames / 2);
    for (long s = 1; s <= steps; ++s) {
        const float t = static_cast<float>(s) / static_cast<float>(steps);
        inputs.push_back(input(kFirstTouch + s * 2, Kind::Move,
                               engine::Vec2(hero.x + (toX - hero.x) * t, hero.y)));
    }
    inputs.push_back(input(kFirstTouch + steps * 2 + 30, Kind::Up, engine::Vec2(toX, hero.y)));
    return inputs;
}

std::vector<TLMReplayInput> randomDrag(const engine::Vec2& hero, LabRandom& random,
                                       bool tutorialShown) {
    std::vector<TLMReplayInput> inputs = tutorialCloser(tutorialShown);
    // Every draw is made before any input is built, in a fixed order, so the path's own length
    // does not affect which numbers are used.
    const long start = random.integer(kFirstTouch, kFirstTouch + 120);
    const double toX = random.between(0.0, 480.0);
    const double toY = random.between(0.0, 320.0);
    const long duration = random.integer(10, 120);
    const long hold = random.integer(0, 120);
    inputs.push_back(input(start, Kind::Down, hero));
    const engine::Vec2 to(static_cast<float>(toX), static_cast<float>(toY));
    for (long f = 3; f <= duration; f += 3) {
        const float t = static_cast<float>(f) / static_cast<float>(duration);
        inputs.push_back(input(start + f, Kind::Move, hero + (to - hero) * t));
    }
    // The loop above steps by 3 and can stop short: a duration of 10 gives moves at 3, 6 and 9,
    // and this one completes the path at 10. For a multiple of 3 it repeats the last move, which
    // changes nothing.
    inputs.push_back(input(start + duration, Kind::Move, to));
    // The extra frame keeps the lift after the last move even when the hold is 0.
    inputs.push_back(input(start + duration + hold + 1, Kind::Up, to));
    return inputs;
}

}  // namespace LabInputs
