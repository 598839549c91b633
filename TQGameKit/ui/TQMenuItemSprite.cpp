/*
 * Ties a menu item to one sprite that serves as its picture. The factories all end in
 * createWithSprite(), which runs createContentFromNode() to attach the picture and remember it as
 * the sprite. From then on added children, opacity and colour are forwarded to that sprite;
 * without one, the item behaves like its base class.
 */
#include "TQGameKit/ui/TQMenuItemSprite.h"

TQMenuItemSprite* TQMenuItemSprite::createWithSprite(engine::Sprite* picture,
                                                     engine::MenuCallback callback) {
    // Also covers the two named factories: when they get no sprite, the null ends here before an
    // item is allocated.
    if (!picture) {
        return nullptr;
    }
    return engine::createAutoreleased(new TQMenuItemSprite(), [&](TQMenuItemSprite* item) {
        if (!item->initWithCallback(std::move(callback))) {
            return false;
        }
        item->createContentFromNode(picture);
        return true;
    });
}

TQMenuItemSprite* TQMenuItemSprite::createWithSpriteFrameName(const std::string& frameName,
                                                              engine::MenuCallback callback) {
    return createWithSprite(engine::Sprite::createWithSpriteFrameName(frameName),
                            std::move(callback));
}

TQMenuItemSprite* TQMenuItemSprite::createFromImage(const std::string& fileName,
                                                    engine::MenuCallback callback) {
    return createWithSprite(engine::Sprite::create(fileName), std::move(callback));
}

void TQMenuItemSprite::createContentFromNode(engine::Node* node) {
    // While the flag is up, addChild() keeps children on the item itself; otherwise, with a sprite
    // already set, new content arriving through the override would land on the old sprite.
    addingContent = true;
    TQMenuItem::createContentFromNode(node);
    addingContent = false;
    // Null when the content is some other kind of node, which turns the forwarding off.
    sprite = dynamic_cast<engine::Sprite*>(getContent());
    if (sprite) {
        setCascadeOpacityEnabled(true);
    }
}

void TQMenuItemSprite::setDisplayFrameNamed(const std::string& frameName) {
    if (sprite) {
        sprite->setSpriteFrame(frameName);
    }
}

void TQMenuItemSprite::addChild(engine::Node* child, int localZOrder, int tag) {
    // The sprite itself is let through to the item, since a node cannot become its own child.
    if (sprite && !addingContent && child != sprite) {
        sprite->addChild(child, localZOrder, tag);
        return;
    }
    TQMenuItem::addChild(child, localZOrder, tag);
}

void TQMenuItemSprite::setOpacity(uint8_t value) {
    TQMenuItem::setOpacity(value);
    if (sprite) {
        sprite->setOpacity(value);
    }
}

void TQMenuItemSprite::setColor(const engine::Color3B& value) {
    TQMenuItem::setColor(value);
    if (sprite) {
        sprite->setColor(value);
    }
}
