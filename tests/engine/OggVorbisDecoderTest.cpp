/*
 * Decodes tones written on the spot and checks their length, rate, level and pitch, the mixing to
 * one or two channels, the end of the data and rewinding. Other tests feed in missing, cut,
 * chained and altered files and expect a refusal with a fixed message, or a decoding of what is
 * really there. Samples come out whole through the static decodeMono, or in steps through open,
 * read and rewind on an object; the refusal tests take both routes. The coding is lossy, so levels
 * and pitch are compared with tolerances, while two decodings of the same data must match exactly.
 */
#include "engine/audio/OggVorbisDecoder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "../fuzz/OggPages.h"
#include "FileTestSupport.h"
#include "OggToneWriter.h"

using engine::OggVorbisDecoder;
using engine::test::TempDirectory;

namespace {

// Root mean square of samples [from, to) on a scale where full 16-bit range is 1. The range must
// be non-empty and lie inside the vector, as neither is checked here.
double rms(const std::vector<int16_t>& samples, size_t from, size_t to) {
    double sum = 0.0;
    for (size_t i = from; i < to; ++i) {
        double v = samples[i] / 32768.0;
        sum += v * v;
    }
    return std::sqrt(sum / static_cast<double>(to - from));
}

}  // namespace

TEST(OggVorbisDecoderTest, DecodesATonesLengthRateLevelAndPitch) {
    TempDirectory dir;
    const std::string path = dir / "tone.ogg";
    // 441 Hz at 44.1 kHz: exactly 100 frames per period.
    ASSERT_TRUE(tlmtest::writeOggTone(path, 441.0, 0.5, 1, 44100, 0.5f));

    std::vector<int16_t> samples;
    int rate = 0;
    std::string error;
    ASSERT_TRUE(OggVorbisDecoder::decodeMono(path, samples, rate, error)) << error;
    EXPECT_EQ(rate, 44100);
    // 0.5 s at 44100 Hz is exactly 22050 frames, so the padding of the last coded block must
    // already have been cut off.
    EXPECT_EQ(samples.size(), 22050u);
    // A sine of peak 0.5 has an RMS of 0.5 / sqrt(2).
    EXPECT_NEAR(rms(samples, 1000, 21000), 0.5 / std::sqrt(2.0), 0.01);
    int crossings = 0;
    // Same 20000-frame window as the RMS above, shifted by one because each step looks back at i -
    // 1.
    for (size_t i = 1001; i < 21001; ++i) {
        if ((samples[i - 1] < 0) != (samples[i] < 0)) {
            ++crossings;
        }
    }
    // 20000 frames hold 200 periods, two crossings each.
    EXPECT_NEAR(crossings, 400, 4);
}

