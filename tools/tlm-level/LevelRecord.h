#pragma once

#include <box2d/b2_world.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "TQGameKit/physics/TQB2GameNode.h"
#include "TQGameKit/physics/TQB2Node.h"
#include "TQGameKit/physics/TQB2SVGParser.h"
#include "engine/base/Geometry.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Sprite.h"

class b2Body;

// Everything one read of a level file produced, for the level tool to print or check: the
// document size and settings, the bodies in creation order with the game data the reader handed
// over for them and the object made on them, the decoration sprites, and what the reader left
// out. It keeps alive the world the bodies live in (its own, or the game scene's).
struct LevelRecord {
    using Texts = std::map<std::string, std::string>;

    struct Body {
        b2Body* body = nullptr;
        // The element's "gd" (or "game_data") text; none for a body without game data.
        std::optional<std::string> gameData;
        // The object type name of the object the body reports to ("Door"); empty for none.
        std::string objectName;
        uint16_t objectType = 0;
        // The parameters that object was given last; none when it was given none.
        std::optional<Texts> parameters;
        // The element it was read from (`rect id="floor"`) and its line; empty and 0 when the
        // bodies cannot be matched to the document's shapes.
        std::string element;
        int line = 0;
    };

    struct Sprite {
        engine::RefPtr<engine::Sprite> sprite;
        std::string frame;
        // Whether its image had a "color" attribute (the sprite is tinted by it).
        bool colored = false;
        // False when the game scene put it nowhere (no batch of its sheet's texture).
        bool shown = true;
    };

    // An image of the document that a raw read makes a sprite of but the game scene does not
    // show: its frame is not in a sheet the level loads, or in no batch of the level layer.
    struct HiddenImage {
        int line = 0;
        std::string element;
        std::string frame;
    };

    // Whether the reader read the file (false: missing, not inflatable or not XML).
    bool loaded = false;
    // Why the reader did not read it, in words.
    std::string loadError;
    // Whether the level was read into a real game scene (objects exist).
    bool inGameScene = false;
    // The resource root the level's names were looked up in; empty for none.
    std::string resourcesDir;
    // Document user units (points).
    engine::Size documentSize;
    // The root's "game_config", when it has one.
    std::optional<Texts> gameConfig;
    std::vector<Body> bodies;
    std::vector<Sprite> sprites;
    std::vector<TQB2SVGParser::SkippedItem> skippedItems;
    // In-game reads only.
    std::vector<HiddenImage> hiddenImages;

    // Owners of the world the bodies are in: a world of its own (raw reads) or the game scene.
    std::unique_ptr<b2World> world;
    engine::RefPtr<TQB2GameNode> gameNode;
};
