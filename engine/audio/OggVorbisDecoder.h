#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// Reads Ogg Vorbis files into 16-bit PCM: chunk by chunk for streamed music, whole for effects.
// Opening checks the file completely enough that a missing, foreign or truncated file is refused
// up front rather than failing half-way through a play.
class OggVorbisDecoder {
  public:
    // Sample rates accepted, in frames per second.
    static constexpr long kMinSampleRate = 1;
    static constexpr long kMaxSampleRate = 768000;
    // Most frames decodeMono decodes: ten minutes at 48 kHz, far beyond any effect.
    static constexpr size_t kMaxDecodedFrames = size_t(10) * 60 * 48000;

    OggVorbisDecoder();
    ~OggVorbisDecoder();
    OggVorbisDecoder(const OggVorbisDecoder&) = delete;
    OggVorbisDecoder& operator=(const OggVorbisDecoder&) = delete;

    // Opens `path`, closing any open file first. False with `error` set to a short reason
    // ("file not found", "not an Ogg Vorbis file", "truncated file", ...) when it cannot be used.
    bool open(const std::string& path, std::string& error);
    void close();
    bool isOpen() const { return stream != nullptr; }

    int getChannels() const { return channels; }
    // Frames per second.
    int getSampleRate() const { return sampleRate; }
    // Length in frames (one sample of every channel), or -1 when the stream does not say.
    int64_t getTotalFrames() const { return totalFrames; }

    // Decodes up to `frames` frames into `out` as interleaved samples of `outChannels` (1 or 2)
    // channels: a mono file is duplicated into stereo, a stereo file averaged into mono, a file of
    // more channels averaged into mono first. Returns the frames written: 0 at the end of the
    // stream, -1 on damaged data.
    long read(int16_t* out, long frames, int outChannels);
    // Back to the first frame; after damaged data the file is opened again instead of seeking.
    // False (and closed) when that fails.
    bool rewind();

    // The whole of `path` as mono samples. False with `error` set when the file cannot be used,
    // holds damaged data, holds no sound or more than kMaxDecodedFrames frames.
    static bool decodeMono(const std::string& path, std::vector<int16_t>& samples, int& sampleRate,
                           std::string& error);

  private:
    // The open file and the decoder's state; null while closed.
    struct Stream;
    Stream* stream = nullptr;
    std::string openPath;
    // A read met damaged data since the file was opened.
    bool damaged = false;
    int channels = 0;
    int sampleRate = 0;
    int64_t totalFrames = -1;
};

}  // namespace engine
