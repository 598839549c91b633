/*
 * Shows a menu item through up to three child pictures. The setters go through replaceImage, which
 * swaps the child, and changes of picture or state end in updateImagesVisibility, which chooses
 * the one to show from the enabled and selected flags kept by MenuItem. Colour and opacity are
 * copied to the pictures.
 */
#include "engine/scene/MenuItemSprite.h"

#include "engine/scene/Sprite.h"

namespace engine {

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selectedImg, Node* disabled,
                                       MenuCallback callback) {
    return createAutoreleased(new MenuItemSprite(), [&](MenuItemSprite* item) {
        return item->initWithNormalSprite(normal, selectedImg, disabled, std::move(callback));
    });
}

bool MenuItemSprite::initWithNormalSprite(Node* normal, Node* selectedImg, Node* disabled,
                                          MenuCallback callback) {
    // The base goes first because it resets the enabled and selected flags, which each picture
    // change below reads.
    if (!MenuItem::initWithCallback(std::move(callback))) {
        return false;
    }
    setNormalImage(normal);
    setSelectedImage(selectedImg);
    setDisabledImage(disabled);
    return true;
}

void MenuItemSprite::replaceImage(RefPtr<Node>& slot, Node* image) {
    // Without this check, setting the same picture again would remove it with cleanup and add it
    // back.
    if (slot.get() == image) {
        return;
    }
    if (slot) {
        // The old picture is removed while the slot still holds a reference to it, so the pointer
        // stays valid during the call.
        removeChild(slot.get(), true);
    }
    slot = image;
    if (image) {
        // Anchoring the picture by its corner makes it fill the item from (0, 0) upwards, the area
        // Menu tests for touches.
        image->setAnchorPoint(Vec2(0, 0));
        image->setPosition(Vec2(0, 0));
        addChild(image);
    }
    updateImagesVisibility();
}

void MenuItemSprite::setNormalImage(Node* image) {
    replaceImage(normalImage, image);
    // A null picture leaves the content size, and so the touch area, as it was.
    if (image) {
        setContentSize(image->getContentSize());
    }
}

void MenuItemSprite::setSelectedImage(Node* image) {
    replaceImage(selectedImage, image);
}

void MenuItemSprite::setDisabledImage(Node* image) {
    replaceImage(disabledImage, image);
}

void MenuItemSprite::updateImagesVisibility() {
    // Disabled wins over selected: an item with both states shows the disabled picture, or the
    // normal one if there is none. With no normal picture to fall back on, shown is null and the
    // loop hides whatever is there.
    Node* shown = normalImage.get();
    if (!isEnabled() && disabledImage) {
        shown = disabledImage.get();
    } else if (isEnabled() && isSelected() && selectedImage) {
        shown = selectedImage.get();
    }
    for (Node* image : {normalImage.get(), selectedImage.get(), disabledImage.get()}) {
        if (image) {
            image->setVisible(image == shown);
        }
    }
}

void MenuItemSprite::selected() {
    // The flag must change first, because the choice of picture reads it.
    MenuItem::selected();
    updateImagesVisibility();
}

void MenuItemSprite::unselected() {
    MenuItem::unselected();
    updateImagesVisibility();
}

void MenuItemSprite::setEnabled(bool value) {
    MenuItem::setEnabled(value);
    updateImagesVisibility();
}

void MenuItemSprite::setOpacity(uint8_t value) {
    MenuItem::setOpacity(value);
    // Hidden pictures get the value too, so a change of state does not bring up one with an older
    // opacity.
    for (Node* image : {normalImage.get(), selectedImage.get(), disabledImage.get()}) {
        if (image) {
            image->setOpacity(value);
        }
    }
}

void MenuItemSprite::setColor(const Color3B& value) {
    MenuItem::setColor(value);
    for (Node* image : {normalImage.get(), selectedImage.get(), disabledImage.get()}) {
        if (image) {
            image->setColor(value);
        }
    }
}

MenuItemImage* MenuItemImage::create(const std::string& normalFile, const std::string& selectedFile,
                                     const std::string& disabledFile, MenuCallback callback) {
    // An empty name makes no sprite and leaves that slot null.
    Node* normal = normalFile.empty() ? nullptr : Sprite::create(normalFile);
    Node* selectedImg = selectedFile.empty() ? nullptr : Sprite::create(selectedFile);
    Node* disabled = disabledFile.empty() ? nullptr : Sprite::create(disabledFile);
    return createAutoreleased(new MenuItemImage(), [&](MenuItemImage* item) {
        return item->initWithNormalSprite(normal, selectedImg, disabled, std::move(callback));
    });
}

}  // namespace engine
