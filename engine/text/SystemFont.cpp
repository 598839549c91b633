/*
 * Turns a text into a picture of white glyphs with the platform's fonts: fontconfig or a fixed
 * list finds the files, HarfBuzz shapes the lines and FreeType draws the glyphs. Rendering splits
 * the text into lines, wraps them, cuts each line into runs of one font and direction, shapes the
 * runs in screen order and plots their coverage into one image. A single font library, made on
 * first use, keeps the faces and the chains of faces per font name; glyphs refer to a font by its
 * place in the chain. A face holds one size at a time, so the size is set before shaping, reading
 * metrics or drawing. Purging destroys the library, and no chain or face may be held across it.
 */
#include "engine/text/SystemFont.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb-ft.h>
#include <hb.h>
#ifdef TLM_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <utility>

#include "engine/base/Log.h"
#include "engine/base/Utf8.h"

namespace engine {

namespace {

// One face of a font file; loaded the first time a character needs it.
struct FontFace {
    // Path and index together are the key in FontLibrary's map, so a face that several font names
    // lead to is opened once.
    std::string path;
    // Which face of a collection file (`.ttc`) to open; 0 in a file with a single face.
    int index = 0;
    FT_Face face = nullptr;
    // Made by `open` together with `face`, to which it holds a reference of its own.
    hb_font_t* hbFont = nullptr;
    // Remembers a failed opening, so that later characters do not try the file again.
    bool failed = false;
    // Character size last set on the face (26.6 pixels).
    long size = 0;
#ifdef TLM_HAVE_FONTCONFIG
    FcCharSet* charset = nullptr;  // what the font covers, from fontconfig
#endif
};

// The fonts a font name draws with, best first; each character takes the first that has it.
struct FontChain {
    // Borrowed from FontLibrary's map. Run and PlacedGlyph store positions in this vector, so its
    // order must stay as it was found.
    std::vector<FontFace*> fonts;
};

#ifndef TLM_HAVE_FONTCONFIG
// Without fontconfig (Android): the platform's font folder holds these, depending on the
// release.
const char* const kAndroidFonts[] = {
    "/system/fonts/Roboto-Regular.ttf",
    "/system/fonts/NotoSans-Regular.ttf",
    "/system/fonts/DroidSans.ttf",
    "/system/fonts/NotoNaskhArabic-Regular.ttf",
    "/system/fonts/NotoSansArabic-Regular.ttf",
    "/system/fonts/DroidNaskh-Regular.ttf",
    "/system/fonts/NotoSansCJK-Regular.ttc",
    "/system/fonts/DroidSansFallback.ttf",
    "/system/fonts/DroidSansFallbackFull.ttf",
};
#endif

// Owns the FreeType library, the fontconfig configuration, the faces and the chains. Fonts are
// searched per name and files opened per character, both on first need, and kept until the
// instance is destroyed. When FreeType does not start, `open` refuses every face and texts come
// out as boxes.
class FontLibrary {
  public:
    FontLibrary() {
        if (FT_Init_FreeType(&library) != 0) {
            library = nullptr;
            log(LogLevel::Error, "engine: system font: FreeType cannot start");
        }
#ifdef TLM_HAVE_FONTCONFIG
        config = FcInitLoadConfigAndFonts();
#endif
    }

    // The order matters: the HarfBuzz font goes before the face it refers to, and the faces before
    // FT_Done_FreeType, which destroys any face still open and would leave the later FT_Done_Face
    // calls with dead pointers.
    ~FontLibrary() {
        for (auto& entry : faces) {
            FontFace& f = *entry.second;
            if (f.hbFont) {
                hb_font_destroy(f.hbFont);
            }
            if (f.face) {
                FT_Done_Face(f.face);
            }
#ifdef TLM_HAVE_FONTCONFIG
            if (f.charset) {
                FcCharSetDestroy(f.charset);
            }
#endif
        }
        if (library) {
            FT_Done_FreeType(library);
        }
#ifdef TLM_HAVE_FONTCONFIG
        if (config) {
            FcConfigDestroy(config);
        }
#endif
    }

