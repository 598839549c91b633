/*
 * Renders a set of characters from installed fonts into one glyph page and the text description
 * that goes with it. bake opens the faces in order of preference, renders each character from the
 * first face that has it, places the glyphs on a page, paints them with their outline and last
 * gathers the kerning pairs. The faces stay open until bake returns, because kerning is asked of
 * them after the drawing. Every failure returns before out is touched, so the caller's font is
 * either complete or left as it was.
 */
#include "tools/fonts/TrueTypeFontBaker.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>

#include "tools/common/GlyphPage.h"

namespace restools {

namespace {

constexpr int kMaxPage = 8192;

// One character on its way to the page: rendered and measured first, placed later, when x and y
// become its corner on the page. width and height include the outline on both sides, while alpha
// holds the bare bitmap, smaller by 2 x outline each way.
struct Glyph {
    char32_t code = 0;
    int face = 0;
    unsigned index = 0;  // glyph index in its face
    // Coverage, `width` x `height`, top row first.
    std::vector<uint8_t> alpha;
    int width = 0;
    int height = 0;
    int xOffset = 0;
    int yOffset = 0;
    int xAdvance = 0;
    int x = 0;
    int y = 0;
};

// FreeType faces closed when the baker is done.
class Faces {
  public:
    ~Faces() {
        for (FT_Face face : faces) {
            // Faces belong to the library, so they are closed before it.
            FT_Done_Face(face);
        }
        if (library) {
            FT_Done_FreeType(library);
        }
    }
    // The faces keep the order of names, and Glyph::face indexes them. After a failure the
    // destructor closes those already opened.
    bool open(const std::vector<std::string>& names, unsigned pixelSize, std::string& error) {
        if (FT_Init_FreeType(&library) != 0) {
            library = nullptr;
            error = "FreeType cannot start";
            return false;
        }
        for (const std::string& name : names) {
            std::string file;
            int index = 0;
            if (!TrueTypeFontBaker::findFace(name, file, index)) {
                error = "no installed font for '" + name + "'";
                return false;
            }
            FT_Face face = nullptr;
            if (FT_New_Face(library, file.c_str(), index, &face) != 0) {
                error = "cannot open " + file;
                return false;
            }
            // Stored before sizing, so that the destructor closes it even when the sizing fails.
            faces.push_back(face);
            if (FT_Set_Pixel_Sizes(face, 0, pixelSize) != 0) {
                error = "cannot size " + file;
                return false;
            }
        }
        return true;
    }
    std::vector<FT_Face> faces;

  private:
    FT_Library library = nullptr;
};

}  // namespace

// file and index are set only when the result is true.
bool TrueTypeFontBaker::findFace(const std::string& name, std::string& file, int& index) {
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (!config) {
        return false;
    }
    bool found = false;
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(name.c_str()));
    if (pattern) {
        // Both substitutions have to come before the match: they apply the configuration's rules
        // and fill in properties the name leaves unset.
        FcConfigSubstitute(config, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        FcPattern* match = FcFontMatch(config, pattern, &result);
        if (match) {
            FcChar8* path = nullptr;
            FcChar8* family = nullptr;
            // fontconfig always answers with something: accept it only when the family asked
            // for is the one found, so a missing package is an error and not a silent stand-in.
            const std::string wanted = name.substr(0, name.find(':'));
            if (FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch &&
                FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch) {
                // A font can carry several family names, so each is compared, exactly and with
                // case; "Comfortaa:bold" looks for "Comfortaa". The style after the colon takes no
                // part in this check.
                for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &family) == FcResultMatch;
                     ++i) {
                    if (wanted == reinterpret_cast<const char*>(family)) {
                        found = true;
                    }
                }
                if (found) {
                    // path points into match, so it is copied before match is destroyed.
                    file = reinterpret_cast<const char*>(path);
                    index = 0;
                    FcPatternGetInteger(match, FC_INDEX, 0, &index);
                }
            }
            FcPatternDestroy(match);
        }
        FcPatternDestroy(pattern);
    }
    FcConfigDestroy(config);
    return found;
}

