#pragma once

#include <string>

#include "engine/scene/LayerColor.h"

// The game layer on which a level is played (kit part). So far it holds what scene switching
// needs: it registers itself with TQGKGameManager when initialised, and it is told which level
// file to load.
class TQGKGameNode : public engine::LayerColor {
  public:
    static TQGKGameNode* create();
    ~TQGKGameNode() override;

    // Initialises the colour layer and registers as the current game node.
    bool init() override;

    // Reads the level file into the scene (the physics layer does the reading); the kit layer
    // remembers the name.
    virtual void loadWorldWithFileName(const std::string& name);
    // The name given to the last loadWorldWithFileName; "" before it.
    const std::string& getLevelFileName() const { return levelFileName; }

  protected:
    TQGKGameNode() = default;

  private:
    std::string levelFileName;
};
