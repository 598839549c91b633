#include "tools/tlm-level/LevelRecordingGameNode.h"

#include <box2d/b2_body.h>

#include <algorithm>

#include "TQGameKit/physics/StringToTQB2NodeConverter.h"
#include "TQGameKit/physics/TQB2ContactListener.h"
#include "tools/tlm-level/GameDataText.h"

LevelRecordingGameNode* LevelRecordingGameNode::create() {
    auto* node = new LevelRecordingGameNode();
    if (!node->init()) {
        node->release();
        return nullptr;
    }
    node->autorelease();
    return node;
}

void LevelRecordingGameNode::svgPhysicsCallbackWithBody(b2Body* body, const std::string& text) {
    const size_t before = getRegistry().size();
    TQPRJGameNode::svgPhysicsCallbackWithBody(body, text);
    gameData[body] = text;

    // The objects just made, matched to the "obj" pairs that name a known class, in order; a
    // "set" goes to the object of the last "obj" before it (none after an unknown name).
    const auto& registry = getRegistry();
    size_t next = before;
    const TQB2Node* current = nullptr;
    for (const GameDataText::Pair& pair : GameDataText::readPairs(text)) {
        if (pair.key == "obj") {
            current = nullptr;
            const std::string name = GameDataText::objectName(pair.value);
            if (StringToTQB2NodeConverter::isNodeRegistered(name) && next < registry.size()) {
                current = registry[next++].get();
                madeObjects[current] = MadeObject{name, std::nullopt};
            }
        } else if (pair.key == "set" && current != nullptr) {
            madeObjects[current].parameters = GameDataText::readParameters(pair.value);
        }
    }
}

void LevelRecordingGameNode::svgGfxCallbackWithSprite(engine::Sprite* sprite,
                                                      const std::string& name) {
    TQPRJGameNode::svgGfxCallbackWithSprite(sprite, name);
    sprites.push_back({sprite, name});
}

void LevelRecordingGameNode::svgSetGlobalParameters(const engine::ValueMap& parameters) {
    TQPRJGameNode::svgSetGlobalParameters(parameters);
    LevelRecord::Texts texts;
    for (const auto& [key, value] : parameters) {
        texts[key] = value.asString();
    }
    gameConfig = std::move(texts);
}

void LevelRecordingGameNode::fill(LevelRecord& record) {
    std::vector<b2Body*> bodies;
    for (b2Body* body = getB2World()->GetBodyList(); body != nullptr; body = body->GetNext()) {
        bodies.push_back(body);
    }
    std::reverse(bodies.begin(), bodies.end());
    for (b2Body* body : bodies) {
        LevelRecord::Body entry;
        entry.body = body;
        const auto found = gameData.find(body);
        if (found != gameData.end()) {
            entry.gameData = found->second;
        }
        if (const TQB2Node* node = TQB2ContactListener::nodeOfBody(body)) {
            entry.objectType = node->getObjectType();
            const auto made = madeObjects.find(node);
            entry.objectName = made != madeObjects.end() ? made->second.name : "TQB2Node";
            if (made != madeObjects.end()) {
                entry.parameters = made->second.parameters;
            }
        }
        record.bodies.push_back(std::move(entry));
    }
    record.sprites = sprites;
    record.gameConfig = gameConfig;
}
