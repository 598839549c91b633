#pragma once

#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"
#include "engine/scene/Node.h"
#include "engine/text/BMFontConfiguration.h"
#include "engine/text/LabelProtocol.h"

namespace engine {

// A text drawn with a bitmap font (BMFont `.fnt` and its page pictures): each character is a
// quad of its page, placed by the font's offsets, advances and kerning, lines `lineHeight` apart
// and aligned left, centred or right within the widest line (or the wrapping width). All the
// characters of a page go out as one draw command. Glyphs are tinted by the colour and opacity.
//
// A font that cannot be loaded is reported once and the text is drawn with the system font
// instead, so it stays visible.
class LabelBMFont : public Node, public LabelProtocol {
  public:
    // A width of 0 never wraps; otherwise lines wrap at spaces (and between CJK characters) to
    // stay within that many points.
    static LabelBMFont* create(const std::string& text, const std::string& fntFile,
                               float width = 0.0f, TextAlignment alignment = TextAlignment::Left);
    bool initWithString(const std::string& text, const std::string& fntFile, float width,
                        TextAlignment alignment);
    ~LabelBMFont() override;
    // Loads the font's description and page pictures now (with a scene), so that no label made
    // later in play reads a file.
    static void preloadFont(const std::string& fntFile);

    void setString(const std::string& text) override;
    const std::string& getString() const override { return text; }
    TextAlignment getAlignment() const { return alignment; }
    void setAlignment(TextAlignment value);
    float getWidth() const { return width; }
    void setWidth(float points);

    // The font, or null when it could not be loaded.
    BMFontConfiguration* getConfiguration() const { return configuration.get(); }
    const std::string& getFntFile() const { return fntFile; }
    // The width of each laid-out line, in points.
    const std::vector<float>& getLineWidths() const { return lineWidths; }
    // Characters drawn (spaces and characters the font lacks make none).
    size_t getGlyphQuadCount() const { return glyphQuads.size(); }
    // Characters of the text that the font lacks (they take no room).
    size_t getMissingCharacterCount() const { return missingCharacters; }
    // The drawn quads in content space, bottom-left corner first (as Sprite's).
    const std::vector<Vertex>& getQuadVertices() const { return localVertices; }

    void setOpacity(uint8_t value) override;
    void setColor(const Color3B& value) override;
    void updateDisplayedOpacity(uint8_t parentOpacity) override;
    void updateDisplayedColor(const Color3B& parentColor) override;

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

  protected:
    LabelBMFont() = default;

  private:
    struct GlyphQuad {
        int page = 0;
    };
    void layout();
    void layoutWithSystemFont();
    void updateColors();

    std::string text;
    std::string fntFile;
    float width = 0.0f;
    TextAlignment alignment = TextAlignment::Left;
    RefPtr<BMFontConfiguration> configuration;
    std::vector<RefPtr<Texture2D>> pageTextures;
    // Used instead of the pages when the font could not be loaded.
    RefPtr<Texture2D> fallbackTexture;

    std::vector<float> lineWidths;
    std::vector<GlyphQuad> glyphQuads;
    size_t missingCharacters = 0;
    // Four vertices per quad in content space; the world copy and indices are reused per draw.
    std::vector<Vertex> localVertices;
    std::vector<Vertex> worldVertices;
    std::vector<uint16_t> indices;
};

}  // namespace engine