    // The reference points into a std::map, so it stays valid while other names are added. An
    // empty chain is stored too, which limits the search and its error message to once per name.
    const FontChain& chain(const std::string& name) {
        auto found = chains.find(name);
        if (found != chains.end()) {
            return found->second;
        }
        FontChain& result = chains[name];
        findFonts(name, result);
        if (result.fonts.empty()) {
            log(LogLevel::Error,
                "engine: system font '%s': no installed font found; its texts are "
                "drawn as boxes",
                name.c_str());
        }
        return result;
    }

    bool covers(FontFace& font, char32_t c) {
#ifdef TLM_HAVE_FONTCONFIG
        // The set from fontconfig answers first, so a font without the character is not even
        // opened. One that lists it must still open, since a broken or bitmap-only file cannot
        // draw it.
        if (font.charset) {
            return FcCharSetHasChar(font.charset, c) && open(font);
        }
#endif
        // Glyph 0 is the font's own missing-character picture and counts as not covered.
        return open(font) && FT_Get_Char_Index(font.face, c) != 0;
    }

    bool open(FontFace& font) {
        if (font.face) {
            return true;
        }
        if (font.failed || !library) {
            return false;
        }
        if (FT_New_Face(library, font.path.c_str(), font.index, &font.face) != 0) {
            font.face = nullptr;
            font.failed = true;
            return false;
        }
        if (!FT_IS_SCALABLE(font.face)) {
            // Bitmap-only faces (colour emoji) do not scale to the label's size.
            FT_Done_Face(font.face);
            font.face = nullptr;
            font.failed = true;
            return false;
        }
        font.hbFont = hb_ft_font_create_referenced(font.face);
        return true;
    }

    // Sets the face to `pixelSize` pixels per em for the next shaping or drawing.
    static void setSize(FontFace& font, float pixelSize) {
        // FreeType takes sizes in 26.6 fixed point: 20.5 pixels become 1312. The face must already
        // be open, which a successful `covers` or `open` ensures.
        const FT_F26Dot6 size = static_cast<FT_F26Dot6>(std::lround(pixelSize * 64.0f));
        if (font.size == size) {
            return;
        }
        // At 72 dots per inch a point equals a pixel, so the pixel size can be passed as it is;
        // the floor of 64 is one pixel.
        FT_Set_Char_Size(font.face, 0, std::max<FT_F26Dot6>(size, 64), 72, 72);
        // HarfBuzz keeps values taken from the face, so without this call it would go on shaping
        // with the advances of the previous size.
        hb_ft_font_changed(font.hbFont);
        font.size = size;
    }

  private:
    // Only registers the face; the file is opened later by `open`. The map holds it through a
    // unique_ptr, so its address stays the same while the chains point to it.
    FontFace* face(const std::string& path, int index) {
        const std::string key = path + "#" + std::to_string(index);
        auto found = faces.find(key);
        if (found != faces.end()) {
            return found->second.get();
        }
        auto made = std::make_unique<FontFace>();
        made->path = path;
        made->index = index;
        FontFace* result = made.get();
        faces[key] = std::move(made);
        return result;
    }

    void findFonts(const std::string& name, FontChain& out) {
#ifndef TLM_HAVE_FONTCONFIG
        (void)name;
        // The name plays no part here: each name gets the same chain, the listed files that can be
        // read, in the order of the list.
        for (const char* path : kAndroidFonts) {
            if (std::FILE* f = std::fopen(path, "rb")) {
                std::fclose(f);
                out.fonts.push_back(face(path, 0));
            }
        }
#else
        if (!config) {
            return;
        }
        const std::string query = name.empty() ? std::string("sans-serif") : name;
        FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(query.c_str()));
        if (!pattern) {
            return;
        }
        // Both substitutions have to come before the sort: the first applies the configured rules
        // and aliases, the second fills in what the pattern leaves open.
        FcConfigSubstitute(config, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        // Sorted by closeness to the pattern. FcTrue drops fonts that add no characters to those
        // before them, which keeps the chain short.
        FcFontSet* set = FcFontSort(config, pattern, FcTrue, nullptr, &result);
        if (set) {
            for (int i = 0; i < set->nfont; ++i) {
                FcChar8* file = nullptr;
                int index = 0;
                FcCharSet* charset = nullptr;
                if (FcPatternGetString(set->fonts[i], FC_FILE, 0, &file) != FcResultMatch) {
                    continue;
                }
                FcPatternGetInteger(set->fonts[i], FC_INDEX, 0, &index);
                // `file` points into the font set, so the path is copied here before the set is
                // destroyed below.
                FontFace* f = face(reinterpret_cast<const char*>(file), index);
                // A face already reached through another name has its set; assigning a second copy
                // would leak the first. The copy is needed because the pattern's own set goes away
                // with the font set.
                if (!f->charset &&
                    FcPatternGetCharSet(set->fonts[i], FC_CHARSET, 0, &charset) == FcResultMatch) {
                    f->charset = FcCharSetCopy(charset);
                }
                out.fonts.push_back(f);
            }
            FcFontSetDestroy(set);
        }
        FcPatternDestroy(pattern);
#endif
    }

