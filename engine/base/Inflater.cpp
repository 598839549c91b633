/*
 * Unpacks zlib data into a caller's vector with a limit on the output size. The two public
 * functions check their input and then share inflateStream, which feeds zlib in chunks, grows the
 * output as needed and tells a complete stream from a short or oversized one. inflateCcz takes its
 * limit from the file's header and demands exactly that many bytes, while inflateGzipOrZlib takes
 * a maximum from the caller. On failure `out` is left empty and the result is false.
 */
#include "engine/base/Inflater.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

namespace engine {

namespace {

// Deflate never expands by more than about 1032:1, so no honest stream of `length` bytes needs
// more output room than this; a lying header cannot make us allocate beyond it up front.
size_t initialCapacity(size_t inputLength, size_t expected) {
    // The division guards the multiplication against overflow. With 100 input bytes the bound is
    // 107296, so a declared length of a megabyte reserves only that much at first.
    const size_t bound =
        inputLength > (SIZE_MAX - 4096) / 1032 ? SIZE_MAX : inputLength * 1032 + 4096;
    return std::min(expected, bound);
}

// The bytes are widened before shifting, because shifting a promoted int by 24 could reach its
// sign bit. 00 10 00 00 reads as 1048576.
uint32_t readBigEndian32(const uint8_t* p) {
    return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
           (static_cast<uint32_t>(p[2]) << 8) | static_cast<uint32_t>(p[3]);
}

uint16_t readBigEndian16(const uint8_t* p) {
    return static_cast<uint16_t>((p[0] << 8) | p[1]);
}

// Inflates one stream with the given zlib window bits into `out`, producing at most `maxLength`
// bytes. `exact` asks for exactly `maxLength` bytes.
bool inflateStream(const uint8_t* data, size_t length, int windowBits, size_t maxLength, bool exact,
                   std::vector<uint8_t>& out, std::string& error) {
    out.clear();
    z_stream stream;
    // Zeroed allocator fields make zlib use its default allocation functions, and avail_in of 0
    // makes the loop below supply the first chunk.
    std::memset(&stream, 0, sizeof(stream));
    if (inflateInit2(&stream, windowBits) != Z_OK) {
        error = "cannot initialise zlib";
        return false;
    }
    out.resize(std::max<size_t>(1, initialCapacity(length, maxLength)));
    size_t produced = 0;
    size_t consumed = 0;
    int status = Z_OK;
    while (true) {
        // avail_in is a uInt and may be narrower than size_t, so input goes in pieces of at most 1
        // GiB. `consumed` counts bytes handed to zlib, not bytes it has decoded.
        if (stream.avail_in == 0 && consumed < length) {
            const size_t chunk = std::min<size_t>(length - consumed, 1u << 30);
            stream.next_in = const_cast<Bytef*>(data + consumed);
            stream.avail_in = static_cast<uInt>(chunk);
            consumed += chunk;
        }
        if (produced == out.size()) {
            if (out.size() >= maxLength) {
                // The output is full; one more byte would exceed the limit.
                uint8_t probe = 0;
                // A full buffer does not prove the stream has ended, as its end marker or checksum
                // may still be unread. Offering a single spare byte settles it: if zlib fills the
                // byte the output is too long, and if it reports the end the length was right.
                stream.next_out = &probe;
                stream.avail_out = 1;
                status = inflate(&stream, Z_NO_FLUSH);
                if (stream.avail_out == 0) {
                    inflateEnd(&stream);
                    out.clear();
                    error = exact ? "the compressed data is longer than its declared length"
                                  : "the compressed data inflates beyond the size limit";
                    return false;
                }
                // With input left, zlib can go on towards the end of the stream. With none left,
                // the loop must stop, and the status check after it reports a truncated stream.
                const bool inputLeft = stream.avail_in > 0 || consumed < length;
                if (status == Z_STREAM_END || !inputLeft ||
                    (status != Z_OK && status != Z_BUF_ERROR)) {
                    break;
                }
                continue;
            }
            // Doubling keeps the number of reallocations low, and the cap keeps the buffer within
            // maxLength.
            out.resize(std::min(maxLength, std::max<size_t>(out.size() * 2, 4096)));
        }
        const size_t room = std::min<size_t>(out.size() - produced, 1u << 30);
        stream.next_out = out.data() + produced;
        stream.avail_out = static_cast<uInt>(room);
        status = inflate(&stream, Z_NO_FLUSH);
        // zlib lowers avail_out by what it wrote, so the difference is this round's output.
        produced += room - stream.avail_out;
        if (status == Z_STREAM_END) {
            break;
        }
        // Z_BUF_ERROR alone only means that no progress was possible and can be cured by more
        // input or room. With all input used up and room still offered, the stream was cut short.
        if (status == Z_BUF_ERROR && stream.avail_in == 0 && consumed == length) {
            status = Z_DATA_ERROR;
            error = "the compressed data is truncated";
            break;
        }
        // This also catches a stream that asks for a preset dictionary, since Z_NEED_DICT is
        // neither of the two accepted codes.
        if (status != Z_OK && status != Z_BUF_ERROR) {
            error =
                std::string("corrupt compressed data: ") + (stream.msg ? stream.msg : "zlib error");
            break;
        }
    }
    inflateEnd(&stream);
    if (status != Z_STREAM_END) {
        if (error.empty()) {
            error = "the compressed data is truncated";
        }
        out.clear();
        return false;
    }
    // Only a stream that is too short gets here; one that is too long was refused by the spare
    // byte above.
    if (exact && produced != maxLength) {
        error = "the compressed data inflates to " + std::to_string(produced) +
                " bytes, its header declares " + std::to_string(maxLength);
        out.clear();
        return false;
    }
    // Trims the room that was reserved but not filled.
    out.resize(produced);
    return true;
}

}  // namespace

// The length is tested before any byte is read. The encrypted form is accepted too, so that
// inflateCcz can name the encryption instead of reporting a missing signature.
bool Inflater::isCcz(const uint8_t* data, size_t length) {
    return data && length >= 4 && data[0] == 'C' && data[1] == 'C' && data[2] == 'Z' &&
           (data[3] == '!' || data[3] == 'p');
}

bool Inflater::inflateCcz(const uint8_t* data, size_t length, std::vector<uint8_t>& out,
                          std::string& error) {
    out.clear();
    if (!isCcz(data, length)) {
        error = "not a .ccz file (no CCZ! signature)";
        return false;
    }
    if (data[3] == 'p') {
        error = "encrypted .ccz (CCZp) is not supported";
        return false;
    }
    if (length < kCczHeaderSize) {
        error = "truncated .ccz header (" + std::to_string(length) + " of 16 bytes)";
        return false;
    }
    // The header fields are big-endian: compression type at byte 4, version at 6 and unpacked
    // length at 12. The size check above must come first, as these reads reach byte 15.
    const uint16_t compression = readBigEndian16(data + 4);
    const uint16_t version = readBigEndian16(data + 6);
    const uint32_t declared = readBigEndian32(data + 12);
    if (compression != 0) {
        error = "unsupported .ccz compression type " + std::to_string(compression) + " (only zlib)";
        return false;
    }
    if (version > 2) {
        error = "unsupported .ccz version " + std::to_string(version);
        return false;
    }
    // The declared length becomes both the output limit and the exact size expected, so it is
    // bounded before inflateStream sizes a buffer from it.
    if (declared == 0 || declared > kMaxCczLength) {
        error = "implausible .ccz length " + std::to_string(declared);
        return false;
    }
    // 15: a zlib stream with its header.
    if (!inflateStream(data + kCczHeaderSize, length - kCczHeaderSize, 15, declared, true, out,
                       error)) {
        error = ".ccz: " + error;
        return false;
    }
    return true;
}

bool Inflater::inflateGzipOrZlib(const uint8_t* data, size_t length, size_t maxLength,
                                 std::vector<uint8_t>& out, std::string& error) {
    out.clear();
    // Both formats are recognised by their first two bytes, so anything shorter cannot be told
    // apart.
    if (!data || length < 2) {
        error = "no compressed data";
        return false;
    }
    // 15 + 32: zlib or gzip, detected from the header.
    return inflateStream(data, length, 15 + 32, maxLength, false, out, error);
}

}  // namespace engine
