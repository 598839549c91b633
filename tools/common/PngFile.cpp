/*
 * Converts pictures to and from PNG bytes in memory with libpng. The callbacks at the top connect
 * libpng to byte vectors and to an error string, and encode and decode each set up a libpng
 * session that uses them. A libpng error jumps back to the setjmp test of the running function,
 * which frees the session and returns false with a message. read adds loading from a path on top
 * of decode.
 */
#include "tools/common/PngFile.h"

#include <png.h>

#include <cstring>

#include "tools/common/FileIo.h"

namespace restools {

namespace {

// The position in a buffer that libpng reads from. The bytes belong to the caller and must outlive
// the decoding.
struct MemoryReader {
    const std::vector<uint8_t>* data;
    size_t offset;
};

void readFromMemory(png_structp png, png_bytep out, png_size_t length) {
    auto* reader = static_cast<MemoryReader*>(png_get_io_ptr(png));
    // png_error does not return, so the copy below runs only when all the requested bytes are
    // there.
    if (reader->offset + length > reader->data->size()) {
        png_error(png, "truncated file");
    }
    std::memcpy(out, reader->data->data() + reader->offset, length);
    reader->offset += length;
}

// The io pointer is the output vector given to png_set_write_fn, and each call appends to its end.
void writeToMemory(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// Memory needs no flushing, but a function is still passed, because libpng would otherwise fall
// back on its own flush.
void flushMemory(png_structp) {}

// libpng reports errors through longjmp; the message is kept for the caller.
void onError(png_structp png, png_const_charp message) {
    // The error pointer is the message string passed when the session was created. The text is
    // copied into it before the jump, and the handler must not return to libpng.
    auto* error = static_cast<std::string*>(png_get_error_ptr(png));
    *error = message;
    png_longjmp(png, 1);
}

// Warnings are dropped and the work goes on.
void onWarning(png_structp, png_const_charp) {}

}  // namespace

bool PngFile::encode(const Raster& picture, std::vector<uint8_t>& out, std::string& error) {
    out.clear();
    if (picture.isEmpty()) {
        error = "PNG: empty picture";
        return false;
    }
    // An opaque picture is stored as RGB without alpha, which saves a byte per pixel before
    // compression. The choice sets both the packing below and the colour type in the header.
    const bool opaque = picture.isOpaque();
    const int channels = opaque ? 3 : 4;
    // Rows are packed without padding: an opaque 2 by 2 picture takes 12 bytes, with a stride of
    // 6.
    std::vector<uint8_t> rows(static_cast<size_t>(picture.getWidth()) * picture.getHeight() *
                              channels);
    size_t k = 0;
    for (const Rgba& p : picture.getPixels()) {
        rows[k++] = p.r;
        rows[k++] = p.g;
        rows[k++] = p.b;
        if (!opaque) {
            rows[k++] = p.a;
        }
    }
    std::string message;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &message, onError, onWarning);
    if (png == nullptr) {
        error = "PNG: cannot create the writer";
        return false;
    }
    png_infop info = png_create_info_struct(png);
    // Any libpng error after this point comes back here with a non-zero setjmp result. Both
    // structures are freed, and the bytes written so far are cleared so that no partial file is
    // left in out.
    if (info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        error = "PNG: " + message;
        out.clear();
        return false;
    }
    png_set_write_fn(png, &out, writeToMemory, flushMemory);
    png_set_IHDR(png, info, static_cast<png_uint_32>(picture.getWidth()),
                 static_cast<png_uint_32>(picture.getHeight()), 8,
                 opaque ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    const size_t stride = static_cast<size_t>(picture.getWidth()) * channels;
    for (int y = 0; y < picture.getHeight(); ++y) {
        png_write_row(png, rows.data() + stride * static_cast<size_t>(y));
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

bool PngFile::decode(const std::vector<uint8_t>& data, Raster& out, std::string& error) {
    // This only looks at the signature. The reader still starts at offset 0, because libpng reads
    // those 8 bytes again itself.
    if (data.size() < 8 || png_sig_cmp(data.data(), 0, 8) != 0) {
        error = "PNG: not a PNG file";
        return false;
    }
    std::string message;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &message, onError, onWarning);
    if (png == nullptr) {
        error = "PNG: cannot create the reader";
        return false;
    }
    png_infop info = png_create_info_struct(png);
    MemoryReader reader{&data, 0};
    // Declared before the jump point: a longjmp must not skip their destruction.
    std::vector<uint8_t> rows;
    std::vector<png_bytep> pointers;
    if (info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        error = "PNG: " + message;
        return false;
    }
    png_set_read_fn(png, &reader, readFromMemory);
    png_read_info(png, info);
    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    // The size is checked before the pixel buffer is allocated. At the limit of 16384 by 16384 it
    // takes 1 GiB.
    if (width == 0 || height == 0 || width > 16384 || height > 16384) {
        png_destroy_read_struct(&png, &info, nullptr);
        error = "PNG: unsupported size " + std::to_string(width) + "x" + std::to_string(height);
        return false;
    }
    // Together these conversions turn every accepted format into 8-bit RGBA: palettes and low bit
    // depths are expanded, 16-bit samples reduced, grey spread over three channels, and alpha 255
    // added where there is none. The buffer of 4 bytes per pixel depends on this.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    // Must come before the info update. It lets png_read_image run all the passes of an interlaced
    // file.
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    rows.resize(static_cast<size_t>(width) * height * 4);
    pointers.resize(height);
    for (png_uint_32 y = 0; y < height; ++y) {
        pointers[y] = rows.data() + static_cast<size_t>(y) * width * 4;
    }
    png_read_image(png, pointers.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);

    // The output is replaced only after the whole image has been read, so a failed decode leaves
    // it untouched.
    out = Raster(static_cast<int>(width), static_cast<int>(height));
    std::vector<Rgba>& pixels = out.getPixels();
    for (size_t i = 0; i < pixels.size(); ++i) {
        pixels[i] = Rgba{rows[i * 4], rows[i * 4 + 1], rows[i * 4 + 2], rows[i * 4 + 3]};
    }
    return true;
}

bool PngFile::read(const std::string& path, Raster& out, std::string& error) {
    std::vector<uint8_t> data;
    if (!FileIo::readBytes(path, data, error)) {
        return false;
    }
    if (!decode(data, out, error)) {
        // Decoding errors do not know the file, so the path is put in front here. Errors from
        // readBytes are passed on as they are.
        error = path + ": " + error;
        return false;
    }
    return true;
}

}  // namespace restools
