/*
 * Turns an SVG document into a straight-alpha raster through librsvg and cairo. render loads the
 * file and passes its bytes to renderData, which parses them, draws into a cairo surface of the
 * wanted size and converts that surface pixel by pixel. A failure returns false with a message in
 * `error`, and `out` is assigned only once the drawing has succeeded. The C objects sit in
 * unique_ptrs with their own deleters, so each early return releases them.
 */
#include "tools/svgart/SvgRasterizer.h"

#include <cairo.h>
#include <librsvg/rsvg.h>

#include <algorithm>
#include <memory>

#include "tools/common/FileIo.h"

namespace restools {

namespace {

struct SurfaceFree {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct ContextFree {
    void operator()(cairo_t* c) const { cairo_destroy(c); }
};
struct HandleFree {
    void operator()(RsvgHandle* h) const { g_object_unref(h); }
};

// Cairo keeps premultiplied native-endian ARGB words; the tools keep straight RGBA bytes.
Rgba unpremultiplied(uint32_t argb) {
    // Alpha 0 leaves no colour to recover and would divide by zero below.
    const uint32_t a = argb >> 24;
    if (a == 0) {
        return Rgba{};
    }
    // Adding a / 2 rounds to the nearest value: with a = 128 and v = 64 the result is (16320 + 64)
    // / 128 = 128. The cap keeps a channel larger than its alpha from wrapping in the byte.
    auto channel = [a](uint32_t v) {
        return static_cast<uint8_t>(std::min<uint32_t>(255, (v * 255 + a / 2) / a));
    };
    return Rgba{channel((argb >> 16) & 0xFF), channel((argb >> 8) & 0xFF), channel(argb & 0xFF),
                static_cast<uint8_t>(a)};
}

}  // namespace

bool SvgRasterizer::render(const std::string& path, int width, int height, Raster& out,
                           std::string& error) {
    std::string data;
    if (!FileIo::readText(path, data, error)) {
        return false;
    }
    return renderData(data, path, width, height, out, error);
}

bool SvgRasterizer::renderData(const std::string& data, const std::string& what, int width,
                               int height, Raster& out, std::string& error) {
    if (width <= 0 || height <= 0) {
        error = what + ": empty picture size";
        return false;
    }
    GError* gerror = nullptr;
    std::unique_ptr<RsvgHandle, HandleFree> handle(rsvg_handle_new_from_data(
        reinterpret_cast<const guint8*>(data.data()), data.size(), &gerror));
    if (!handle) {
        error = what + ": " + (gerror != nullptr ? gerror->message : "not an SVG document");
        if (gerror != nullptr) {
            g_error_free(gerror);
        }
        return false;
    }
    // Cairo returns an error surface instead of null when it cannot make one, so the status has to
    // be asked.
    std::unique_ptr<cairo_surface_t, SurfaceFree> surface(
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) {
        error = what + ": cannot make a surface of " + std::to_string(width) + "x" +
                std::to_string(height);
        return false;
    }
    std::unique_ptr<cairo_t, ContextFree> cr(cairo_create(surface.get()));
    const RsvgRectangle viewport{0.0, 0.0, static_cast<double>(width), static_cast<double>(height)};
    // `gerror` is still null here, as GLib requires, because a failed parse has already returned.
    if (!rsvg_handle_render_document(handle.get(), cr.get(), &viewport, &gerror)) {
        error = what + ": " + (gerror != nullptr ? gerror->message : "cannot be drawn");
        if (gerror != nullptr) {
            g_error_free(gerror);
        }
        return false;
    }
    // Pending drawing must reach the memory before the pixels are read directly.
    cairo_surface_flush(surface.get());
    const unsigned char* bytes = cairo_image_surface_get_data(surface.get());
    const int stride = cairo_image_surface_get_stride(surface.get());
    out = Raster(width, height);
    for (int y = 0; y < height; ++y) {
        // The stride counts bytes and may exceed width * 4, so the row offset is applied before
        // the cast to words.
        const auto* row =
            reinterpret_cast<const uint32_t*>(bytes + static_cast<size_t>(y) * stride);
        for (int x = 0; x < width; ++x) {
            out.set(x, y, unpremultiplied(row[x]));
        }
    }
    return true;
}

}  // namespace restools