    FT_Library library = nullptr;
#ifdef TLM_HAVE_FONTCONFIG
    FcConfig* config = nullptr;
#endif
    std::map<std::string, std::unique_ptr<FontFace>> faces;
    std::map<std::string, FontChain> chains;
};

// Hands out the pointer itself, so that purge can empty it and the next call of `fonts` builds a
// new library.
std::unique_ptr<FontLibrary>& libraryInstance() {
    static std::unique_ptr<FontLibrary> instance;
    return instance;
}

FontLibrary& fonts() {
    std::unique_ptr<FontLibrary>& instance = libraryInstance();
    if (!instance) {
        instance = std::make_unique<FontLibrary>();
    }
    return *instance;
}

// The part a character plays in ordering a line, a reduced form of the classes of the Unicode
// bidirectional algorithm. Letters are strong; marks follow the character before them and neutrals
// the text on both sides.
enum class Direction { Neutral, LeftToRight, RightToLeft, Number, Mark };

Direction classify(char32_t c) {
    hb_unicode_funcs_t* unicode = hb_unicode_funcs_get_default();
    const hb_script_t script = hb_unicode_script(unicode, c);
    // The script decides in place of the bidirectional class. Digits are tested in both groups,
    // because some belong to a right-to-left script, such as those of N'Ko, and others, such as 0
    // to 9, to no single script. Every script not listed reads left to right.
    switch (script) {
        case HB_SCRIPT_ARABIC:
        case HB_SCRIPT_HEBREW:
        case HB_SCRIPT_SYRIAC:
        case HB_SCRIPT_THAANA:
        case HB_SCRIPT_NKO:
            return hb_unicode_general_category(unicode, c) ==
                           HB_UNICODE_GENERAL_CATEGORY_DECIMAL_NUMBER
                       ? Direction::Number
                       : Direction::RightToLeft;
        case HB_SCRIPT_INHERITED:
            return Direction::Mark;
        case HB_SCRIPT_COMMON:
        case HB_SCRIPT_UNKNOWN:
            return hb_unicode_general_category(unicode, c) ==
                           HB_UNICODE_GENERAL_CATEGORY_DECIMAL_NUMBER
                       ? Direction::Number
                       : Direction::Neutral;
        default:
            return Direction::LeftToRight;
    }
}

// A stretch of a line with one font and one direction, shaped in one call. `font` is a place in
// the chain, or -1 when no font has the characters. `level` is the depth used by visualOrder: 0
// for left to right in a left-to-right line, 1 for right to left, 2 for left to right inside a
// right-to-left line.
struct Run {
    size_t start = 0;
    size_t length = 0;
    int font = -1;
    bool rightToLeft = false;
    bool number = false;
    int level = 0;
};

// Resolved direction (true = right to left) and font of every character of a line.
void itemize(const std::u32string& line, const FontChain& chain, bool& lineRightToLeft,
             std::vector<Run>& runs) {
    FontLibrary& library = fonts();
    const size_t n = line.size();
    std::vector<Direction> dirs(n);
    // The first letter with a direction decides for the whole line; a line of digits and
    // punctuation alone counts as left to right.
    lineRightToLeft = false;
    bool baseFound = false;
    for (size_t i = 0; i < n; ++i) {
        dirs[i] = classify(line[i]);
        if (!baseFound &&
            (dirs[i] == Direction::LeftToRight || dirs[i] == Direction::RightToLeft)) {
            lineRightToLeft = dirs[i] == Direction::RightToLeft;
            baseFound = true;
        }
    }
    // Numbers read left to right; towards the neutrals around them they count as right to
    // left unless a left-to-right letter comes before them (as the bidirectional algorithm has
    // it). -1: not strong, 0: left to right, 1: right to left.
    std::vector<int> strength(n, -1);
    int letter = lineRightToLeft ? 1 : 0;
    for (size_t i = 0; i < n; ++i) {
        if (dirs[i] == Direction::LeftToRight || dirs[i] == Direction::RightToLeft) {
            letter = dirs[i] == Direction::RightToLeft ? 1 : 0;
            strength[i] = letter;
        } else if (dirs[i] == Direction::Number) {
            // This is only how the neutrals beside it see the number; the digits themselves stay
            // left to right in the switch below.
            strength[i] = letter == 0 ? 0 : 1;
        }
    }
    // The nearest strong value on each side of every character, -1 where there is none, gathered
    // in one pass each way so that no neutral has to search.
    std::vector<int> before(n, -1);
    std::vector<int> after(n, -1);
    int last = -1;
    for (size_t i = 0; i < n; ++i) {
        before[i] = last;
        if (strength[i] >= 0) {
            last = strength[i];
        }
    }
    last = -1;
    for (size_t i = n; i-- > 0;) {
        after[i] = last;
        if (strength[i] >= 0) {
            last = strength[i];
        }
    }
    std::vector<bool> rtl(n, lineRightToLeft);
    std::vector<int> font(n, -1);
    for (size_t i = 0; i < n; ++i) {
        switch (dirs[i]) {
            case Direction::LeftToRight:
            case Direction::Number:
                rtl[i] = false;
                break;
            case Direction::RightToLeft:
                rtl[i] = true;
                break;
            case Direction::Mark:
                rtl[i] = i > 0 ? bool(rtl[i - 1]) : lineRightToLeft;
                break;
            case Direction::Neutral:
                // A neutral between equal directions joins them. In a left-to-right line the space
                // between two Hebrew words turns right to left, so the words change places as one
                // phrase; the space between a Hebrew and a Latin word, or at the line's end, takes
                // the line's direction.
                rtl[i] =
                    (before[i] >= 0 && before[i] == after[i]) ? before[i] == 1 : lineRightToLeft;
                break;
        }
        // Marks and neutrals stay in the font of the character before them when it has them.
        if (i > 0 && font[i - 1] >= 0 &&
            (dirs[i] == Direction::Neutral || dirs[i] == Direction::Mark) &&
            library.covers(*chain.fonts[static_cast<size_t>(font[i - 1])], line[i])) {
            // Keeps a space or an accent from cutting a run, so that HarfBuzz sees the accent
            // together with its letter.
            font[i] = font[i - 1];
            continue;
        }
        // When no font covers the character `font[i]` stays -1 and it is drawn as a box.
        for (size_t f = 0; f < chain.fonts.size(); ++f) {
            if (library.covers(*chain.fonts[f], line[i])) {
                font[i] = static_cast<int>(f);
                break;
            }
        }
    }
    runs.clear();
    for (size_t i = 0; i < n; ++i) {
        const bool number = dirs[i] == Direction::Number;
        // A change of font or direction starts a run. In a right-to-left line, digits are also
        // parted from left-to-right letters; both have level 2, so their order among themselves
        // stays as written.
        if (runs.empty() || runs.back().font != font[i] ||
            runs.back().rightToLeft != bool(rtl[i]) ||
            (lineRightToLeft && !rtl[i] && number != runs.back().number)) {
            Run run;
            run.start = i;
            run.font = font[i];
            run.rightToLeft = rtl[i];
            run.number = number;
            run.level = run.rightToLeft ? 1 : (lineRightToLeft ? 2 : 0);
            runs.push_back(run);
        }
        ++runs.back().length;
    }
}

// Runs in the order they appear on screen, from their levels.
std::vector<size_t> visualOrder(const std::vector<Run>& runs) {
    std::vector<size_t> order(runs.size());
    int maxLevel = 0;
    for (size_t i = 0; i < runs.size(); ++i) {
        order[i] = i;
        maxLevel = std::max(maxLevel, runs[i].level);
    }
    // From the deepest level up, every unbroken stretch of that level or deeper is reversed, so
    // nested runs are turned twice and read forwards again. Levels 1, 2, 2, 1 go from 0 1 2 3 to 0
    // 2 1 3 at level 2 and to 3 1 2 0 at level 1.
    for (int level = maxLevel; level >= 1; --level) {
        size_t i = 0;
        while (i < order.size()) {
            if (runs[order[i]].level < level) {
                ++i;
                continue;
            }
            size_t j = i;
            while (j < order.size() && runs[order[j]].level >= level) {
                ++j;
            }
            std::reverse(order.begin() + static_cast<long>(i),
                         order.begin() + static_cast<long>(j));
            i = j;
        }
    }
    return order;
}

// The room for a character that no font has: 12 pixels at a size of 20.
float boxAdvance(float pixelSize) {
    return std::round(pixelSize * 0.6f);
}

// Gives the glyphs of one line from left to right as they stand on screen, with one pen running
// through all runs, in pixels from the line's left edge. `cluster` is an index into `line`, also
// for boxes, and `rightToLeft` receives the direction of the whole line.
std::vector<SystemFont::PlacedGlyph> shape(const std::u32string& line, const FontChain& chain,
                                           float pixelSize, bool& rightToLeft) {
    std::vector<SystemFont::PlacedGlyph> glyphs;
    std::vector<Run> runs;
    itemize(line, chain, rightToLeft, runs);
    float pen = 0.0f;
    hb_buffer_t* buffer = hb_buffer_create();
    for (size_t r : visualOrder(runs)) {
        const Run& run = runs[r];
        if (run.font < 0) {
            // No font has these characters: one box each, in reading order.
            for (size_t k = 0; k < run.length; ++k) {
                // Boxes do not pass through HarfBuzz, so a right-to-left run is turned round here:
                // a start of 4 and a length of 3 give 6, 5, 4.
                const size_t at = run.rightToLeft ? run.start + run.length - 1 - k : run.start + k;
                SystemFont::PlacedGlyph g;
                g.cluster = static_cast<uint32_t>(at);
                g.x = pen;
                g.advance = boxAdvance(pixelSize);
                g.font = -1;
                g.rightToLeft = run.rightToLeft;
                pen += g.advance;
                glyphs.push_back(g);
            }
            continue;
        }
        FontFace& font = *chain.fonts[static_cast<size_t>(run.font)];
        FontLibrary::setSize(font, pixelSize);
        hb_buffer_clear_contents(buffer);
        // The whole line is passed with the run marked inside it. HarfBuzz then sees the
        // neighbouring characters, which lets Arabic letters at a run's edge take their joined
        // forms, and counts clusters from the start of the line.
        hb_buffer_add_utf32(buffer, reinterpret_cast<const uint32_t*>(line.data()),
                            static_cast<int>(line.size()), static_cast<unsigned>(run.start),
                            static_cast<int>(run.length));
        // Set before the guess, which fills in only what is still open, here the script and the
        // language.
        hb_buffer_set_direction(buffer, run.rightToLeft ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
        hb_buffer_guess_segment_properties(buffer);
        hb_shape(font.hbFont, buffer, nullptr, 0);
        unsigned count = 0;
        const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &count);
        const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, &count);
        for (unsigned k = 0; k < count; ++k) {
            SystemFont::PlacedGlyph g;
            // After shaping, `codepoint` holds a glyph index of this font and no longer a
            // character.
            g.glyphIndex = infos[k].codepoint;
            g.cluster = infos[k].cluster;
            g.x = pen;
            // Positions come in 26.6 fixed point, as the face was sized: 640 is 10 pixels.
            g.advance = static_cast<float>(positions[k].x_advance) / 64.0f;
            g.xOffset = static_cast<float>(positions[k].x_offset) / 64.0f;
            g.yOffset = static_cast<float>(positions[k].y_offset) / 64.0f;
            g.font = run.font;
            g.rightToLeft = run.rightToLeft;
            pen += g.advance;
            glyphs.push_back(g);
        }
    }
    hb_buffer_destroy(buffer);
    return glyphs;
}

// Relies on the glyphs being in screen order, where the last one ends the line.
float lineWidth(const std::vector<SystemFont::PlacedGlyph>& glyphs) {
    return glyphs.empty() ? 0.0f : glyphs.back().x + glyphs.back().advance;
}

bool isSpace(char32_t c) {
    return c == U' ' || c == U'\t' || c == 0x3000;
}

// Characters of scripts written without spaces: a line may break before or after them.
bool breaksAnywhere(char32_t c) {
    // The same ranges as in LabelBMFont.cpp, so both kinds of label wrap the same scripts.
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x3040 && c <= 0x30FF);
}

