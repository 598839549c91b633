#include "game/level/TQPRJGameNode.h"

#include "engine/director/Director.h"
#include "engine/scene/Scene.h"
#include "game/objects/TLMObjectTypes.h"

namespace {
// Share of the extra width (window width times the excess of the aspect ratio) the layer moves
// right on wide screens.
constexpr float kWideScreenShiftFactor = 0.25f;
}  // namespace

engine::Scene* TQPRJGameNode::scene() {
    TQPRJGameNode* layer = create();
    if (layer == nullptr) {
        return nullptr;
    }
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(layer);
    layer->setKeypadEnabled(true);

    const engine::Director* director = engine::Director::getInstance();
    const engine::Size frame = director->getFrameSize();
    if (frame.height > 0.0f) {
        const float ratio = frame.width / frame.height;
        if (ratio > kDesignAspectRatio) {
            const float width = director->getWinSize().width;
            layer->setPosition(width * (ratio - kDesignAspectRatio) * kWideScreenShiftFactor, 0.0f);
        }
    }
    return scene;
}

TQPRJGameNode* TQPRJGameNode::create() {
    auto* node = new TQPRJGameNode();
    if (!node->init()) {
        node->release();
        return nullptr;
    }
    node->autorelease();
    return node;
}

TQPRJGameNode::~TQPRJGameNode() = default;

void TQPRJGameNode::closeDoor() {
    if (savedChickensCount >= chickensCount) {
        gameWin();
    }
}

void TQPRJGameNode::increaseSavedChickensCount(uint16_t count) {
    savedChickensCount = static_cast<uint16_t>(savedChickensCount + count);
}

void TQPRJGameNode::increaseLostChickensCount(uint16_t count) {
    lostChickensCount = static_cast<uint16_t>(lostChickensCount + count);
    if (lostChickensCount == chickensCount) {
        gameOver();
    }
}

void TQPRJGameNode::prjLoadedWorldLogic() {
    savedChickensCount = 0;
    lostChickensCount = 0;
    chickensCount = static_cast<uint16_t>(getBNCountOfObjectType(kTLMObjectTypeChicken));
}
