#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class Image;

// Reads PowerVR `.pvr` textures, header versions 2 ("legacy") and 3, in their uncompressed pixel
// formats; the first mipmap level of the first surface becomes the image. PVRTC and other
// compressed formats are refused with a clear error. Every size in the header is checked
// against the bytes present before anything is copied.
class PvrDecoder {
  public:
    static constexpr size_t kHeaderSize = 52;
    static constexpr uint32_t kVersion3 = 0x03525650;     // "PVR\3" read little-endian
    static constexpr uint32_t kVersion2Tag = 0x21525650;  // "PVR!" at word 11 of a v2 header

    // Whether the bytes start with a version 2 or version 3 header signature.
    static bool isPvr(const uint8_t* data, size_t length);
    static bool decode(const uint8_t* data, size_t length, Image& out, std::string& error);
    // The same on a buffer of ours (a .ccz payload): the pixels keep its memory when their
    // layout allows, instead of being copied.
    static bool decode(std::vector<uint8_t>&& file, Image& out, std::string& error);
};

}  // namespace engine
