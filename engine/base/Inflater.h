#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// Decompression of the zlib-based containers that resources come in: `.ccz` files (a 16-byte
// header in front of a zlib stream, the wrapper of `.pvr.ccz` textures) and plain gzip or zlib
// streams (the pictures embedded in particle files). Every function checks the declared sizes
// against the bytes present and never allocates more than the data can actually expand to.
class Inflater {
  public:
    // Size of the `.ccz` header in bytes.
    static constexpr size_t kCczHeaderSize = 16;
    // Largest payload a `.ccz` may declare: a 16384 x 16384 texture at 32 bits per pixel, plus
    // a megabyte for its header and metadata.
    static constexpr uint32_t kMaxCczLength = 0x40000000u + 0x100000u;

    // Whether the bytes start with a `.ccz` signature (`CCZ!` or the encrypted `CCZp`).
    static bool isCcz(const uint8_t* data, size_t length);

    // Unpacks a `.ccz` file into `out`. Fails with `error` set on an encrypted (`CCZp`) file, an
    // unknown compression type or version, or a stream that does not inflate to exactly the
    // declared length.
    static bool inflateCcz(const uint8_t* data, size_t length, std::vector<uint8_t>& out,
                           std::string& error);

    // Inflates a gzip or zlib stream (told apart by its header) of at most `maxLength` bytes of
    // output.
    static bool inflateGzipOrZlib(const uint8_t* data, size_t length, size_t maxLength,
                                  std::vector<uint8_t>& out, std::string& error);
};

}  // namespace engine
