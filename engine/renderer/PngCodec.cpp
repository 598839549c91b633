/*
 * Moves pictures between PNG bytes in memory and 8-bit pixel rows through libpng with custom I/O
 * callbacks. Decoding checks the signature, reads the header and fixes the output layout, tests
 * that layout against the file length, and only then allocates and reads rows; colour is
 * premultiplied last. Encoding wraps the caller's rows and appends the output to a byte vector. A
 * libpng error jumps into the helper that is running, which returns false and leaves the text in
 * the state's message array for the public method to report.
 */
#include "engine/renderer/PngCodec.h"

#include <png.h>

#include <csetjmp>
#include <cstring>

#include "engine/renderer/Image.h"
#include "engine/renderer/Texture2D.h"

namespace engine {

namespace {

// libpng reports errors with longjmp. Everything that owns memory lives outside the functions
// that call setjmp, so no destructor is skipped when it jumps.
struct ReadState {
    const uint8_t* data = nullptr;
    size_t length = 0;
    // Stays at or below `length`, which the subtraction in `readFromMemory` relies on.
    size_t offset = 0;
    char message[160] = {};
};

struct WriteState {
    std::vector<uint8_t>* out = nullptr;
    char message[160] = {};
};

// libpng requires that an error handler does not return, hence the jump. The error pointer is the
// `message` array of a ReadState or a WriteState, so the 160 here has to match the size of both.
void onError(png_structp png, png_const_charp message) {
    char* target = static_cast<char*>(png_get_error_ptr(png));
    std::snprintf(target, 160, "%s", message ? message : "libpng error");
    png_longjmp(png, 1);
}

// Warnings are dropped, so the message array holds nothing but the text of a real error.
void onWarning(png_structp, png_const_charp) {}

void readFromMemory(png_structp png, png_bytep buffer, png_size_t count) {
    auto* state = static_cast<ReadState*>(png_get_io_ptr(png));
    // Compares with the bytes left instead of adding `count` to the offset, so a huge count cannot
    // wrap around and pass.
    if (count > state->length - state->offset) {
        png_error(png, "truncated file");
    }
    std::memcpy(buffer, state->data + state->offset, count);
    state->offset += count;
}

void writeToMemory(png_structp png, png_bytep buffer, png_size_t count) {
    auto* state = static_cast<WriteState*>(png_get_io_ptr(png));
    state->out->insert(state->out->end(), buffer, buffer + count);
}

void flushMemory(png_structp) {}

struct Header {
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    // Also true for pictures whose only transparency is a tRNS chunk, since that becomes a full
    // alpha channel.
    bool alpha = false;
    // Bytes of one row as the file stores it, before expansion.
    size_t sourceRowBytes = 0;
};

// Reads the header and sets the transformations; false (with the message set) on an error.
bool readHeader(png_structp png, png_infop info, Header& header) {
    // Each helper arms its own jump target, because a jump buffer is valid only while the function
    // that called setjmp is still active. It has to come before the first libpng call that can
    // fail.
    if (setjmp(png_jmpbuf(png))) {
        return false;
    }
    // The limits must be set before png_read_info, which applies them while it parses the chunks.
    // The second one caps a single chunk's allocation at 8 MiB.
    png_set_user_limits(png, Texture2D::kMaxSize, Texture2D::kMaxSize);
    png_set_chunk_malloc_max(png, 8u << 20);
    png_read_info(png, info);
    header.width = png_get_image_width(png, info);
    header.height = png_get_image_height(png, info);
    // Taken before png_read_update_info, after which the same call reports the expanded size. A
    // 1-bit grey row of 100 pixels is 13 bytes here and 300 later.
    header.sourceRowBytes = png_get_rowbytes(png, info);
    const int colorType = png_get_color_type(png, info);
    const int bitDepth = png_get_bit_depth(png, info);
    header.alpha =
        (colorType & PNG_COLOR_MASK_ALPHA) != 0 || png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    if (colorType == PNG_COLOR_TYPE_PALETTE) {
        png_set_palette_to_rgb(png);
    }
    if (colorType == PNG_COLOR_TYPE_GRAY && bitDepth < 8) {
        png_set_expand_gray_1_2_4_to_8(png);
    }
    if (png_get_valid(png, info, PNG_INFO_tRNS)) {
        png_set_tRNS_to_alpha(png);
    }
    // Leaves one byte per channel, which the layout test and the premultiplying loop in `decode`
    // count on.
    if (bitDepth == 16) {
        png_set_strip_16(png);
    }
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA) {
        png_set_gray_to_rgb(png);
    }
    // Lets png_read_image merge the passes of an interlaced picture into complete rows.
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    return true;
}

bool readRows(png_structp png, png_infop info, png_bytepp rows) {
    if (setjmp(png_jmpbuf(png))) {
        return false;
    }
    png_read_image(png, rows);
    // Reads on to the end chunk, so a file cut off after its pixel data fails as well.
    png_read_end(png, info);
    return true;
}

bool writeImage(png_structp png, png_infop info, unsigned width, unsigned height, png_bytepp rows) {
    if (setjmp(png_jmpbuf(png))) {
        return false;
    }
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, info);
    return true;
}

}  // namespace