// Punctuation that never starts a line.
bool closesLine(char32_t c) {
    // The Latin marks are listed too, since they can follow a CJK character directly, where a
    // break would otherwise be allowed.
    static const std::u32string kClosing = U"、。，．！？）」』】〕〉》：；ー!?.,:;)";
    return kClosing.find(c) != std::u32string::npos;
}

std::u32string trimmed(const std::u32string& text) {
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && isSpace(text[begin])) {
        ++begin;
    }
    while (end > begin && isSpace(text[end - 1])) {
        --end;
    }
    return text.substr(begin, end - begin);
}

// Greedy wrapping of one paragraph to `limit` pixels.
std::vector<std::u32string> wrap(const std::u32string& paragraph, const FontChain& chain,
                                 float pixelSize, float limit) {
    // Pieces that end where a line may break.
    std::vector<std::u32string> pieces;
    std::u32string piece;
    for (size_t i = 0; i < paragraph.size(); ++i) {
        const char32_t c = paragraph[i];
        piece.push_back(c);
        const bool last = i + 1 == paragraph.size();
        const char32_t next = last ? 0 : paragraph[i + 1];
        // Two ideographs and a full stop make two pieces, the first ideograph and then the second
        // with its stop. A group of spaces stays with the text before it.
        const bool breakAfter =
            last || (isSpace(c) && !isSpace(next)) ||
            ((breaksAnywhere(c) || breaksAnywhere(next)) && !closesLine(next) && !isSpace(next));
        if (breakAfter) {
            pieces.push_back(piece);
            piece.clear();
        }
    }
    std::vector<std::u32string> lines;
    std::u32string current;
    bool rtl = false;
    for (const std::u32string& p : pieces) {
        const std::u32string candidate = current + p;
        // The candidate line is shaped anew for each piece, because kerning and joined letters
        // keep the widths of pieces from simply adding up. A piece wider than the limit is taken
        // when the line is still blank, so it overflows and is not split.
        if (!trimmed(current).empty() &&
            lineWidth(shape(trimmed(candidate), chain, pixelSize, rtl)) > limit) {
            lines.push_back(trimmed(current));
            current = p;
        } else {
            current = candidate;
        }
    }
    lines.push_back(trimmed(current));
    return lines;
}

}  // namespace

