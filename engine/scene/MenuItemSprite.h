#pragma once

#include <string>

#include "engine/base/RefPtr.h"
#include "engine/scene/MenuItem.h"

namespace engine {

// A menu item shown by pictures: the normal one, and optionally one while selected and one
// while disabled (the normal one stands in for a missing one). The pictures are children of the
// item placed at its origin; the item takes the normal picture's size. Colour and opacity go to
// the pictures.
class MenuItemSprite : public MenuItem {
  public:
    static MenuItemSprite* create(Node* normal, Node* selectedImage = nullptr,
                                  Node* disabled = nullptr, MenuCallback callback = nullptr);
    virtual bool initWithNormalSprite(Node* normal, Node* selectedImage, Node* disabled,
                                      MenuCallback callback);

    Node* getNormalImage() const { return normalImage.get(); }
    Node* getSelectedImage() const { return selectedImage.get(); }
    Node* getDisabledImage() const { return disabledImage.get(); }
    void setNormalImage(Node* image);
    void setSelectedImage(Node* image);
    void setDisabledImage(Node* image);

    void selected() override;
    void unselected() override;
    void setEnabled(bool value) override;

    void setOpacity(uint8_t value) override;
    void setColor(const Color3B& value) override;

  protected:
    MenuItemSprite() = default;

  private:
    void replaceImage(RefPtr<Node>& slot, Node* image);
    void updateImagesVisibility();

    RefPtr<Node> normalImage;
    RefPtr<Node> selectedImage;
    RefPtr<Node> disabledImage;
};

// A MenuItemSprite made from picture files.
class MenuItemImage : public MenuItemSprite {
  public:
    static MenuItemImage* create(const std::string& normalFile, const std::string& selectedFile,
                                 const std::string& disabledFile = std::string(),
                                 MenuCallback callback = nullptr);

  protected:
    MenuItemImage() = default;
};

}  // namespace engine
