#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/Ref.h"

namespace engine {

// One character of a bitmap font, in pixels of its page picture.
struct BMFontGlyph {
    int x = 0;
    int y = 0;  // from the page's top row
    int width = 0;
    int height = 0;
    int xOffset = 0;  // from the pen to the picture's left edge
    int yOffset = 0;  // from the line's top to the picture's top edge
    int xAdvance = 0;
    int page = 0;
};

// The description of a bitmap font as the text form of the BMFont `.fnt` file gives it: line
// height, base line, the page pictures, the characters by code point and the kerning pairs. All
// values are pixels of the pages; a label divides them by the content scale of the resource set
// the font was made for.
class BMFontConfiguration : public Ref {
  public:
    // Reads and checks a description; null with `error` set (one line, with the line number)
    // when it is malformed: a character outside its page, a page missing or named twice, a
    // count that is negative, a size that is not positive.
    static BMFontConfiguration* createWithText(const std::string& text, std::string& error);
    // Through the file search paths; the pages' names become paths next to the `.fnt` file.
    static BMFontConfiguration* createWithFile(const std::string& filename, std::string& error);
    // Parsed descriptions by full path, so labels of one font share it. Null (the error logged
    // once per name) when the file is missing or malformed.
    static BMFontConfiguration* getCached(const std::string& filename);
    static void purgeCache();

    int getLineHeight() const { return lineHeight; }
    int getBase() const { return base; }
    int getPageWidth() const { return scaleW; }
    int getPageHeight() const { return scaleH; }
    const std::string& getFace() const { return face; }
    int getSize() const { return size; }
    // Page picture names by page id; full paths when made from a file.
    const std::vector<std::string>& getPages() const { return pages; }

    const BMFontGlyph* getGlyph(char32_t code) const;
    size_t getGlyphCount() const { return glyphs.size(); }
    // The kerning between two characters in a row (0 without a pair).
    int getKerning(char32_t first, char32_t second) const;
    size_t getKerningCount() const { return kernings.size(); }

  private:
    BMFontConfiguration() = default;
    bool parse(const std::string& text, std::string& error);

    std::string face;
    int size = 0;
    int lineHeight = 0;
    int base = 0;
    int scaleW = 0;
    int scaleH = 0;
    std::vector<std::string> pages;
    std::unordered_map<char32_t, BMFontGlyph> glyphs;
    std::unordered_map<uint64_t, int> kernings;
};

}  // namespace engine
