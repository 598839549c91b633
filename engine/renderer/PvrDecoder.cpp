/*
 * Turns the bytes of a PVR file into an Image. Both public overloads meet in `decodeAny`, which
 * checks that a whole header is present and picks the parser by the first word; the parsers read
 * header words without checking the length again. Each parser maps the file's pixel type to a
 * SourceFormat and validates sizes, then `takePixels` moves, copies or reorders the bytes and
 * hands them to the image. A refusal at any step returns false with a message in `error`, and
 * bytes beyond the first picture are ignored.
 */
#include "engine/renderer/PvrDecoder.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/renderer/Image.h"
#include "engine/renderer/Texture2D.h"

namespace engine {

namespace {

// Flag of a version 3 header: colours are premultiplied by alpha.
constexpr uint32_t kPvr3PremultipliedFlag = 0x02;
// Byte-swapped version word: a big-endian file, which we do not read.
constexpr uint32_t kVersion3Swapped = 0x50565203;

// Version 2 pixel types (low byte of the flags word).
enum : uint32_t {
    kPvr2Rgba4444 = 0x10,
    kPvr2Rgba5551 = 0x11,
    kPvr2Rgba8888 = 0x12,
    kPvr2Rgb565 = 0x13,
    kPvr2Rgb888 = 0x15,
    kPvr2L8 = 0x16,
    kPvr2La88 = 0x17,
    // The two PVRTC types are listed only so that `decodeVersion2` can refuse them by name instead
    // of as an unknown number.
    kPvr2Pvrtc2 = 0x18,
    kPvr2Pvrtc4 = 0x19,
    kPvr2Bgra8888 = 0x1A,
    kPvr2A8 = 0x1B,
};
// Version 2 flag: pixels stored in twiddled (Morton) order.
constexpr uint32_t kPvr2TwiddledFlag = 0x200;

// Built byte by byte, so it works at any alignment and on any host byte order. The casts come
// before the shifts because a byte of 0x80 or more shifted by 24 would overflow a signed int.
uint32_t readLittleEndian32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// How the file stores the pixels we keep: a texture format, with BGRA8888 swizzled on load.
struct SourceFormat {
    PixelFormat format = PixelFormat::RGBA8888;
    // Set only together with RGBA8888; the reordering loop in `takePixels` assumes four bytes per
    // pixel.
    bool bgra = false;
};

// The low word holds four channel letters and the high word their widths, first channel in the
// lowest byte. RGB565 is letters 0x00626772 ('r', 'g', 'b', 0) with widths 0x00050605. Without a
// match `out` is left as it was.
bool fromPvr3Format(uint64_t code, SourceFormat& out) {
    const uint32_t letters = static_cast<uint32_t>(code);
    const uint32_t widths = static_cast<uint32_t>(code >> 32);
    auto channels = [](char a, char b, char c, char d) {
        return static_cast<uint32_t>(static_cast<uint8_t>(a)) |
               (static_cast<uint32_t>(static_cast<uint8_t>(b)) << 8) |
               (static_cast<uint32_t>(static_cast<uint8_t>(c)) << 16) |
               (static_cast<uint32_t>(static_cast<uint8_t>(d)) << 24);
    };
    auto bits = [](unsigned a, unsigned b, unsigned c, unsigned d) {
        return a | (b << 8) | (c << 16) | (d << 24);
    };
    struct Entry {
        uint32_t letters;
        uint32_t widths;
        PixelFormat format;
        bool bgra;
    };
    const Entry kEntries[] = {
        {channels('r', 'g', 'b', 'a'), bits(8, 8, 8, 8), PixelFormat::RGBA8888, false},
        {channels('b', 'g', 'r', 'a'), bits(8, 8, 8, 8), PixelFormat::RGBA8888, true},
        {channels('r', 'g', 'b', 'a'), bits(4, 4, 4, 4), PixelFormat::RGBA4444, false},
        {channels('r', 'g', 'b', 'a'), bits(5, 5, 5, 1), PixelFormat::RGBA5551, false},
        {channels('r', 'g', 'b', 0), bits(5, 6, 5, 0), PixelFormat::RGB565, false},
        {channels('r', 'g', 'b', 0), bits(8, 8, 8, 0), PixelFormat::RGB888, false},
        {channels('a', 0, 0, 0), bits(8, 0, 0, 0), PixelFormat::A8, false},
        {channels('l', 0, 0, 0), bits(8, 0, 0, 0), PixelFormat::L8, false},
        {channels('l', 'a', 0, 0), bits(8, 8, 0, 0), PixelFormat::LA88, false},
    };
    for (const Entry& e : kEntries) {
        // Both words must match exactly, so the same letters in another order or with other widths
        // count as unsupported.
        if (e.letters == letters && e.widths == widths) {
            out.format = e.format;
            out.bgra = e.bgra;
            return true;
        }
    }
    return false;
}

// Builds the error text for a code that `fromPvr3Format` refused. Four 16-bit channels, for
// instance, read as "unsupported pixel format 'rgba' 16161616".
std::string describePvr3Format(uint64_t code) {
    const uint32_t letters = static_cast<uint32_t>(code);
    const uint32_t widths = static_cast<uint32_t>(code >> 32);
    if (widths == 0) {
        // The high word is zero for the compressed formats, which the low word numbers.
        const char* name = letters <= 3 ? "PVRTC" : "compressed";
        return std::string(name) + " format " + std::to_string(letters) +
               " is not supported (uncompressed formats only)";
    }
    std::string text = "unsupported pixel format '";
    for (int i = 0; i < 4; ++i) {
        // The letters come straight from the file: zero bytes mark unused channels and are
        // skipped, and other unprintable bytes show as '?' to keep the message readable.
        const char c = static_cast<char>((letters >> (8 * i)) & 0xFF);
        if (c >= 0x20 && c < 0x7F) {
            text += c;
        } else if (c != 0) {
            text += '?';
        }
    }
    text += "' ";
    for (int i = 0; i < 4; ++i) {
        const unsigned w = (widths >> (8 * i)) & 0xFF;
        if (w != 0) {
            text += std::to_string(w);
        }
    }
    return text;
}

// Both parsers call this before `takePixels`, so the byte count computed there comes from bounded,
// non-zero sides.
bool checkSize(uint32_t width, uint32_t height, std::string& error) {
    if (width == 0 || height == 0 || width > Texture2D::kMaxSize || height > Texture2D::kMaxSize) {
        error = "PVR: invalid size " + std::to_string(width) + "x" + std::to_string(height);
        return false;
    }
    return true;
}

constexpr bool kLittleEndianHost = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__;

// `owned`, when given, is the buffer that `data` points into; the pixels then move to the front
// of it instead of being copied into a new one (the payload of a .ccz is ours to reuse).
bool takePixels(const uint8_t* data, size_t available, uint32_t width, uint32_t height,
                const SourceFormat& source, bool premultiplied, std::vector<uint8_t>* owned,
                Image& out, std::string& error) {
    const size_t bytesPerPixel = Texture2D::getBitsPerPixel(source.format) / 8;
    // Widened to size_t before multiplying. A 4x2 RGB565 picture needs 4 * 2 * 2 = 16 bytes; more
    // may be available, for example further mipmap levels, and the surplus is not used.
    const size_t needed = static_cast<size_t>(width) * height * bytesPerPixel;
    if (available < needed) {
        error = "PVR: truncated pixel data (" + std::to_string(available) + " of " +
                std::to_string(needed) + " bytes)";
        return false;
    }
    // Little-endian words in the file are native words on a little-endian host.
    const bool sameLayout = !source.bgra && (bytesPerPixel != 2 || kLittleEndianHost);
    std::vector<uint8_t> pixels;
    if (owned && sameLayout) {
        // memmove, because source and destination overlap: the pixels sit behind the header in
        // this same buffer. Shrinking afterwards does not reallocate, and the move then passes the
        // memory on without a second buffer.
        std::memmove(owned->data(), data, needed);
        owned->resize(needed);
        pixels = std::move(*owned);
    } else if (sameLayout) {
        pixels.assign(data, data + needed);
    } else if (bytesPerPixel == 2) {
        pixels.resize(needed);
        // Little-endian words in the file; native words in memory.
        for (size_t i = 0; i < needed; i += 2) {
            // Reached only on a big-endian host. File bytes 0x34 0x12 form the word 0x1234, which
            // memcpy then stores in the host's own order.
            const uint16_t word = static_cast<uint16_t>(data[i] | (data[i + 1] << 8));
            std::memcpy(&pixels[i], &word, 2);
        }
    } else {
        pixels.resize(needed);
        for (size_t i = 0; i < needed; i += 4) {
            // Only BGRA8888 gets this far, so steps of four fit exactly. Blue and red trade
            // places; green and alpha stay.
            pixels[i] = data[i + 2];
            pixels[i + 1] = data[i + 1];
            pixels[i + 2] = data[i];
            pixels[i + 3] = data[i + 3];
        }
    }
    if (!out.initWithPixels(source.format, width, height, std::move(pixels), premultiplied)) {
        error = "PVR: cannot take the pixels";
        return false;
    }
    return true;
}

// Needs at least `kHeaderSize` bytes at `data`, which `decodeAny` guarantees. Height is stored
// before width in this header, and the pixels start after a metadata block of variable length.
bool decodeVersion3(const uint8_t* data, size_t length, std::vector<uint8_t>* owned, Image& out,
                    std::string& error) {
    const uint32_t flags = readLittleEndian32(data + 4);
    const uint64_t format = static_cast<uint64_t>(readLittleEndian32(data + 8)) |
                            (static_cast<uint64_t>(readLittleEndian32(data + 12)) << 32);
    const uint32_t height = readLittleEndian32(data + 24);
    const uint32_t width = readLittleEndian32(data + 28);
    const uint32_t depth = readLittleEndian32(data + 32);
    const uint32_t surfaces = readLittleEndian32(data + 36);
    const uint32_t faces = readLittleEndian32(data + 40);
    const uint32_t metadataSize = readLittleEndian32(data + 48);

    SourceFormat source;
    if (!fromPvr3Format(format, source)) {
        error = "PVR: " + describePvr3Format(format);
        return false;
    }
    if (!checkSize(width, height, error)) {
        return false;
    }
    // Zero passes as well as one, so a header that leaves these counts unset is still read as a
    // plain picture.
    if (depth > 1 || surfaces > 1 || faces > 1) {
        // Volume textures, arrays and cube maps: only the first slice would be shown.
        error = "PVR: volume, array and cube textures are not supported (depth " +
                std::to_string(depth) + ", surfaces " + std::to_string(surfaces) + ", faces " +
                std::to_string(faces) + ")";
        return false;
    }
    // Cannot wrap, since the length is known to be at least 52. Testing the metadata size against
    // the remainder keeps `offset` within the file: 15 bytes of metadata put the pixels at 67.
    const size_t afterHeader = length - PvrDecoder::kHeaderSize;
    if (metadataSize > afterHeader) {
        error = "PVR: metadata of " + std::to_string(metadataSize) + " bytes runs past the end (" +
                std::to_string(afterHeader) + " bytes after the header)";
        return false;
    }
    const size_t offset = PvrDecoder::kHeaderSize + metadataSize;
    return takePixels(data + offset, length - offset, width, height, source,
                      (flags & kPvr3PremultipliedFlag) != 0, owned, out, error);
}

// Has the same precondition as `decodeVersion3`. This header starts with its own length, has the
// pixel type and the flags share one word, and states how many data bytes follow.
bool decodeVersion2(const uint8_t* data, size_t length, std::vector<uint8_t>* owned, Image& out,
                    std::string& error) {
    const uint32_t headerLength = readLittleEndian32(data);
    const uint32_t height = readLittleEndian32(data + 4);
    const uint32_t width = readLittleEndian32(data + 8);
    const uint32_t flags = readLittleEndian32(data + 16);
    const uint32_t dataLength = readLittleEndian32(data + 20);
    const uint32_t bitsPerPixel = readLittleEndian32(data + 24);

    if (headerLength != PvrDecoder::kHeaderSize) {
        error = "PVR: legacy header length " + std::to_string(headerLength) + ", expected 52";
        return false;
    }
    SourceFormat source;
    // The low byte is the type and the higher bits are flags: 0x212 is RGBA8888 with the twiddled
    // flag, which passes the switch and is refused further down.
    const uint32_t type = flags & 0xFF;
    switch (type) {
        case kPvr2Rgba4444:
            source.format = PixelFormat::RGBA4444;
            break;
        case kPvr2Rgba5551:
            source.format = PixelFormat::RGBA5551;
            break;
        case kPvr2Rgba8888:
            source.format = PixelFormat::RGBA8888;
            break;
        case kPvr2Rgb565:
            source.format = PixelFormat::RGB565;
            break;
        case kPvr2Rgb888:
            source.format = PixelFormat::RGB888;
            break;
        case kPvr2L8:
            source.format = PixelFormat::L8;
            break;
        case kPvr2La88:
            source.format = PixelFormat::LA88;
            break;
        case kPvr2Bgra8888:
            source.format = PixelFormat::RGBA8888;
            source.bgra = true;
            break;
        case kPvr2A8:
            source.format = PixelFormat::A8;
            break;
        case kPvr2Pvrtc2:
        case kPvr2Pvrtc4:
            error = "PVR: PVRTC compressed textures are not supported (uncompressed formats only)";
            return false;
        default: {
            // The type is at most 0xFF after masking, so the text takes four characters and a
            // terminator.
            char hex[8];
            std::snprintf(hex, sizeof(hex), "0x%02X", type);
            error = std::string("PVR: unsupported legacy pixel type ") + hex;
            return false;
        }
    }
    if (!checkSize(width, height, error)) {
        return false;
    }
    // `takePixels` copies in row order, so twiddled data would come out scrambled.
    if (flags & kPvr2TwiddledFlag) {
        error = "PVR: twiddled pixel order is not supported";
        return false;
    }
    // The header gives the pixel size twice, by type and by bit count; a file where they disagree
    // is refused rather than read with the wrong stride.
    if (bitsPerPixel != Texture2D::getBitsPerPixel(source.format)) {
        error = "PVR: " + std::to_string(bitsPerPixel) + " bits per pixel for " +
                Texture2D::getPixelFormatName(source.format);
        return false;
    }
    const size_t afterHeader = length - PvrDecoder::kHeaderSize;
    if (dataLength > afterHeader) {
        error = "PVR: data length " + std::to_string(dataLength) + " runs past the end (" +
                std::to_string(afterHeader) + " bytes after the header)";
        return false;
    }
    // Passes the declared data length, not the rest of the file, so a picture larger than its own
    // declaration is reported as truncated. The colours are handed on as not premultiplied.
    return takePixels(data + PvrDecoder::kHeaderSize, dataLength, width, height, source, false,
                      owned, out, error);
}

}  // namespace

bool PvrDecoder::isPvr(const uint8_t* data, size_t length) {
    if (!data || length < 4) {
        return false;
    }
    const uint32_t first = readLittleEndian32(data);
    // A version 3 file is recognised by four bytes alone, and a byte-swapped one counts too.
    // `decodeAny` can then name the real problem, a truncated header or big-endian data, instead
    // of a missing signature.
    if (first == kVersion3 || first == kVersion3Swapped) {
        return true;
    }
    // The tag is the word at byte 44, so the length has to be tested before it is read.
    return length >= kHeaderSize && readLittleEndian32(data + 44) == kVersion2Tag;
}

namespace {

// The order of the checks matters: signature first, then a full header, then the version. Whatever
// is neither form of version 3 by the end must have carried the version 2 tag.
bool decodeAny(const uint8_t* data, size_t length, std::vector<uint8_t>* owned, Image& out,
               std::string& error) {
    if (!PvrDecoder::isPvr(data, length)) {
        error = "PVR: no PVR header signature";
        return false;
    }
    if (length < PvrDecoder::kHeaderSize) {
        error = "PVR: truncated header (" + std::to_string(length) + " of 52 bytes)";
        return false;
    }
    const uint32_t first = readLittleEndian32(data);
    if (first == kVersion3Swapped) {
        error = "PVR: big-endian files are not supported";
        return false;
    }
    if (first == PvrDecoder::kVersion3) {
        return decodeVersion3(data, length, owned, out, error);
    }
    return decodeVersion2(data, length, owned, out, error);
}

}  // namespace

// With no owned buffer the pixels are copied, and the caller's bytes stay unchanged.
bool PvrDecoder::decode(const uint8_t* data, size_t length, Image& out, std::string& error) {
    return decodeAny(data, length, nullptr, out, error);
}

// Treat `file` as used up after the call: its memory may have moved into the image, though it
// stays intact when the pixels had to be reordered or the header was refused.
bool PvrDecoder::decode(std::vector<uint8_t>&& file, Image& out, std::string& error) {
    return decodeAny(file.data(), file.size(), &file, out, error);
}

}  // namespace engine
