/*
 * A label that owns no drawing code of its own: SystemFont renders the whole text into one
 * texture, and the Sprite base shows it. The setters compare before assigning, since every real
 * change renders the text again. The `rendering` field is refilled at each rendering, and its size
 * becomes the sprite's size.
 */
#include "engine/text/LabelTTF.h"

namespace engine {

LabelTTF* LabelTTF::create(const std::string& text, const std::string& fontName, float fontSize,
                           float width, TextAlignment alignment) {
    return createAutoreleased(new LabelTTF(), [&](LabelTTF* label) {
        return label->initWithString(text, fontName, fontSize, width, alignment);
    });
}

// Stores every field before the single updateTexture() call, so creation renders once rather than
// once per property.
bool LabelTTF::initWithString(const std::string& value, const std::string& name, float size,
                              float wrapWidth, TextAlignment align) {
    if (!Sprite::init()) {
        return false;
    }
    text = value;
    fontName = name;
    fontSize = size;
    width = wrapWidth;
    alignment = align;
    updateTexture();
    return true;
}

void LabelTTF::setString(const std::string& value) {
    if (value != text) {
        text = value;
        updateTexture();
    }
}

void LabelTTF::setFontName(const std::string& name) {
    if (name != fontName) {
        fontName = name;
        updateTexture();
    }
}

void LabelTTF::setFontSize(float points) {
    if (points != fontSize) {
        fontSize = points;
        updateTexture();
    }
}

void LabelTTF::setAlignment(TextAlignment value) {
    if (value != alignment) {
        alignment = value;
        updateTexture();
    }
}

void LabelTTF::updateTexture() {
    // The content scale the director handed down to new textures.
    const float scale = Texture2D::getContentScaleForNewTextures();
    RefPtr<Texture2D> texture =
        SystemFont::renderTexture(text, fontName, fontSize, scale, alignment, width, rendering);
    const Size size(rendering.width, rendering.height);
    // No texture comes back when there is nothing to draw or the picture cannot be made. The
    // sprite still takes the measured size, so an empty text is zero wide but one line high.
    if (!texture) {
        setTexture(nullptr);
        setTextureRect(Rect(), false, size);
        return;
    }
    setTexture(texture.get());
    setTextureRect(Rect(Vec2(), texture->getContentSize()), false, size);
}

void LabelTTF::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    if (getTexture()) {
        Sprite::draw(renderer, nodeToWorld);
    }
}

}  // namespace engine
