#pragma once

#include <string>

#include "TQGameKit/ui/TQMenuItem.h"
#include "engine/scene/Sprite.h"

// A button whose picture is a sprite (a frame of a loaded sheet, or an image file). Children
// added to the item go onto the sprite, so they swell with it; opacity and colour are the
// sprite's.
class TQMenuItemSprite : public TQMenuItem {
  public:
    // Null when the sprite-frame cache holds no such frame.
    static TQMenuItemSprite* createWithSpriteFrameName(const std::string& frameName,
                                                       engine::MenuCallback callback = nullptr);
    static TQMenuItemSprite* createFromImage(const std::string& fileName,
                                             engine::MenuCallback callback = nullptr);
    static TQMenuItemSprite* createWithSprite(engine::Sprite* sprite,
                                              engine::MenuCallback callback = nullptr);

    void createContentFromNode(engine::Node* node) override;
    // Shows another frame of the cache on the sprite; nothing without a sprite or such a frame.
    void setDisplayFrameNamed(const std::string& frameName);
    engine::Sprite* getSprite() const { return sprite; }

    using engine::Node::addChild;
    void addChild(engine::Node* child, int localZOrder, int tag) override;

    void setOpacity(uint8_t value) override;
    void setColor(const engine::Color3B& value) override;

  protected:
    TQMenuItemSprite() = default;

  private:
    engine::Sprite* sprite = nullptr;  // the content, held by TQMenuItem
    bool addingContent = false;
};