std::vector<SystemFont::PlacedGlyph> SystemFont::shapeLine(const std::u32string& line,
                                                           const std::string& fontName,
                                                           float pixelSize, bool& rightToLeft) {
    return shape(line, fonts().chain(fontName), pixelSize, rightToLeft);
}

// The first font of the chain that can draw the character, the same order itemize uses; an empty
// string when none can.
std::string SystemFont::fontFileFor(const std::string& fontName, char32_t character) {
    FontLibrary& library = fonts();
    for (FontFace* font : library.chain(fontName).fonts) {
        if (library.covers(*font, character)) {
            return font->path;
        }
    }
    return std::string();
}

void SystemFont::purge() {
    libraryInstance().reset();
}

RefPtr<Texture2D> SystemFont::renderTexture(const std::string& text, const std::string& fontName,
                                            float fontSize, float contentScale,
                                            TextAlignment alignment, float wrapWidth,
                                            Rendering& out) {
    render(text, fontName, fontSize, contentScale, alignment, wrapWidth, out);
    // Not always a failure: an empty text has no picture, yet `out` holds its line height and
    // widths.
    if (out.image.isEmpty()) {
        return nullptr;
    }
    RefPtr<Texture2D> texture = Texture2D::create();
    // Moves the pixels out of `out`, so the caller is left with the measurements only.
    if (!texture->initWithImage(std::move(out.image), PixelFormat::RGBA8888)) {
        return nullptr;
    }
    // By value: the texture may outlive the label. The fonts found are the same ones, so the
    // picture comes out at the same size; another size would not fit the label's quads.
    texture->setPixelSource([=](Texture2D& target) {
        Rendering again;
        render(text, fontName, fontSize, contentScale, alignment, wrapWidth, again);
        const Size wanted = target.getContentSizeInPixels();
        if (again.image.isEmpty() || static_cast<float>(again.image.getWidth()) != wanted.width ||
            static_cast<float>(again.image.getHeight()) != wanted.height) {
            return false;
        }
        return target.initWithImage(std::move(again.image), PixelFormat::RGBA8888);
    });
    return texture;
}

