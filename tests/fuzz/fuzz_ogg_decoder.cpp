// Fuzz target: Ogg Vorbis files through the decoder the game plays sounds with. The page
// checksums of the input are made right first, so that mutations reach the decoder instead of
// being dropped by libogg. A file is opened, read to its end, rewound and read again (what the
// music path does), then decoded whole as an effect.

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "OggPages.h"
#include "engine/audio/OggVorbisDecoder.h"

namespace {

// Reads the whole stream in chunks of the music path's size; the frames read, or -1.
long readToEnd(engine::OggVorbisDecoder& decoder, std::vector<int16_t>& buffer) {
    long total = 0;
    for (;;) {
        const long got = decoder.read(buffer.data(), 4096, 2);
        if (got < 0) {
            return -1;
        }
        if (got == 0) {
            return total;
        }
        if (got > 4096) {
            std::abort();
        }
        total += got;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> bytes(data, data + size);
    oggpages::fixChecksums(bytes);

    // The decoder reads files: an anonymous in-memory one stands in.
    const int fd = memfd_create("fuzz_ogg", MFD_CLOEXEC);
    if (fd < 0) {
        std::abort();
    }
    if (!bytes.empty() && write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(size)) {
        std::abort();
    }
    const std::string path = "/proc/self/fd/" + std::to_string(fd);

    std::vector<int16_t> buffer(4096 * 2);
    engine::OggVorbisDecoder decoder;
    std::string error;
    if (decoder.open(path, error)) {
        if (decoder.getChannels() < 1 ||
            decoder.getSampleRate() < engine::OggVorbisDecoder::kMinSampleRate ||
            decoder.getSampleRate() > engine::OggVorbisDecoder::kMaxSampleRate) {
            std::abort();
        }
        readToEnd(decoder, buffer);
        if (decoder.rewind()) {
            readToEnd(decoder, buffer);
        }
    } else if (error.empty()) {
        std::abort();
    }

    std::vector<int16_t> samples;
    int rate = 0;
    if (engine::OggVorbisDecoder::decodeMono(path, samples, rate, error) == samples.empty()) {
        std::abort();
    }
    close(fd);
    return 0;
}
