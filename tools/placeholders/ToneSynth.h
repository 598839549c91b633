#pragma once

#include <string>
#include <vector>

namespace restools {

// Synthesises the placeholder sounds, mono, samples in -1..1. Everything follows from the name,
// so a sound is the same on every build and two names rarely sound alike.
class ToneSynth {
  public:
    static constexpr int kSampleRate = 22050;

    // A short effect of 0.2 to 0.5 s: a tone whose pitch comes from the name, or filtered noise
    // for names of impacts and water. A looping effect lasts 1 s and joins its end to its start
    // without a click.
    static std::vector<float> effect(const std::string& name, bool loop);
    // About 9.6 s of music: four bars of chords with a bass and an arpeggio, in a key and mood
    // from the name, made to loop seamlessly.
    static std::vector<float> music(const std::string& name);
};

}  // namespace restools
