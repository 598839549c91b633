/*
 * Lays a text out as textured quads from a bitmap font's pages and submits them to the renderer.
 * Initialising, or changing the text, width or alignment, reruns the whole layout, which leaves
 * quads in content space; drawing only transforms these and groups them by page. Without a loaded
 * configuration the system font renders the text into one texture, which goes through the same
 * drawing path as a single quad. Quads and local vertices run in step, four vertices to a quad, so
 * code that changes one list must change the other. The tint is written into the vertices after a
 * layout and again when colour or opacity changes.
 */
#include "engine/text/LabelBMFont.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Utf8.h"
#include "engine/renderer/TextureCache.h"
#include "engine/text/SystemFont.h"

namespace engine {

namespace {

// The system font that stands in for a bitmap font that cannot be loaded.
constexpr const char* kFallbackFontName = "sans-serif";
constexpr float kFallbackFontSize = 20.0f;

// The characters a line may wrap after and that are trimmed from wrapped lines. A tab or a
// no-break space counts as an ordinary character here.
bool isSpace(char32_t c) {
    return c == U' ' || c == 0x3000;
}

// Scripts written without spaces: a line may wrap between any two of their characters.
bool breaksAnywhere(char32_t c) {
    // Hangul syllables lie outside these ranges, so Korean text wraps at its spaces.
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x3040 && c <= 0x30FF);
}

}  // namespace

LabelBMFont* LabelBMFont::create(const std::string& text, const std::string& fntFile, float width,
                                 TextAlignment alignment) {
    return createAutoreleased(new LabelBMFont(), [&](LabelBMFont* label) {
        return label->initWithString(text, fntFile, width, alignment);
    });
}

LabelBMFont::~LabelBMFont() = default;

bool LabelBMFont::initWithString(const std::string& value, const std::string& file, float wrapWidth,
                                 TextAlignment align) {
    if (!Node::init()) {
        return false;
    }
    setAnchorPoint(Vec2(0.5f, 0.5f));
    // The fields are assigned directly because each setter would run a layout of its own; the
    // single layout comes last, once the pages are there to give the scale.
    text = value;
    fntFile = file;
    width = wrapWidth;
    alignment = align;
    configuration = file.empty() ? nullptr : BMFontConfiguration::getCached(file);
    pageTextures.clear();
    if (configuration) {
        for (const std::string& page : configuration->getPages()) {
            // Kept in the order of the page ids, since a glyph's page number indexes this vector.
            // Page 0 also speaks for all pages when the scale and the kind of alpha are read.
            pageTextures.emplace_back(TextureCache::getInstance()->addImage(page));
        }
    }
    layout();
    return true;
}

// Keeps nothing itself: it relies on the two caches that initWithString asks again for the same
// names.
void LabelBMFont::preloadFont(const std::string& file) {
    if (BMFontConfiguration* font = BMFontConfiguration::getCached(file)) {
        for (const std::string& page : font->getPages()) {
            TextureCache::getInstance()->addImage(page);
        }
    }
}

void LabelBMFont::setString(const std::string& value) {
    if (value != text) {
        text = value;
        layout();
    }
}

void LabelBMFont::setAlignment(TextAlignment value) {
    if (value != alignment) {
        alignment = value;
        layout();
    }
}

void LabelBMFont::setWidth(float points) {
    if (points != width) {
        width = points;
        layout();
    }
}

