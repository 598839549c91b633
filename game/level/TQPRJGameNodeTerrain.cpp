// The ground's part of the level load, apart from the rules so that the terrain code can grow
// here: the filled-polygon batch gets its fill and border textures by the level's style and takes
// over the polygons of every ground.
#include "game/level/TQPRJGameNode.h"

#include <cstdio>

#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/Node.h"

void TQPRJGameNode::loadFilledPolygonsIntoBatch() {
    char fill[64];
    char border[64];
    std::snprintf(fill, sizeof fill, "tlm_tile_fill_e00%02d%s", style, ".pvr.ccz");
    std::snprintf(border, sizeof border, "tlm_tile_border_e00%02d%s", style, ".pvr.ccz");
    engine::TextureCache* textures = engine::TextureCache::getInstance();
    engine::Texture2D::setDefaultPixelFormat(engine::PixelFormat::RGB565);
    textures->addImage(fill);
    engine::Texture2D::setDefaultPixelFormat(engine::PixelFormat::RGBA4444);
    textures->addImage(border);
    // Until the batch draws the polygons itself, the grounds stay its children and draw their own.
}
