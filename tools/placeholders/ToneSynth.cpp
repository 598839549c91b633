/*
 * Computes sounds sample by sample from a hash of the name and from words found in it. An effect
 * mixes a gliding or steady tone with low-passed noise, while music adds decaying notes into one
 * buffer, beat by beat. Both finish in normalise, so intermediate sums may go beyond the -1..1
 * range. Nothing depends on a clock or a global random source, which keeps the output repeatable.
 */
#include "tools/placeholders/ToneSynth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "tools/common/NameHash.h"

namespace restools {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Matches anywhere in the name and respects case.
bool contains(const std::string& text, const char* word) {
    return text.find(word) != std::string::npos;
}

// A small deterministic noise source.
class Noise {
  public:
    // The xorshift steps in next() would stay at zero for ever from a zero state, so the lowest
    // bit is forced on.
    explicit Noise(uint32_t seed) : state(seed | 1u) {}
    // Dividing the 32-bit state by 2^31 gives 0 to 2, and the subtraction centres that on zero.
    float next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<float>(state) / 2147483648.0f - 1.0f;
    }

  private:
    uint32_t state;
};

// Scales the loudest sample to the given peak. Silence is left alone, which also avoids a division
// by zero.
void normalise(std::vector<float>& samples, float peak) {
    float max = 0.0f;
    for (float s : samples) {
        max = std::max(max, std::fabs(s));
    }
    if (max > 0.0f) {
        for (float& s : samples) {
            s *= peak / max;
        }
    }
}

// Equal temperament: 12 steps double the frequency, so 220 Hz becomes 440 Hz.
double semitones(double base, int steps) {
    return base * std::pow(2.0, steps / 12.0);
}

}  // namespace

std::vector<float> ToneSynth::effect(const std::string& name, bool loop) {
    const uint32_t h = NameHash::of(name);
    // The remainder runs from 0 to 30. A remainder of 15, for example, gives 0.35 s, or 7717
    // samples.
    const double duration = loop ? 1.0 : 0.2 + static_cast<double>(h % 31u) / 100.0;
    const size_t count = static_cast<size_t>(duration * kSampleRate);
    std::vector<float> out(count);
    const bool noisy = contains(name, "splash") || contains(name, "surf") ||
                       contains(name, "stream") || contains(name, "scrape") ||
                       contains(name, "earthquake") || contains(name, "destroy") ||
                       contains(name, "slide") || contains(name, "land") ||
                       contains(name, "walk") || contains(name, "wings");
    // 0 to 24 semitones above 220 Hz, so at most two octaves up, 880 Hz.
    double freq = semitones(220.0, static_cast<int>((h >> 5) % 25u));
    if (loop) {
        // A whole number of periods in the loop, so the end meets the start.
        freq = std::round(freq * duration) / duration;
    }
    const double glide = ((h >> 12) & 1u) ? 1.5 : 0.7;  // rises or falls over the sound
    const bool voice = contains(name, "_v_");

    Noise noise(h);
    // Low-pass for the noise: one pole, cut-off from the name. Run over the loop twice so
    // that the filter state at the start equals the state at the end.
    const double cut = 0.05 + static_cast<double>((h >> 20) % 20u) / 100.0;
    // The noise is stored rather than drawn inside the filter loop, because both passes over a
    // looping sound must read the same values.
    std::vector<float> white(count);
    for (float& w : white) {
        w = noise.next();
    }
    float state = 0.0f;
    const int passes = loop ? 2 : 1;
    std::vector<float> filtered(count);
    for (int pass = 0; pass < passes; ++pass) {
        for (size_t i = 0; i < count; ++i) {
            state += static_cast<float>(cut) * (white[i] - state);
            filtered[i] = state;
        }
    }

    double phase = 0.0;
    for (size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        const double u = t / duration;
        double envelope = 1.0;
        // One-shot sounds rise over 5 ms to avoid a click and decay to about 1% (e^-4.5) at the
        // end. A loop keeps a constant level, since a fade would be heard at each repeat.
        if (!loop) {
            const double attack = std::min(1.0, t / 0.005);
            envelope = attack * std::exp(-4.5 * u);
        }
        double f = loop ? freq : freq * std::pow(glide, u);
        if (voice) {
            f *= 1.0 + 0.04 * std::sin(2.0 * kPi * 7.0 * t);
        }
        // Phase is summed step by step because the frequency changes from sample to sample.
        // Computing sin(2*pi*f*t) with a moving f would bend the pitch by more than the glide asks
        // for.
        phase += 2.0 * kPi * f / kSampleRate;
        double tone = std::sin(phase) + 0.3 * std::sin(2.0 * phase);
        // A loop takes its tone straight from the time and the fixed, rounded frequency, so it is
        // exactly periodic and the vibrato does not reach it.
        if (loop) {
            tone = std::sin(2.0 * kPi * freq * t) + 0.3 * std::sin(4.0 * kPi * freq * t);
        }
        // The low-pass weakens the noise, hence the factor of 4 before mixing.
        const double sample = noisy ? 0.85 * filtered[i] * 4.0 + 0.15 * tone : tone;
        out[i] = static_cast<float>(sample * envelope);
    }
    normalise(out, 0.5f);
    return out;
}