void LabelBMFont::layout() {
    // Cleared before the branch, because layoutWithSystemFont appends its quad and may return
    // without a texture; quads of the previous text would otherwise still be drawn.
    lineWidths.clear();
    glyphQuads.clear();
    localVertices.clear();
    missingCharacters = 0;
    fallbackTexture = nullptr;
    if (!configuration) {
        layoutWithSystemFont();
        return;
    }
    const BMFontConfiguration& font = *configuration;
    // Pixels of the pages per point: the scale of the resource set the pages were loaded from.
    const float scale = pageTextures.empty() || pageTextures[0]->getContentScaleFactor() <= 0.0f
                            ? 1.0f
                            : pageTextures[0]->getContentScaleFactor();
    const float lineHeight = static_cast<float>(font.getLineHeight()) / scale;
    // From points to page pixels: a width of 100 at scale 2 allows 200 pixels of advances. Zero or
    // less turns wrapping off.
    const float wrapLimit = width * scale;

    // Lines of characters, wrapped to the width in page pixels when one is set.
    auto measure = [&](const std::u32string& chars) {
        // Has to advance the pen exactly as the placement loop further down does, or a line judged
        // to fit would come out wider. Advances of 10 and 12 with a kerning of -1 measure 10 + 12
        // - 1 = 21.
        int x = 0;
        char32_t previous = 0;
        for (char32_t c : chars) {
            const BMFontGlyph* g = font.getGlyph(c);
            if (!g) {
                previous = 0;
                continue;
            }
            x += (previous ? font.getKerning(previous, c) : 0) + g->xAdvance;
            previous = c;
        }
        return x;
    };
    auto trim = [](const std::u32string& chars) {
        size_t b = 0;
        size_t e = chars.size();
        while (b < e && isSpace(chars[b])) {
            ++b;
        }
        while (e > b && isSpace(chars[e - 1])) {
            --e;
        }
        return chars.substr(b, e - b);
    };
    std::vector<std::u32string> lines;
    const std::u32string all = utf8ToUtf32(text);
    size_t start = 0;
    // Runs once even for an empty text, so the label keeps the height of one line. A newline at
    // the end adds an empty line: "a\n" gives two.
    while (true) {
        const size_t end = all.find(U'\n', start);
        const std::u32string paragraph =
            all.substr(start, end == std::u32string::npos ? std::u32string::npos : end - start);
        if (wrapLimit <= 0.0f) {
            // Unwrapped lines keep their outer spaces, which count in the line's width; wrapped
            // lines lose them.
            lines.push_back(paragraph);
        } else {
            // Greedy: pieces that end where a line may break, added while they fit.
            std::u32string current;
            std::u32string piece;
            for (size_t i = 0; i < paragraph.size(); ++i) {
                const char32_t c = paragraph[i];
                piece.push_back(c);
                const bool last = i + 1 == paragraph.size();
                const char32_t next = last ? 0 : paragraph[i + 1];
                // A piece ends after the last of a group of spaces, or next to a CJK character
                // when no space follows. "ab  cd" splits into "ab  " and "cd", so the spaces stay
                // where trim can drop them at a line's end.
                if (!last && !(isSpace(c) && !isSpace(next)) &&
                    !((breaksAnywhere(c) || breaksAnywhere(next)) && !isSpace(next))) {
                    continue;
                }
                // Measured without outer spaces, so a space at the wrap cannot push its word down.
                // While the line has no visible character the piece is taken whatever its width: a
                // word wider than the limit gets a line of its own and is not split.
                if (!trim(current).empty() &&
                    static_cast<float>(measure(trim(current + piece))) > wrapLimit) {
                    lines.push_back(trim(current));
                    current = piece;
                } else {
                    current += piece;
                }
                piece.clear();
            }
            lines.push_back(trim(current));
        }
        if (end == std::u32string::npos) {
            break;
        }
        start = end + 1;
    }

    // Pen positions in pixels, line by line; quads are placed once the widest line is known.
    struct Placed {
        const BMFontGlyph* glyph;
        int x;
        size_t line;
    };
    std::vector<Placed> placed;
    std::vector<int> widthsInPixels;
    for (size_t l = 0; l < lines.size(); ++l) {
        int x = 0;
        char32_t previous = 0;
        for (char32_t c : lines[l]) {
            const BMFontGlyph* g = font.getGlyph(c);
            if (!g) {
                // Counted here and not while measuring, which may see the same character several
                // times.
                ++missingCharacters;
                previous = 0;
                continue;
            }
            if (previous) {
                x += font.getKerning(previous, c);
            }
            // A glyph without a picture, as a space often is, still moves the pen but makes no
            // quad.
            if (g->width > 0 && g->height > 0) {
                placed.push_back({g, x, l});
            }
            x += g->xAdvance;
            previous = c;
        }
        widthsInPixels.push_back(x);
    }
    const int widest = widthsInPixels.empty()
                           ? 0
                           : *std::max_element(widthsInPixels.begin(), widthsInPixels.end());
    // A word that could not wrap widens the box, so aligned lines never get a negative shift. With
    // a width of 100 and a widest line of 240 pixels at scale 2 the box is 120 points.
    const float boxWidth = width > 0.0f ? std::max(width, static_cast<float>(widest) / scale)
                                        : static_cast<float>(widest) / scale;
    const float boxHeight = lineHeight * static_cast<float>(lines.size());
    for (int w : widthsInPixels) {
        lineWidths.push_back(static_cast<float>(w) / scale);
    }
    setContentSize(Size(boxWidth, boxHeight));

    localVertices.reserve(placed.size() * 4);
    glyphQuads.reserve(placed.size());
    for (const Placed& p : placed) {
        const BMFontGlyph& g = *p.glyph;
        float shift = 0.0f;
        const float lineW = lineWidths[p.line];
        if (alignment == TextAlignment::Center) {
            // Rounded to a whole page pixel, which keeps centred characters from being sampled
            // between pixels. A box of 100 points and a line of 74.5 at scale 2 give 25.5 pixels,
            // rounded to 26, so 13 points.
            shift = std::round((boxWidth - lineW) * 0.5f * scale) / scale;
        } else if (alignment == TextAlignment::Right) {
            shift = boxWidth - lineW;
        }
        const float left = shift + static_cast<float>(p.x + g.xOffset) / scale;
        const float top = boxHeight - lineHeight * static_cast<float>(p.line) -
                          static_cast<float>(g.yOffset) / scale;
        const float right = left + static_cast<float>(g.width) / scale;
        const float bottom = top - static_cast<float>(g.height) / scale;
        const Texture2D* page = pageTextures[static_cast<size_t>(g.page)].get();
        const float pw = static_cast<float>(std::max(1u, page->getPixelsWide()));
        const float ph = static_cast<float>(std::max(1u, page->getPixelsHigh()));
        // The font's page size and the picture may differ (a scaled-down page): map by the
        // font's own page size so the rectangles land on the same characters.
        const float sx = pw / static_cast<float>(font.getPageWidth());
        const float sy = ph / static_cast<float>(font.getPageHeight());
        const float u0 = static_cast<float>(g.x) * sx / pw;
        const float u1 = static_cast<float>(g.x + g.width) * sx / pw;
        const float v0 = static_cast<float>(g.y) * sy / ph;
        const float v1 = static_cast<float>(g.y + g.height) * sy / ph;
        Vertex corners[4];
        // Bottom left, bottom right, top left, top right, as in layoutWithSystemFont, because draw
        // writes the same indices for both. The page's v runs downwards, so the bottom corners
        // take the larger v1.
        corners[0].position = Vec2(left, bottom);
        corners[0].u = u0;
        corners[0].v = v1;
        corners[1].position = Vec2(right, bottom);
        corners[1].u = u1;
        corners[1].v = v1;
        corners[2].position = Vec2(left, top);
        corners[2].u = u0;
        corners[2].v = v0;
        corners[3].position = Vec2(right, top);
        corners[3].u = u1;
        corners[3].v = v0;
        localVertices.insert(localVertices.end(), corners, corners + 4);
        glyphQuads.push_back({g.page});
    }
    updateColors();
}

