#pragma once

// Test support: the pages of an Ogg stream in a byte buffer, so that tests and the Ogg fuzz
// target can change a header field or the audio data and then make the page checksums right
// again (a page whose checksum fails is dropped by libogg before the decoder sees it).

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace oggpages {

// One page: where it starts in the buffer, its header size (27 bytes plus the lacing values)
// and its body size.
struct Page {
    size_t offset = 0;
    size_t headerSize = 0;
    size_t bodySize = 0;
};

constexpr size_t kFixedHeaderBytes = 27;
constexpr size_t kChecksumOffset = 22;
constexpr size_t kGranuleOffset = 6;

// The pages that lie whole in `bytes`, in order; scanning resumes at the next "OggS" after
// anything that is not a page.
inline std::vector<Page> findPages(const uint8_t* bytes, size_t size) {
    std::vector<Page> pages;
    size_t at = 0;
    while (at + kFixedHeaderBytes <= size) {
        if (std::memcmp(bytes + at, "OggS", 4) != 0) {
            ++at;
            continue;
        }
        const size_t segments = bytes[at + 26];
        if (at + kFixedHeaderBytes + segments > size) {
            break;
        }
        size_t body = 0;
        for (size_t i = 0; i < segments; ++i) {
            body += bytes[at + kFixedHeaderBytes + i];
        }
        const size_t header = kFixedHeaderBytes + segments;
        if (at + header + body > size) {
            ++at;
            continue;
        }
        pages.push_back({at, header, body});
        at += header + body;
    }
    return pages;
}

inline std::vector<Page> findPages(const std::vector<uint8_t>& bytes) {
    return findPages(bytes.data(), bytes.size());
}

// The Ogg checksum: CRC-32 with polynomial 0x04c11db7, not reflected, initial value 0, over the
// page with its checksum field taken as zero.
inline uint32_t pageChecksum(const uint8_t* page, size_t size) {
    static const auto table = [] {
        std::vector<uint32_t> entries(256);
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t r = i << 24;
            for (int bit = 0; bit < 8; ++bit) {
                r = (r & 0x80000000u) ? (r << 1) ^ 0x04c11db7u : r << 1;
            }
            entries[i] = r;
        }
        return entries;
    }();
    uint32_t crc = 0;
    for (size_t i = 0; i < size; ++i) {
        const uint8_t byte =
            (i >= kChecksumOffset && i < kChecksumOffset + 4) ? uint8_t(0) : page[i];
        crc = (crc << 8) ^ table[((crc >> 24) ^ byte) & 0xffu];
    }
    return crc;
}

// Rewrites the checksum of every whole page in `bytes` (in place).
inline void fixChecksums(uint8_t* bytes, size_t size) {
    for (const Page& page : findPages(bytes, size)) {
        uint8_t* start = bytes + page.offset;
        const uint32_t crc = pageChecksum(start, page.headerSize + page.bodySize);
        for (int i = 0; i < 4; ++i) {
            start[kChecksumOffset + i] = static_cast<uint8_t>(crc >> (8 * i));
        }
    }
}

inline void fixChecksums(std::vector<uint8_t>& bytes) {
    fixChecksums(bytes.data(), bytes.size());
}

// Little-endian field writes inside a buffer.
inline void writeLE(std::vector<uint8_t>& bytes, size_t offset, uint64_t value, int width) {
    for (int i = 0; i < width; ++i) {
        bytes[offset + i] = static_cast<uint8_t>(value >> (8 * i));
    }
}

}  // namespace oggpages
