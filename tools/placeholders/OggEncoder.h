#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace restools {

// Encodes mono samples (-1..1) as Ogg Vorbis in memory with libvorbisenc. The stream serial
// number is given, so the bytes depend on the samples only.
class OggEncoder {
  public:
    // `quality` is libvorbis' VBR quality, -0.1 to 1.
    static bool encodeMono(const std::vector<float>& samples, int sampleRate, float quality,
                           int serial, std::vector<uint8_t>& out, std::string& error);
};

}  // namespace restools