TEST(OggVorbisDecoderTest, MixesChannelsToTheAskedCount) {
    TempDirectory dir;
    const std::string opposite = dir / "opposite.ogg";
    const std::string leftOnly = dir / "left.ogg";
    const std::string mono = dir / "mono.ogg";
    auto sine = [](long i) {
        return 0.5f * std::sin(2.0 * tlmtest::kTestPi * 441.0 * i / 44100.0);
    };
    // 8820 frames are 0.2 s, more than twice the 4096 frames read below, so the end of the file
    // plays no part in these cases.
    ASSERT_TRUE(tlmtest::writeOgg(opposite, 2, 44100, 8820, [&](int channel, long i) {
        return channel == 0 ? sine(i) : -sine(i);
    }));
    ASSERT_TRUE(tlmtest::writeOgg(leftOnly, 2, 44100, 8820, [&](int channel, long i) {
        return channel == 0 ? sine(i) : 0.0f;
    }));
    ASSERT_TRUE(tlmtest::writeOggTone(mono, 441.0, 0.2, 1, 44100, 0.5f));

    struct Case {
        const char* name;
        std::string path;
        int outChannels;
        double expectedRms;  // of the first output channel
    };
    const double full = 0.5 / std::sqrt(2.0);
    // Mixing down is an average: a peak of 0.5 on the left and silence on the right give a peak of
    // 0.25, an RMS of about 0.177 instead of 0.354. Going up from mono copies the sample at its
    // full level.
    const Case kCases[] = {
        {"opposite stereo channels cancel in mono", opposite, 1, 0.0},
        {"one silent stereo channel halves the mono level", leftOnly, 1, full / 2},
        {"stereo stays stereo", leftOnly, 2, full},
        {"mono is copied to both stereo channels", mono, 2, full},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        OggVorbisDecoder decoder;
        std::string error;
        ASSERT_TRUE(decoder.open(c.path, error)) << error;
        // read counts in frames, not samples, so the buffer needs 4096 values for mono and 8192
        // for stereo.
        std::vector<int16_t> out(4096 * c.outChannels);
        // One call must deliver all 4096 frames, even though Vorbis data comes in blocks of
        // varying length: read has to go on until the request is filled or the data ends.
        ASSERT_EQ(decoder.read(out.data(), 4096, c.outChannels), 4096);
        double sum = 0.0;
        size_t count = 0;
        for (size_t frame = 500; frame < 4096; ++frame) {
            double v = out[frame * c.outChannels] / 32768.0;
            sum += v * v;
            ++count;
        }
        EXPECT_NEAR(std::sqrt(sum / count), c.expectedRms, 0.01);
        // The level above is taken from the first channel alone, so the second one is checked
        // here, sample by sample.
        if (c.outChannels == 2 && c.path == mono) {
            for (size_t frame = 0; frame < 4096; ++frame) {
                ASSERT_EQ(out[2 * frame], out[2 * frame + 1]) << "frame " << frame;
            }
        }
    }
}

TEST(OggVorbisDecoderTest, ReadsToTheEndAndRewindsToTheSameSamples) {
    TempDirectory dir;
    const std::string path = dir / "tone.ogg";
    ASSERT_TRUE(tlmtest::writeOggTone(path, 300.0, 0.25, 2, 22050));
    OggVorbisDecoder decoder;
    std::string error;
    ASSERT_TRUE(decoder.open(path, error)) << error;
    EXPECT_EQ(decoder.getChannels(), 2);
    EXPECT_EQ(decoder.getSampleRate(), 22050);
    // 0.25 s at 22050 Hz is 5512.5 frames, which lround in writeOggTone rounds up to 5513.
    EXPECT_EQ(decoder.getTotalFrames(), 5513);

    std::vector<int16_t> first(1000 * 2);
    ASSERT_EQ(decoder.read(first.data(), 1000, 2), 1000);
    std::vector<int16_t> rest(10000 * 2);
    // Asks for more than is left: 5513 - 1000 = 4513 frames. The short count is not an error, and
    // the next read reports the end with 0 rather than -1.
    EXPECT_EQ(decoder.read(rest.data(), 10000, 2), 4513);
    EXPECT_EQ(decoder.read(rest.data(), 10000, 2), 0);

    ASSERT_TRUE(decoder.rewind());
    std::vector<int16_t> again(1000 * 2);
    ASSERT_EQ(decoder.read(again.data(), 1000, 2), 1000);
    // Exact equality, although the coding is lossy: the same data decoded from a properly reset
    // state gives the same samples, so any remains of the earlier position would show.
    EXPECT_EQ(again, first);
}

