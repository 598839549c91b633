/*
 * Lets the game's scene build the level as usual and notes on the side what came of each report.
 * Every callback runs the scene's own version first, because the registry's growth and a sprite's
 * parent can be read only after the scene has acted, and passes the report on to `reported`. Once
 * the level is read, fill() joins these notes to the bodies through the object attached to each.
 */
#include "tools/tlm-level/LevelRecordingGameNode.h"

#include <box2d/b2_body.h>

#include "TQGameKit/physics/StringToTQB2NodeConverter.h"
#include "TQGameKit/physics/TQB2ContactListener.h"
#include "tools/tlm-level/GameDataText.h"

LevelRecordingGameNode* LevelRecordingGameNode::create() {
    return engine::createAutoreleased(new LevelRecordingGameNode(),
                                      [](LevelRecordingGameNode* node) { return node->init(); });
}

void LevelRecordingGameNode::svgPhysicsCallbackWithBody(b2Body* body, const std::string& text) {
    const size_t before = getRegistry().size();
    TQPRJGameNode::svgPhysicsCallbackWithBody(body, text);
    reported.svgPhysicsCallbackWithBody(body, text);

    // The objects just made, matched to the "obj" pairs that name a known class, in order; a
    // "set" goes to the object of the last "obj" before it (none after an unknown name).
    const auto& registry = getRegistry();
    // With 5 objects registered before the call and two known names in the text, the names go to
    // entries 5 and 6; an unknown name uses up no entry.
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
            // Replaces the whole set, so of two "set" pairs after one "obj" the last one counts.
            madeObjects[current].parameters = GameDataText::readParameters(pair.value);
        }
    }
}

void LevelRecordingGameNode::svgGfxCallbackWithSprite(engine::Sprite* sprite,
                                                      const std::string& name) {
    TQPRJGameNode::svgGfxCallbackWithSprite(sprite, name);
    if (sprite != nullptr && sprite->getParent() == nullptr) {
        unplacedSprites.insert(sprite);
    }
    reported.svgGfxCallbackWithSprite(sprite, name);
}

void LevelRecordingGameNode::svgSetGlobalParameters(const engine::ValueMap& parameters) {
    TQPRJGameNode::svgSetGlobalParameters(parameters);
    reported.svgSetGlobalParameters(parameters);
}

void LevelRecordingGameNode::fill(LevelRecord& record) {
    // Has to run first, since it puts in the sprites and bodies that the loops below complete. It
    // moves them out of `reported`, so fill() is for one call per scene.
    reported.fill(*getB2World(), record);
    for (LevelRecord::Sprite& sprite : record.sprites) {
        sprite.shown = unplacedSprites.count(sprite.sprite.get()) == 0;
    }
    for (LevelRecord::Body& entry : record.bodies) {
        if (const TQB2Node* node = TQB2ContactListener::nodeOfBody(entry.body)) {
            entry.objectType = node->getObjectType();
            const auto made = madeObjects.find(node);
            entry.objectName = made != madeObjects.end() ? made->second.name : "TQB2Node";
            if (made != madeObjects.end()) {
                entry.parameters = made->second.parameters;
            }
        }
    }
}