bool PngCodec::isPng(const uint8_t* data, size_t length) {
    return data && length >= 8 && png_sig_cmp(data, 0, 8) == 0;
}

bool PngCodec::decode(const uint8_t* data, size_t length, Image& out, std::string& error) {
    if (!isPng(data, length)) {
        error = "PNG: no PNG signature";
        return false;
    }
    ReadState state;
    state.data = data;
    state.length = length;
    png_structp png =
        png_create_read_struct(PNG_LIBPNG_VER_STRING, state.message, onError, onWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        // The destroy call accepts null pointers, so it also covers the case where only the first
        // struct was created.
        png_destroy_read_struct(&png, &info, nullptr);
        error = "PNG: out of memory";
        return false;
    }
    png_set_read_fn(png, &state, readFromMemory);

    Header header;
    std::vector<uint8_t> pixels;
    std::vector<png_bytep> rows;
    bool ok = readHeader(png, info, header);
    size_t rowBytes = 0;
    if (ok) {
        rowBytes = png_get_rowbytes(png, info);
        const size_t channels = png_get_channels(png, info);
        // The size test comes first to bound the products below. The next test adds one filter
        // byte per row: 1000x1000 RGBA needs 4001 * 1000 = 4001000 bytes, while a 100-byte file is
        // allowed 100 * 1032 + 4096 = 107296.
        if (header.width == 0 || header.height == 0 || header.width > Texture2D::kMaxSize ||
            header.height > Texture2D::kMaxSize) {
            std::snprintf(state.message, sizeof(state.message), "invalid size %ux%u",
                          static_cast<unsigned>(header.width),
                          static_cast<unsigned>(header.height));
            ok = false;
        } else if ((header.sourceRowBytes + 1) * header.height > length * 1032 + 4096) {
            // Deflate expands at most about 1032:1: a file this short cannot hold the rows its
            // header announces, and we will not allocate them on its word.
            std::snprintf(state.message, sizeof(state.message),
                          "%ux%u picture in a %zu-byte file: data missing",
                          static_cast<unsigned>(header.width), static_cast<unsigned>(header.height),
                          length);
            ok = false;
        } else if (channels != (header.alpha ? 4u : 3u) || rowBytes != header.width * channels) {
            std::snprintf(state.message, sizeof(state.message), "unexpected row layout");
            ok = false;
        }
    }
    if (ok) {
        pixels.resize(rowBytes * header.height);
        rows.resize(header.height);
        for (png_uint_32 y = 0; y < header.height; ++y) {
            // The row pointers aim into `pixels`, which therefore must not be resized until
            // reading has ended.
            rows[y] = pixels.data() + y * rowBytes;
        }
        ok = readRows(png, info, rows.data());
    }
    png_destroy_read_struct(&png, &info, nullptr);
    if (!ok) {
        error = std::string("PNG: ") + (state.message[0] ? state.message : "cannot decode");
        return false;
    }

    PixelFormat format = PixelFormat::RGB888;
    if (header.alpha) {
        format = PixelFormat::RGBA8888;
        // Sprites blend premultiplied pictures with GL_ONE, which keeps edges free of dark
        // fringes under linear filtering.
        for (size_t i = 0; i < pixels.size(); i += 4) {
            // Adding 127 rounds to the nearest value: 255 at alpha 128 gives (32640 + 127) / 255 =
            // 128. Alpha 0 gives 0, and alpha 255 would change nothing, so it is skipped.
            const unsigned a = pixels[i + 3];
            if (a != 255) {
                pixels[i] = static_cast<uint8_t>((pixels[i] * a + 127) / 255);
                pixels[i + 1] = static_cast<uint8_t>((pixels[i + 1] * a + 127) / 255);
                pixels[i + 2] = static_cast<uint8_t>((pixels[i + 2] * a + 127) / 255);
            }
        }
    }
    if (!out.initWithPixels(format, header.width, header.height, std::move(pixels), true)) {
        error = "PNG: cannot take the pixels";
        return false;
    }
    return true;
}

bool PngCodec::encodeRgba(const uint8_t* pixels, unsigned width, unsigned height,
                          std::vector<uint8_t>& out, std::string& error) {
    // Cleared before anything else, so `pixels` must not point into `out`.
    out.clear();
    if (!pixels || width == 0 || height == 0) {
        error = "PNG: nothing to encode";
        return false;
    }
    WriteState state;
    state.out = &out;
    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, state.message, onError, onWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        png_destroy_write_struct(&png, &info);
        error = "PNG: out of memory";
        return false;
    }
    png_set_write_fn(png, &state, writeToMemory, flushMemory);
    std::vector<png_bytep> rows(height);
    for (unsigned y = 0; y < height; ++y) {
        // libpng takes non-const rows but only reads them when writing. The cast to size_t comes
        // before the multiplication so that the offset is not computed in unsigned.
        rows[y] = const_cast<png_bytep>(pixels + static_cast<size_t>(y) * width * 4);
    }
    const bool ok = writeImage(png, info, width, height, rows.data());
    png_destroy_write_struct(&png, &info);
    if (!ok) {
        // The write callback may already have appended part of a file before the error.
        out.clear();
        error = std::string("PNG: ") + (state.message[0] ? state.message : "cannot encode");
        return false;
    }
    return true;
}

}  // namespace engine