// Works in pixels and reports measurements in points. When there is nothing to draw it returns
// true with an empty image; when the picture would exceed Texture2D::kMaxSize it returns false,
// with the measurements filled in all the same.
bool SystemFont::render(const std::string& text, const std::string& fontName, float fontSize,
                        float contentScale, TextAlignment alignment, float wrapWidth,
                        Rendering& out) {
    // The lists in `out` are appended to below, so a Rendering used before must start empty.
    out = Rendering();
    const float scale = contentScale > 0.0f ? contentScale : 1.0f;
    const float pixelSize = std::max(fontSize, 1.0f) * scale;
    FontLibrary& library = fonts();
    const FontChain& chain = library.chain(fontName);

    // Lines: the paragraphs, wrapped when asked.
    std::vector<std::u32string> lines;
    const std::u32string all = utf8ToUtf32(text);
    size_t start = 0;
    while (true) {
        const size_t end = all.find(U'\n', start);
        const std::u32string paragraph =
            all.substr(start, end == std::u32string::npos ? std::u32string::npos : end - start);
        // An empty paragraph skips the wrapping and becomes a blank line.
        if (wrapWidth > 0.0f && !paragraph.empty()) {
            for (std::u32string& l : wrap(paragraph, chain, pixelSize, wrapWidth * scale)) {
                lines.push_back(std::move(l));
            }
        } else {
            lines.push_back(paragraph);
        }
        if (end == std::u32string::npos) {
            break;
        }
        start = end + 1;
    }

    std::vector<std::vector<PlacedGlyph>> shaped(lines.size());
    std::set<int> usedFonts;
    float widest = 0.0f;
    for (size_t i = 0; i < lines.size(); ++i) {
        bool rtl = false;
        shaped[i] = shape(lines[i], chain, pixelSize, rtl);
        out.lineIsRightToLeft.push_back(rtl);
        const float w = lineWidth(shaped[i]);
        out.lineWidths.push_back(w / scale);
        widest = std::max(widest, w);
        for (const PlacedGlyph& g : shaped[i]) {
            // Boxes put -1 into the set, which the loop over the metrics skips.
            usedFonts.insert(g.font);
            if (g.font < 0) {
                ++out.missingCharacters;
            }
        }
    }
    // The line box holds the tallest font used (the first font's when only boxes are drawn).
    float ascender = 0.0f;
    float descender = 0.0f;
    // Reached when no line has a glyph, as with an empty text: the first font is opened for its
    // metrics, so that the line still has a height.
    if (usedFonts.empty() && !chain.fonts.empty() && library.open(*chain.fonts[0])) {
        usedFonts.insert(0);
    }
    for (int f : usedFonts) {
        if (f < 0) {
            continue;
        }
        FontFace& font = *chain.fonts[static_cast<size_t>(f)];
        FontLibrary::setSize(font, pixelSize);
        ascender = std::max(ascender, static_cast<float>(font.face->size->metrics.ascender) / 64);
        // The descender lies below the baseline and is negative, hence the minimum.
        descender =
            std::min(descender, static_cast<float>(font.face->size->metrics.descender) / 64);
    }
    // No font gave metrics, as when only boxes are drawn. At 40 pixels this gives 32 above the
    // baseline and 8 below it.
    if (ascender <= 0.0f) {
        ascender = std::round(pixelSize * 0.8f);
        descender = -std::round(pixelSize * 0.2f);
    }
    // Whole pixels, since lines are stacked by this step and each baseline must fall on a pixel
    // row. An ascender of 18.5 and a descender of -4.7 give a height of 24 and a baseline of 19.
    const int lineHeight = static_cast<int>(std::ceil(ascender - descender));
    const int baseline = static_cast<int>(std::ceil(ascender));
    const unsigned imageWidth = static_cast<unsigned>(std::ceil(widest));
    const unsigned imageHeight = static_cast<unsigned>(lineHeight) * lines.size();
    // Converted back from the rounded pixel sizes, so that the label's quad matches the picture
    // pixel for pixel.
    out.lineHeight = static_cast<float>(lineHeight) / scale;
    out.width = static_cast<float>(imageWidth) / scale;
    out.height = static_cast<float>(imageHeight) / scale;
    if (imageWidth == 0 || imageHeight == 0 || imageWidth > Texture2D::kMaxSize ||
        imageHeight > Texture2D::kMaxSize) {
        return imageWidth <= Texture2D::kMaxSize && imageHeight <= Texture2D::kMaxSize;
    }

    std::vector<uint8_t> coverage(static_cast<size_t>(imageWidth) * imageHeight, 0);
    auto plot = [&](int x, int y, uint8_t value) {
        // Glyphs may reach left of the pen or past their advance, so pixels outside the picture
        // are dropped.
        if (x < 0 || y < 0 || x >= static_cast<int>(imageWidth) ||
            y >= static_cast<int>(imageHeight)) {
            return;
        }
        uint8_t& cell = coverage[static_cast<size_t>(y) * imageWidth + static_cast<size_t>(x)];
        // The larger coverage wins where glyphs overlap, so one does not rub out another and the
        // sum cannot pass 255.
        cell = std::max(cell, value);
    };
    for (size_t i = 0; i < shaped.size(); ++i) {
        const float w = lineWidth(shaped[i]);
        float left = 0.0f;
        // The alignment is taken literally: a right-to-left line set to Left also begins at the
        // picture's left edge.
        if (alignment == TextAlignment::Center) {
            left = std::round((widest - w) * 0.5f);
        } else if (alignment == TextAlignment::Right) {
            left = widest - w;
        }
        const int lineBaseline = static_cast<int>(i) * lineHeight + baseline;
        for (const PlacedGlyph& g : shaped[i]) {
            const int penX = static_cast<int>(std::lround(left + g.x + g.xOffset));
            if (g.font < 0) {
                // A hollow box from the baseline up to about the height of capitals.
                const int bw = std::max(2, static_cast<int>(g.advance) - 2);
                const int bh = std::max(3, static_cast<int>(std::round(pixelSize * 0.7f)));
                const int stroke = std::max(1, static_cast<int>(pixelSize / 16.0f));
                for (int y = 0; y < bh; ++y) {
                    for (int x = 0; x < bw; ++x) {
                        if (x < stroke || y < stroke || x >= bw - stroke || y >= bh - stroke) {
                            plot(penX + 1 + x, lineBaseline - bh + y, 255);
                        }
                    }
                }
                continue;
            }
            FontFace& font = *chain.fonts[static_cast<size_t>(g.font)];
            FontLibrary::setSize(font, pixelSize);
            if (FT_Load_Glyph(font.face, g.glyphIndex, FT_LOAD_DEFAULT) != 0 ||
                FT_Render_Glyph(font.face->glyph, FT_RENDER_MODE_NORMAL) != 0) {
                // The glyph is left out but keeps its room, since the pen positions are already
                // fixed.
                continue;
            }
            // The slot belongs to the face and is overwritten by the next glyph loaded, so its
            // bitmap is copied at once.
            const FT_GlyphSlot slot = font.face->glyph;
            const FT_Bitmap& bitmap = slot->bitmap;
            if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) {
                continue;
            }
            const int x0 = penX + slot->bitmap_left;
            // Picture rows count down, while `yOffset` and `bitmap_top` count up from the
            // baseline. A baseline at 19 and a `bitmap_top` of 14 put the first row at 5.
            const int y0 =
                lineBaseline - static_cast<int>(std::lround(g.yOffset)) - slot->bitmap_top;
            for (unsigned row = 0; row < bitmap.rows; ++row) {
                // Stepped by `pitch`, which may differ from the width through padding and may be
                // negative, hence the signed arithmetic.
                const uint8_t* src = bitmap.buffer + static_cast<long>(row) * bitmap.pitch;
                for (unsigned col = 0; col < bitmap.width; ++col) {
                    if (src[col]) {
                        plot(x0 + static_cast<int>(col), y0 + static_cast<int>(row), src[col]);
                    }
                }
            }
        }
    }
    std::vector<uint8_t> pixels(coverage.size() * 4);
    for (size_t i = 0; i < coverage.size(); ++i) {
        // The same value in all four channels is white premultiplied by its alpha: a coverage of
        // 128 becomes 128, 128, 128, 128, which a label can then tint.
        std::fill_n(pixels.begin() + static_cast<long>(i * 4), 4, coverage[i]);
    }
    return out.image.initWithPixels(PixelFormat::RGBA8888, imageWidth, imageHeight,
                                    std::move(pixels), true);
}

}  // namespace engine
