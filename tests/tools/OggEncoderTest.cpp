/*
 * Checks that the Ogg encoder refuses sample counts that do not make whole frames, and that good
 * input gives a repeatable stream with the right channel count. The streams are not decoded; the
 * second test compares bytes and reads the header.
 */
#include "tools/placeholders/OggEncoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using restools::OggEncoder;

TEST(OggEncoderTest, RefusesWhatIsNoWholeFramesWithAnError) {
    struct Case {
        const char* name;
        std::vector<float> samples;
        int channels;
        const char* errorPart;
    };
    const Case kCases[] = {
        {"no samples", {}, 1, "no samples"},
        {"no channels", {0.0f, 0.1f}, 0, "0 channels"},
        {"half a stereo frame", {0.0f, 0.1f, 0.2f}, 2, "3 samples"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        // Filled beforehand, so the check for an empty result shows that a failed call clears old
        // bytes.
        std::vector<uint8_t> out = {1, 2, 3};
        std::string error;
        EXPECT_FALSE(OggEncoder::encode(c.samples, c.channels, 22050, 0.3f, 1, out, error));
        EXPECT_NE(error.find(c.errorPart), std::string::npos) << error;
        EXPECT_TRUE(out.empty());
    }
}

TEST(OggEncoderTest, InterleavedSamplesMakeADeterministicStreamOfTheirChannels) {
    // The count is even, so the same values serve as 2205 stereo frames or as 4410 mono ones.
    std::vector<float> samples(4410);
    for (size_t i = 0; i < samples.size(); ++i) {
        samples[i] = (i % 2 == 0 ? 0.4f : -0.4f) * static_cast<float>(i % 50) / 50.0f;
    }
    std::vector<uint8_t> stereo, again, mono;
    std::string error;
    ASSERT_TRUE(OggEncoder::encode(samples, 2, 22050, 0.3f, 9, stereo, error)) << error;
    // All arguments are the same as before, so the bytes must be too; a stream serial number drawn
    // at random would fail here.
    ASSERT_TRUE(OggEncoder::encode(samples, 2, 22050, 0.3f, 9, again, error)) << error;
    ASSERT_TRUE(OggEncoder::encode(samples, 1, 22050, 0.3f, 9, mono, error)) << error;
    EXPECT_EQ(stereo, again);
    // The identification header (first page, after the 28-byte page header and the packet
    // type and "vorbis") holds the version (4 bytes), then the channel count.
    ASSERT_GT(stereo.size(), 40u);
    // The channel count is the byte at 28 + 7 + 4 = 39, which the size check above keeps in range.
    EXPECT_EQ(stereo[28 + 7 + 4], 2);
    EXPECT_EQ(mono[28 + 7 + 4], 1);
}
