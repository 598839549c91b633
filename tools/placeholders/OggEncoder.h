#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace restools {

// Encodes samples (-1..1) as Ogg Vorbis in memory with libvorbisenc. The stream serial number is
// given, so the bytes depend on the samples only.
class OggEncoder {
  public:
    // `samples` holds `channels` values per frame, interleaved (mono: one per frame). `quality`
    // is libvorbis' VBR quality, -0.1 to 1.
    static bool encode(const std::vector<float>& samples, int channels, int sampleRate,
                       float quality, int serial, std::vector<uint8_t>& out, std::string& error);
};

}  // namespace restools
