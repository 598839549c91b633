// Fuzz target: replay files (frame, event, x, y lines) as tlm --replay and --taps read them. A
// refused file says which line and why, in printable text only (its bytes are shown escaped); an
// accepted one has its inputs in frame order with usable points, and each line written back
// reads as the same input.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzFiles.h"
#include "game/replay/TLMReplay.h"
#include "game/replay/TLMSceneTaps.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using fuzzfiles::check;
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<TLMReplayInput> inputs;
    std::string error;
    if (!TLMReplay::parse(text, inputs, error)) {
        check(error.rfind("line ", 0) == 0);
        for (char c : error) {
            const auto byte = static_cast<unsigned char>(c);
            check(byte >= 0x20 && byte < 0x7f);
        }
        check(inputs.empty());
    } else {
        long last = 0;
        for (const TLMReplayInput& input : inputs) {
            check(input.frame >= last);
            last = input.frame;
            check(std::isfinite(input.point.x) && std::isfinite(input.point.y));
            std::vector<TLMReplayInput> again;
            std::string againError;
            check(TLMReplay::parse(TLMReplay::formatLine(input), again, againError));
            check(again.size() == 1 && again[0].frame == input.frame &&
                  again[0].kind == input.kind);
        }
    }
    // The taps file is read from a file by the same reader.
    const std::string path = fuzzfiles::directory("fuzz_replay") + "taps.replay";
    fuzzfiles::write(path, data, size);
    TLMSceneTaps taps;
    std::string tapsError;
    check(TLMSceneTaps::load(path, taps, tapsError) == error.empty());
    return 0;
}