TEST(OggVorbisDecoderTest, RefusesFilesItCannotPlay) {
    TempDirectory dir;
    const std::string good = dir / "good.ogg";
    ASSERT_TRUE(tlmtest::writeOggTone(good, 441.0, 1.0));
    const std::string bytes = engine::test::readText(good);
    // Makes sure the file is long enough for the cuts below to fall where their names say, above
    // all the one after 58 bytes.
    ASSERT_GT(bytes.size(), 2000u);

    struct Case {
        const char* name;
        std::string contents;  // written to the file; not written when `missing`
        bool missing;
        const char* expectedError;
    };
    // The 58 bytes are the complete first page: a 27-byte page header, one segment length and the
    // 30-byte identification header. That cut falls on a page boundary, so no page is broken and
    // the missing rest must still be noticed. Cutting a single byte leaves nearly all of the sound
    // intact and must be refused too.
    const Case kCases[] = {
        {"missing file", "", true, "file not found"},
        {"empty file", "", false, "not an Ogg Vorbis file"},
        {"text file", "this is not a sound\n", false, "not an Ogg Vorbis file"},
        {"cut in the middle", bytes.substr(0, bytes.size() / 2), false, "truncated file"},
        {"cut one byte short", bytes.substr(0, bytes.size() - 1), false, "truncated file"},
        {"only the first page", bytes.substr(0, 58), false, "truncated file"},
        {"garbage after the Ogg magic", "OggS" + std::string(200, '\x7f'), false, "truncated file"},
        {"two sounds chained", bytes + bytes, false,
         "holds more than one stream (chained or multiplexed)"},
        // Found by fuzzing: a chained file whose second link is damaged; libvorbisfile loses
        // memory refusing it.
        {"chained with a damaged second link",
         engine::test::readText(std::string(TLM_FIXTURES_DIR) +
                                "/../fuzz/corpus/fuzz_ogg_decoder/leak_chained_damaged_link.ogg"),
         false, "holds more than one stream (chained or multiplexed)"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir / "bad.ogg";
        // The cases share one path, so the file of the case before is removed first. Otherwise a
        // missing-file case placed later in the table would find it.
        std::remove(path.c_str());
        if (!c.missing) {
            engine::test::writeText(path, c.contents);
        }
        OggVorbisDecoder decoder;
        std::string error;
        EXPECT_FALSE(decoder.open(path, error));
        EXPECT_FALSE(decoder.isOpen());
        EXPECT_EQ(error, c.expectedError);

        std::vector<int16_t> samples;
        int rate = 0;
        std::string decodeError;
        EXPECT_FALSE(OggVorbisDecoder::decodeMono(path, samples, rate, decodeError));
        EXPECT_EQ(decodeError, c.expectedError);
        // A refused file must leave no partly decoded samples with the caller.
        EXPECT_TRUE(samples.empty());
    }
}

namespace {

// Goes through a string because the test helpers work on strings. The iterator range copies by
// length, so zero bytes in the middle survive; writeBytes does the same in the other direction.
std::vector<uint8_t> readBytes(const std::string& path) {
    const std::string text = engine::test::readText(path);
    return std::vector<uint8_t>(text.begin(), text.end());
}

void writeBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    engine::test::writeText(path, std::string(bytes.begin(), bytes.end()));
}

}  // namespace

