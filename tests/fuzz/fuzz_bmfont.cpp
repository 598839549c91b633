// Fuzz target: the text form of BMFont .fnt files, as the bitmap-font labels read them. A refused
// description must say why; an accepted one must keep every character inside its page and have
// pages and sizes that a label can lay out with.

#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzFiles.h"
#include "engine/base/RefPtr.h"
#include "engine/text/BMFontConfiguration.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using fuzzfiles::check;
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    engine::RefPtr<engine::BMFontConfiguration> font =
        engine::BMFontConfiguration::createWithText(text, error);
    if (!font) {
        check(!error.empty());
        return 0;
    }
    check(font->getPageWidth() > 0 && font->getPageHeight() > 0);
    check(!font->getPages().empty());
    // Every character of the printable ASCII range that the font has lies on one of its pages.
    for (char32_t code = 0; code < 0x250; ++code) {
        const engine::BMFontGlyph* glyph = font->getGlyph(code);
        if (glyph == nullptr) {
            continue;
        }
        check(glyph->width >= 0 && glyph->height >= 0 && glyph->x >= 0 && glyph->y >= 0);
        check(glyph->x + glyph->width <= font->getPageWidth());
        check(glyph->y + glyph->height <= font->getPageHeight());
        check(glyph->page >= 0 && static_cast<size_t>(glyph->page) < font->getPages().size());
        (void)font->getKerning(code, 'A');
    }
    return 0;
}