void LabelBMFont::layoutWithSystemFont() {
    SystemFont::Rendering rendering;
    // The content scale the director handed down to new textures.
    const float scale = Texture2D::getContentScaleForNewTextures();
    RefPtr<Texture2D> texture = SystemFont::renderTexture(
        text, kFallbackFontName, kFallbackFontSize, scale, alignment, width, rendering);
    lineWidths = rendering.lineWidths;
    // Set before the check for a texture: an empty text has no picture but still a line's height.
    setContentSize(Size(rendering.width, rendering.height));
    if (!texture) {
        return;
    }
    fallbackTexture = texture;
    Vertex corners[4];
    // Only the coordinates that are 1 are written; the rest count on Vertex starting u and v at 0.
    corners[0].position = Vec2(0, 0);
    corners[0].v = 1;
    corners[1].position = Vec2(rendering.width, 0);
    corners[1].u = 1;
    corners[1].v = 1;
    corners[2].position = Vec2(0, rendering.height);
    corners[3].position = Vec2(rendering.width, rendering.height);
    corners[3].u = 1;
    localVertices.assign(corners, corners + 4);
    glyphQuads.push_back({0});
    updateColors();
}

void LabelBMFont::updateColors() {
    const Color3B& rgb = getDisplayedColor();
    const uint8_t opacity = getDisplayedOpacity();
    // The pages (and the stand-in) are premultiplied: the tint is scaled by the opacity too.
    const bool premultiplied =
        fallbackTexture ? true
                        : (!pageTextures.empty() && pageTextures[0]->hasPremultipliedAlpha());
    Color4B color(rgb, opacity);
    if (premultiplied) {
        // Adding 127 rounds to the nearest value: 150 at opacity 100 is 15127 / 255 = 59, where
        // plain division of 15000 would give 58.
        color.r = static_cast<uint8_t>((rgb.r * opacity + 127) / 255);
        color.g = static_cast<uint8_t>((rgb.g * opacity + 127) / 255);
        color.b = static_cast<uint8_t>((rgb.b * opacity + 127) / 255);
    }
    for (Vertex& v : localVertices) {
        v.color = color;
    }
}

