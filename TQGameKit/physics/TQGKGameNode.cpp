#include "TQGameKit/physics/TQGKGameNode.h"

#include "TQGameKit/application/TQGKGameManager.h"

TQGKGameNode* TQGKGameNode::create() {
    TQGKGameNode* node = new TQGKGameNode();
    if (!node->init()) {
        node->release();
        return nullptr;
    }
    node->autorelease();
    return node;
}

TQGKGameNode::~TQGKGameNode() {
    TQGKGameManager::gameNodeDestroyed(this);
}

bool TQGKGameNode::init() {
    if (!LayerColor::init()) {
        return false;
    }
    TQGKGameManager::sharedManager()->setCurrentGameNode(this);
    return true;
}

void TQGKGameNode::loadWorldWithFileName(const std::string& name) {
    levelFileName = name;
}