// Header fields a file may lie about, each with its page checksums made right again so that the
// lie reaches the decoder.
TEST(OggVorbisDecoderTest, DoesNotTrustTheLengthOrRateAFileClaims) {
    TempDirectory dir;
    const std::string good = dir / "good.ogg";
    ASSERT_TRUE(tlmtest::writeOggTone(good, 441.0, 0.5, 1, 44100, 0.5f));
    const std::vector<uint8_t> bytes = readBytes(good);
    const std::vector<oggpages::Page> pages = oggpages::findPages(bytes);
    // A Vorbis stream has its identification header alone on the first page, the other headers
    // after it and audio from a fresh page on. With three pages or more, the last page is
    // therefore an audio page and distinct from the one holding the rate.
    ASSERT_GE(pages.size(), 3u);
    // The granule position of the last page is where a Vorbis file states its length in frames, so
    // overwriting it changes the claimed length and none of the audio.
    const size_t lastGranule = pages.back().offset + oggpages::kGranuleOffset;
    // The identification header: packet type, "vorbis", version, channels, then the rate.
    const size_t rateField = pages[0].offset + pages[0].headerSize + 12;

    struct Case {
        const char* name;
        size_t offset;
        uint64_t value;
        int width;
        bool decodes;
        const char* expectedError;
    };
    // The lengths would ask for absurd memory if used to size the output: 2^40 mono frames of 16
    // bits are 2 TiB. The first two rates do not fit a signed 32-bit int, where 0xfffffff0 would
    // read as -16, so the messages also show that the value is reported unsigned. 10 MHz does fit
    // and is refused for its size.
    const Case kCases[] = {
        {"a length of 2^62 frames", lastGranule, uint64_t(1) << 62, 8, true, ""},
        {"a length of 2^40 frames", lastGranule, uint64_t(1) << 40, 8, true, ""},
        {"a rate above INT_MAX", rateField, 0xfffffff0u, 4, false,
         "unsupported sample rate 4294967280"},
        {"a rate of 2^31", rateField, 0x80000000u, 4, false, "unsupported sample rate 2147483648"},
        {"a rate of 10 MHz", rateField, 10000000u, 4, false, "unsupported sample rate 10000000"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        // A fresh copy for each case, so that one lie does not carry over into the next.
        std::vector<uint8_t> changed = bytes;
        oggpages::writeLE(changed, c.offset, c.value, c.width);
        // Has to follow the write, as the checksum covers the changed field. With a stale one the
        // Ogg layer would drop the page and the decoder would not see the value.
        oggpages::fixChecksums(changed);
        const std::string path = dir / "changed.ogg";
        writeBytes(path, changed);

        std::vector<int16_t> samples;
        int rate = 0;
        std::string error;
        EXPECT_EQ(OggVorbisDecoder::decodeMono(path, samples, rate, error), c.decodes) << error;
        EXPECT_EQ(error, c.expectedError);
        if (c.decodes) {
            // What the file really holds, read as it comes: without the true end position the
            // last block is no longer cut to the 22050 frames written.
            EXPECT_GE(samples.size(), 22050u);
            EXPECT_LE(samples.size(), 22050u + 4096u);
            EXPECT_EQ(rate, 44100);
        } else {
            OggVorbisDecoder decoder;
            // decodeMono has refused the file; opening it for streaming must refuse it as well and
            // leave the decoder closed.
            EXPECT_FALSE(decoder.open(path, error));
            EXPECT_FALSE(decoder.isOpen());
        }
    }
}

// The fixture's first audio packet is damaged in a way libvorbis reports as a read error; seeking
// back in the decoder it leaves behind divides by zero in libvorbis on the next read.
TEST(OggVorbisDecoderTest, RewindsAfterDamagedDataByOpeningTheFileAgain) {
    const std::string path = std::string(TLM_FIXTURES_DIR) + "/ogg/damaged_first_audio_packet.ogg";
    OggVorbisDecoder decoder;
    std::string error;
    ASSERT_TRUE(decoder.open(path, error)) << error;
    std::vector<int16_t> out(4096);
    // -1 stands for damaged data and is distinct from 0, the normal end.
    ASSERT_EQ(decoder.read(out.data(), 4096, 1), -1);

    // Repeated because the read at the end of each round meets the damage again, so the next
    // rewind has to recover once more from the same state.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(decoder.rewind());
        EXPECT_TRUE(decoder.isOpen());
        EXPECT_EQ(decoder.getSampleRate(), 44100);
        EXPECT_EQ(decoder.read(out.data(), 4096, 1), -1) << "the same damage, met again";
    }

    // A sound file is still rewound by seeking, to the same samples.
    TempDirectory dir;
    const std::string tone = dir / "tone.ogg";
    ASSERT_TRUE(tlmtest::writeOggTone(tone, 300.0, 0.2));
    // Opens a second file on the same decoder, with no close in between and right after a failed
    // read. Nothing of the damaged file may carry over into this one.
    ASSERT_TRUE(decoder.open(tone, error)) << error;
    std::vector<int16_t> first(2000);
    std::vector<int16_t> again(2000);
    ASSERT_EQ(decoder.read(first.data(), 2000, 1), 2000);
    ASSERT_TRUE(decoder.rewind());
    ASSERT_EQ(decoder.read(again.data(), 2000, 1), 2000);
    EXPECT_EQ(again, first);
}
