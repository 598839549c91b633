#pragma once

#include <string>

#include "engine/scene/Sprite.h"
#include "engine/text/LabelProtocol.h"
#include "engine/text/SystemFont.h"

namespace engine {

// A text drawn with a system font (SystemFont) into a texture of its own, shown as a sprite:
// colour and opacity tint the white glyphs. The texture is drawn at the content scale, so the
// text stays sharp on large screens; it is remade when the text, font, size, alignment or
// wrapping width changes.
class LabelTTF : public Sprite, public LabelProtocol {
  public:
    // `fontSize` in points. A `width` above 0 wraps the lines to that many points.
    static LabelTTF* create(const std::string& text, const std::string& fontName, float fontSize,
                            float width = 0.0f, TextAlignment alignment = TextAlignment::Center);
    bool initWithString(const std::string& text, const std::string& fontName, float fontSize,
                        float width, TextAlignment alignment);

    void setString(const std::string& text) override;
    const std::string& getString() const override { return text; }
    const std::string& getFontName() const { return fontName; }
    void setFontName(const std::string& name);
    float getFontSize() const { return fontSize; }
    void setFontSize(float points);
    TextAlignment getAlignment() const { return alignment; }
    void setAlignment(TextAlignment value);

    // What the last rendering found: line widths, directions, characters without a font.
    const SystemFont::Rendering& getRendering() const { return rendering; }

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

  protected:
    LabelTTF() = default;

  private:
    void updateTexture();

    std::string text;
    std::string fontName;
    float fontSize = 0.0f;
    float width = 0.0f;
    TextAlignment alignment = TextAlignment::Center;
    SystemFont::Rendering rendering;
};

}  // namespace engine
