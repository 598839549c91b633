/*
 * Stores what the level reader reports during a read and hands it over in one go at the end. The
 * callbacks only collect; fill then walks the world's bodies and joins each to its stored text.
 */
#include "tools/tlm-level/LevelRecordingDelegate.h"

#include <box2d/b2_body.h>

#include <algorithm>

void LevelRecordingDelegate::svgPhysicsCallbackWithBody(b2Body* body, const std::string& text) {
    // The body pointer serves as a key only. A second report for the same body replaces the first
    // text.
    gameData[body] = text;
}

void LevelRecordingDelegate::svgGfxCallbackWithSprite(engine::Sprite* sprite,
                                                      const std::string& name) {
    sprites.push_back({sprite, name});
}

void LevelRecordingDelegate::svgSetGlobalParameters(const engine::ValueMap& parameters) {
    LevelRecord::Texts texts;
    for (const auto& [key, value] : parameters) {
        texts[key] = value.asString();
    }
    gameConfig = std::move(texts);
}

void LevelRecordingDelegate::fill(b2World& world, LevelRecord& record) {
    // Box2D lists the newest body first.
    std::vector<b2Body*> bodies;
    for (b2Body* body = world.GetBodyList(); body != nullptr; body = body->GetNext()) {
        bodies.push_back(body);
    }
    std::reverse(bodies.begin(), bodies.end());
    for (b2Body* body : bodies) {
        LevelRecord::Body entry;
        entry.body = body;
        const auto found = gameData.find(body);
        // A body the reader never reported keeps an empty optional, which differs from one
        // reported with empty text.
        if (found != gameData.end()) {
            entry.gameData = found->second;
        }
        record.bodies.push_back(std::move(entry));
    }
    // The sprites and settings are moved out, so fill is meant to be called once, after the read.
    record.sprites = std::move(sprites);
    record.gameConfig = std::move(gameConfig);
}