bool TrueTypeFontBaker::bake(const TrueTypeFontDescription& font,
                             const std::set<char32_t>& characters, int scale, BakedFont& out,
                             std::string& error) {
    const unsigned pixelSize = static_cast<unsigned>(std::lround(font.size * scale));
    const int outline = static_cast<int>(std::lround(font.outline * scale));
    Faces faces;
    if (font.faces.empty()) {
        error = font.name + ": no faces";
        return false;
    }
    if (!faces.open(font.faces, pixelSize, error)) {
        error = font.name + ": " + error;
        return false;
    }
    FT_Face primary = faces.faces[0];
    // FreeType gives these in 1/64 pixel. Rounding goes outward: ascender 1500 becomes 24 and
    // descender -400 becomes -7, so a line gets at least 31 rows before the outline is added.
    const int ascender = static_cast<int>(std::ceil(primary->size->metrics.ascender / 64.0));
    const int descender = static_cast<int>(std::floor(primary->size->metrics.descender / 64.0));
    const int lineHeight =
        std::max(static_cast<int>(std::ceil(primary->size->metrics.height / 64.0)),
                 ascender - descender) +
        2 * outline;
    const int base = ascender + outline;

    std::vector<Glyph> glyphs;
    std::string missing;
    for (char32_t c : characters) {
        Glyph g;
        g.code = c;
        g.face = -1;
        for (size_t f = 0; f < faces.faces.size(); ++f) {
            // Index 0 means that the face lacks the character.
            const unsigned index = FT_Get_Char_Index(faces.faces[f], c);
            if (index != 0) {
                g.face = static_cast<int>(f);
                g.index = index;
                break;
            }
        }
        if (g.face < 0) {
            if (c == 0xA0 || c == 0x202F) {
                // No-break spaces: drawn as a space of the first face.
                g.face = 0;
                g.index = FT_Get_Char_Index(primary, U' ');
            } else {
                // Collected rather than returned at once, so that one error names them all, as in
                // " U+0416 U+20AC".
                char buffer[16];
                std::snprintf(buffer, sizeof buffer, " U+%04X", static_cast<unsigned>(c));
                missing += buffer;
                continue;
            }
        }
        FT_Face face = faces.faces[static_cast<size_t>(g.face)];
        if (FT_Load_Glyph(face, g.index, FT_LOAD_DEFAULT) != 0 ||
            FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0) {
            error = font.name + ": cannot draw a glyph";
            return false;
        }
        // The next FT_Load_Glyph on this face reuses the slot, so the coverage is copied out now.
        const FT_GlyphSlot slot = face->glyph;
        const FT_Bitmap& bitmap = slot->bitmap;
        g.xAdvance = static_cast<int>(std::lround(slot->advance.x / 64.0));
        // A blank glyph such as a space keeps width and height 0 and has only its advance.
        if (bitmap.width > 0 && bitmap.rows > 0) {
            g.width = static_cast<int>(bitmap.width) + 2 * outline;
            g.height = static_cast<int>(bitmap.rows) + 2 * outline;
            g.xOffset = slot->bitmap_left - outline;
            // base already contains the outline, so this equals ascender - bitmap_top. With
            // ascender 24, outline 3 and bitmap_top 20 the cell starts 4 rows down and the glyph
            // itself at row 7.
            g.yOffset = base - slot->bitmap_top - outline;
            g.alpha.assign(static_cast<size_t>(bitmap.width) * bitmap.rows, 0);
            for (unsigned row = 0; row < bitmap.rows; ++row) {
                // Copied row by row, since pitch, the step between bitmap rows, can differ from
                // the width.
                std::copy_n(bitmap.buffer + static_cast<long>(row) * bitmap.pitch, bitmap.width,
                            g.alpha.begin() + static_cast<long>(row * bitmap.width));
            }
        }
        glyphs.push_back(std::move(g));
    }
    if (!missing.empty()) {
        error = font.name + ": no face has" + missing;
        return false;
    }
    if (glyphs.empty()) {
        error = font.name + ": no characters";
        return false;
    }
    // Tallest first packs the shelves tighter.
    std::stable_sort(glyphs.begin(), glyphs.end(),
                     [](const Glyph& a, const Glyph& b) { return a.height > b.height; });
    int pageWidth = 0;
    int pageHeight = 0;
    if (!placeGlyphsOnPage(glyphs, kMaxPage, pageWidth, pageHeight)) {
        error = font.name + ": the glyphs do not fit a " + std::to_string(kMaxPage) + " page";
        return false;
    }

    out.page = Raster(pageWidth, pageHeight);
    for (const Glyph& g : glyphs) {
        if (g.width == 0) {
            continue;
        }
        const int w = g.width - 2 * outline;
        const int h = g.height - 2 * outline;
        // Takes coordinates in the bare bitmap and answers 0 outside it, so the outline search
        // below may step over its edges.
        auto coverage = [&](int x, int y) -> int {
            return (x < 0 || y < 0 || x >= w || y >= h) ? 0
                                                        : g.alpha[static_cast<size_t>(y * w + x)];
        };
        for (int y = 0; y < g.height; ++y) {
            for (int x = 0; x < g.width; ++x) {
                const int own = coverage(x - outline, y - outline);
                int ring = 0;
                if (outline > 0) {
                    // The outline is the highest coverage found within a disc of that radius,
                    // which thickens the glyph evenly all round. Nothing can exceed 255, so no
                    // further rows are searched once it is reached.
                    for (int dy = -outline; dy <= outline && ring < 255; ++dy) {
                        for (int dx = -outline; dx <= outline; ++dx) {
                            if (dx * dx + dy * dy <= outline * outline) {
                                ring = std::max(ring, coverage(x - outline + dx, y - outline + dy));
                            }
                        }
                    }
                }
                // White glyph over its dark outline, as straight (not premultiplied) colour.
                const int alpha = std::max(own, ring);
                if (alpha == 0) {
                    continue;
                }
                // With own 100 and ring 200, grey is 127 at alpha 200. Without an outline alpha
                // equals own and grey is 255.
                const int grey = alpha > 0 ? own * 255 / alpha : 0;
                out.page.set(g.x + x, g.y + y,
                             Rgba{static_cast<uint8_t>(grey), static_cast<uint8_t>(grey),
                                  static_cast<uint8_t>(grey), static_cast<uint8_t>(alpha)});
            }
        }
    }

    // Kerning pairs between characters of the same face.
    std::map<char32_t, const Glyph*> byCode;
    // These point into glyphs, which must not be sorted or grown from here on. The map also
    // restores code order after the sort by height.
    for (const Glyph& g : glyphs) {
        byCode[g.code] = &g;
    }
    FontDescription d;
    for (const auto& [firstCode, first] : byCode) {
        FT_Face face = faces.faces[static_cast<size_t>(first->face)];
        if (!FT_HAS_KERNING(face)) {
            continue;
        }
        for (const auto& [secondCode, second] : byCode) {
            // Glyph indices mean something only within their own face.
            if (second->face != first->face) {
                continue;
            }
            FT_Vector delta{0, 0};
            if (FT_Get_Kerning(face, first->index, second->index, FT_KERNING_DEFAULT, &delta) ==
                    0 &&
                delta.x != 0) {
                // Also in 1/64 pixel; an amount under half a pixel rounds to 0 and gives no pair.
                const long amount = std::lround(delta.x / 64.0);
                if (amount != 0) {
                    d.kernings.push_back({firstCode, secondCode, amount});
                }
            }
        }
    }

    d.face = primary->family_name ? primary->family_name : font.name;
    d.size = static_cast<int>(pixelSize);
    d.smooth = true;
    d.padding = outline;
    d.lineHeight = lineHeight;
    d.base = base;
    d.pageWidth = pageWidth;
    d.pageHeight = pageHeight;
    d.file = font.name + ".png";
    for (const auto& [code, g] : byCode) {
        d.chars.push_back(
            {code, g->x, g->y, g->width, g->height, g->xOffset, g->yOffset, g->xAdvance});
    }
    out.description = d.text();
    out.characters = glyphs.size();
    return true;
}

}  // namespace restools