void LabelBMFont::setOpacity(uint8_t value) {
    // Node goes first, because updateColors reads the displayed values that this call changes. The
    // three overrides below keep the same order.
    Node::setOpacity(value);
    updateColors();
}

void LabelBMFont::setColor(const Color3B& value) {
    Node::setColor(value);
    updateColors();
}

void LabelBMFont::updateDisplayedOpacity(uint8_t parentOpacity) {
    Node::updateDisplayedOpacity(parentOpacity);
    updateColors();
}

void LabelBMFont::updateDisplayedColor(const Color3B& parentColor) {
    Node::updateDisplayedColor(parentColor);
    updateColors();
}

void LabelBMFont::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    if (glyphQuads.empty()) {
        return;
    }
    worldVertices.resize(localVertices.size());
    for (size_t i = 0; i < localVertices.size(); ++i) {
        // Transformed from the untouched local copy at each draw, so no rounding error builds up
        // from frame to frame.
        worldVertices[i] = localVertices[i];
        worldVertices[i].position = nodeToWorld.apply(localVertices[i].position);
    }
    // Must agree with the choice in updateColors: a tint already scaled by the opacity drawn with
    // the other blend would have the opacity applied twice.
    const bool premultiplied =
        fallbackTexture ? true
                        : (!pageTextures.empty() && pageTextures[0]->hasPremultipliedAlpha());
    const BlendFunc blend =
        premultiplied ? BlendFunc::alphaPremultiplied() : BlendFunc::alphaNonPremultiplied();
    // One command per page, in the order of the first character on each; quads of one page are
    // gathered into the reused buffers (most fonts have a single page, so this is one command).
    const size_t pageCount = fallbackTexture ? 1 : pageTextures.size();
    std::vector<Vertex> pageVertices;
    for (size_t page = 0; page < pageCount; ++page) {
        const Texture2D* texture =
            fallbackTexture ? fallbackTexture.get() : pageTextures[page].get();
        const Vertex* source = worldVertices.data();
        size_t quads = 0;
        // With a single page the world vertices already are that page's quads and need no copy.
        // With several, a page that no character uses ends with 0 quads and submits nothing.
        if (pageCount > 1) {
            pageVertices.clear();
            for (size_t q = 0; q < glyphQuads.size(); ++q) {
                if (static_cast<size_t>(glyphQuads[q].page) == page) {
                    pageVertices.insert(pageVertices.end(), worldVertices.begin() + q * 4,
                                        worldVertices.begin() + q * 4 + 4);
                }
            }
            source = pageVertices.data();
            quads = pageVertices.size() / 4;
        } else {
            quads = glyphQuads.size();
        }
        // 16-bit indices address 16384 quads per command.
        for (size_t first = 0; first < quads; first += 16384) {
            // 20000 quads go out as 16384 and 3616. The indices start from 0 in each command,
            // since its vertex pointer is moved on by `first * 4`.
            const size_t count = std::min<size_t>(16384, quads - first);
            indices.resize(count * 6);
            for (size_t q = 0; q < count; ++q) {
                writeQuadIndices(indices.data() + q * 6, q);
            }
            DrawCommand command;
            command.primitive = Primitive::Triangles;
            command.texture = texture;
            command.blend = true;
            command.blendFunc = blend;
            command.vertices = source + first * 4;
            command.vertexCount = count * 4;
            command.indices = indices.data();
            command.indexCount = count * 6;
            // The command points into buffers that the next pass overwrites, so submit must be
            // done with them when it returns.
            renderer.submit(command);
        }
    }
}

}  // namespace engine
