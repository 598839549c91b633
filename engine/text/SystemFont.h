#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/renderer/Image.h"
#include "engine/renderer/Texture2D.h"
#include "engine/text/LabelProtocol.h"

namespace engine {

// Text drawn with the fonts installed on the system: FreeType draws the glyphs, HarfBuzz shapes
// them (joined Arabic letters, right-to-left runs, CJK, kerning), and the fonts are found by
// name with fontconfig on the desktop (in the platform's font folder where the build has no
// fontconfig: Android), falling back, for
// each character, to the next installed font that has it. A font name may be any fontconfig
// name ("Helvetica" resolves to the metric-compatible or default sans-serif face).
//
// Lines run left to right or right to left by their first strong character; runs of the other
// direction inside a line are reordered as the bidirectional algorithm does for its plain cases
// (levels of runs, neutrals between two runs of one direction take it, others the line's).
// Characters no installed font has are drawn as hollow boxes, and when no font at all is found
// one line is logged and every character is a box: the text stays visible.
class SystemFont {
  public:
    struct Rendering {
        // White glyphs, premultiplied alpha (RGBA8888); empty for an empty text.
        Image image;
        // Points.
        float width = 0.0f;
        float height = 0.0f;
        float lineHeight = 0.0f;
        std::vector<float> lineWidths;
        // Per line: whether it runs right to left.
        std::vector<bool> lineIsRightToLeft;
        // Characters drawn as boxes because no font has them.
        size_t missingCharacters = 0;
    };

    // One glyph of a shaped line, in visual order (left to right on screen).
    struct PlacedGlyph {
        uint32_t glyphIndex = 0;
        // Index of the character (in the line's code points) the glyph comes from.
        uint32_t cluster = 0;
        // Pixels from the line's left edge to the glyph's pen position, and its advance.
        float x = 0.0f;
        float advance = 0.0f;
        // Pixels the shaper moves the glyph from its pen position (y up).
        float xOffset = 0.0f;
        float yOffset = 0.0f;
        // Which font of the chain drew it; -1 for a box.
        int font = -1;
        bool rightToLeft = false;
    };

    // Renders `text` ("\n" separates lines) at `fontSize` points and `contentScale` pixels per
    // point; with `wrapWidth` above 0 lines wrap at spaces and between CJK characters to fit.
    static bool render(const std::string& text, const std::string& fontName, float fontSize,
                       float contentScale, TextAlignment alignment, float wrapWidth,
                       Rendering& out);

    // The same rendering as a texture whose pixel source renders the text again, so that a
    // renderer may drop its pixels after upload and make them again after a lost context. Null
    // for an empty rendering (`out` has the measures either way; its image is moved into the
    // texture).
    static RefPtr<Texture2D> renderTexture(const std::string& text, const std::string& fontName,
                                           float fontSize, float contentScale,
                                           TextAlignment alignment, float wrapWidth,
                                           Rendering& out);

    // Shapes one line at `pixelSize`; `rightToLeft` tells the line's direction.
    static std::vector<PlacedGlyph> shapeLine(const std::u32string& line,
                                              const std::string& fontName, float pixelSize,
                                              bool& rightToLeft);

    // The file of the font that draws `character` for that font name; "" when none has it.
    static std::string fontFileFor(const std::string& fontName, char32_t character);

    // Frees the loaded faces and the font lists (tests, shutdown).
    static void purge();
};

}  // namespace engine
