#include "TQGameKit/ui/TQQueueObject.h"

#include "TQGameKit/ui/TQQueue.h"

TQQueueObject::TQQueueObject() = default;
TQQueueObject::~TQQueueObject() = default;

bool TQQueueObject::init() {
    if (!engine::Layer::init()) {
        return false;
    }
    activated = false;
    return true;
}

void TQQueueObject::setQueue(TQQueue* value) {
    queue = value;
}

void TQQueueObject::startActivation() {
    activated = true;
}

void TQQueueObject::endActivation() {
    // The queue and the parent may hold the last references: stay alive to the end.
    engine::RefPtr<TQQueueObject> keep(this);
    activated = false;
    if (queue) {
        engine::RefPtr<TQQueue> from = queue;
        queue = nullptr;
        from->removeObjectInQueue(this);
    }
    removeAllChildrenWithCleanup(true);
    removeFromParentAndCleanup(true);
}