std::vector<float> ToneSynth::music(const std::string& name) {
    const uint32_t h = NameHash::of(name);
    const bool sad = contains(name, "gameover");
    const bool quick = contains(name, "win");
    // Four bars of four beats; the loop length is a whole number of beats, every note ends
    // before its beat does, so the loop joins without a click.
    const double beat = sad ? 0.625 : (quick ? 0.55 : 0.6);
    const int beats = 16;
    const size_t count = static_cast<size_t>(std::lround(beat * beats * kSampleRate));
    std::vector<float> out(count, 0.0f);
    const double root = semitones(130.81, static_cast<int>(h % 7u));  // from C3 up to F#3
    // Chord roots in semitones above the key, one per bar.
    static const int kMajor[][4] = {{0, 7, 9, 5}, {0, 5, 7, 5}, {0, 9, 5, 7}, {0, 4, 5, 7}};
    static const int kMinor[][4] = {{0, 8, 3, 7}, {0, 5, 8, 7}};
    // Uses other bits of the hash than the lowest four, so that key and chord sequence vary more
    // freely against each other.
    const int* bars = sad ? kMinor[(h >> 4) % 2u] : kMajor[(h >> 4) % 4u];
    const int third = sad ? 3 : 4;

    auto addNote = [&](double freq, size_t start, size_t length, double gain) {
        // Rounding the beat can push the last notes past the buffer. At 0.55 s a beat is 12128
        // samples, and 16 of them make 194048 against a count of 194040, so the final notes lose 8
        // samples. The start must lie inside the buffer, or the unsigned subtraction would wrap.
        length = std::min(length, count - start);
        for (size_t i = 0; i < length; ++i) {
            const double t = static_cast<double>(i) / kSampleRate;
            const double u = static_cast<double>(i) / static_cast<double>(length);
            // A 10 ms rise, then a decay whose last factor, 1 - u, brings the note down to zero at
            // its end, so it stops without a click.
            const double envelope = std::min(1.0, t / 0.01) * std::exp(-3.0 * u) * (1.0 - u);
            const double tone =
                std::sin(2.0 * kPi * freq * t) + 0.25 * std::sin(4.0 * kPi * freq * t);
            out[start + i] += static_cast<float>(gain * envelope * tone);
        }
    };

    const size_t beatLength = static_cast<size_t>(std::lround(beat * kSampleRate));
    for (int b = 0; b < beats; ++b) {
        const int bar = b / 4;
        const double chord = semitones(root, bars[bar]);
        const size_t start = static_cast<size_t>(b) * beatLength;
        // One bass note per bar, an octave below the chord and held for all four beats.
        if (b % 4 == 0) {
            addNote(chord * 0.5, start, beatLength * 4, 0.5);
        }
        addNote(chord, start, beatLength, 0.25);
        addNote(semitones(chord, third), start, beatLength, 0.2);
        addNote(semitones(chord, 7), start, beatLength, 0.2);
        // Two arpeggio notes per beat an octave up.
        static const int kArpeggio[] = {0, 7, 12, 7};
        for (int k = 0; k < 2; ++k) {
            // The pattern spans two beats: an even beat plays steps 0 and 7, an odd one 12 and
            // then 7 plus the third, which is 11 in major and 10 in minor.
            const int step = kArpeggio[(b * 2 + k) % 4] + (k == 1 && b % 2 == 1 ? third : 0);
            addNote(semitones(chord * 2.0, step), start + static_cast<size_t>(k) * beatLength / 2,
                    beatLength / 2, 0.12);
        }
    }
    normalise(out, 0.6f);
    return out;
}

}  // namespace restools
