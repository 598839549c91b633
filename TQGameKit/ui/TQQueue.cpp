/*
 * Runs its objects one after another: adding to an empty queue starts the object, and removing the
 * first starts the one behind it. An ending object calls back into removeObjectInQueue(), which
 * moves the queue on. Queue and objects hold references to each other, so methods take temporary
 * ones around calls that may drop the last.
 */
#include "TQGameKit/ui/TQQueue.h"

#include <algorithm>

#include "TQGameKit/ui/TQQueueObject.h"

TQQueue* TQQueue::create() {
    return engine::createAutoreleased(new TQQueue());
}

void TQQueue::addObjectToQueue(TQQueueObject* object) {
    if (!object) {
        return;
    }
    object->setQueue(this);
    objects.emplace_back(object);
    if (objects.size() == 1) {
        object->startActivation();
    }
}

void TQQueue::removeObjectInQueue(TQQueueObject* object) {
    auto found = std::find_if(
        objects.begin(), objects.end(),
        [object](const engine::RefPtr<TQQueueObject>& o) { return o.get() == object; });
    if (found == objects.end()) {
        return;
    }
    const bool wasFirst = found == objects.begin();
    // Erasing may drop the last reference, and the caller may still be using the object.
    engine::RefPtr<TQQueueObject> keep(object);
    objects.erase(found);
    // Only the first object is ever active; removing a waiting one starts nobody.
    if (wasFirst && !objects.empty()) {
        // Held during the call, since an object that ends while starting removes itself from the
        // vector.
        engine::RefPtr<TQQueueObject> next = objects[0];
        next->startActivation();
    }
}

void TQQueue::removeAllObjectsInQueue() {
    // Emptied first, so that an object that ends does not start the next one.
    std::vector<engine::RefPtr<TQQueueObject>> ending;
    // Each endActivation() below calls removeObjectInQueue(), which finds nothing in the emptied
    // vector and returns.
    ending.swap(objects);
    engine::RefPtr<TQQueue> keep(this);
    for (const engine::RefPtr<TQQueueObject>& object : ending) {
        object->endActivation();
    }
}

void TQQueue::removeLinkBetweenObjectsAndParents() {
    for (const engine::RefPtr<TQQueueObject>& object : objects) {
        object->removeFromParentAndCleanup(false);
    }
}

void TQQueue::linkObjectsToParent(engine::Node* parent) {
    if (!parent) {
        return;
    }
    for (const engine::RefPtr<TQQueueObject>& object : objects) {
        // Objects that already have a parent stay where they are.
        if (!object->getParent()) {
            parent->addChild(object.get(), object->getLocalZOrder());
        }
    }
}

void TQQueue::end() {
    objects.clear();
    // May delete this queue, so nothing may touch a member afterwards.
    release();
}
