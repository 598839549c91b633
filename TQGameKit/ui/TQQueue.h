#pragma once

#include <vector>

#include "engine/base/Ref.h"
#include "TQGameKit/ui/TQQueueObject.h"
#include "engine/base/RefPtr.h"

// A queue of pop-ups of one kind: only the first object is active and visible; when it goes
// away the next one starts. The queue holds its objects; each object holds its queue until it
// ends.
class TQQueue : public engine::Ref {
  public:
    static TQQueue* create();

    // Joins the queue; starts at once when the queue was empty.
    void addObjectToQueue(TQQueueObject* object);
    // Leaves the queue; when the first object left, the new first one starts.
    void removeObjectInQueue(TQQueueObject* object);
    // Ends every object (they leave their scene) and empties the queue. Objects ended this way
    // start nobody.
    void removeAllObjectsInQueue();
    // Detaches every queued object from its parent without clean-up (its actions survive) /
    // adds every queued object to `parent` at its own depth.
    void removeLinkBetweenObjectsAndParents();
    void linkObjectsToParent(engine::Node* parent);
    // Empties the queue (without ending the objects), then releases the caller's reference.
    void end();

    const std::vector<engine::RefPtr<TQQueueObject>>& getObjects() const { return objects; }
    size_t getObjectCount() const { return objects.size(); }
    TQQueueObject* getFirstObject() const { return objects.empty() ? nullptr : objects[0].get(); }

  protected:
    TQQueue() = default;

  private:
    std::vector<engine::RefPtr<TQQueueObject>> objects;
};
