#pragma once

#include "engine/base/RefPtr.h"
#include "engine/scene/Layer.h"

class TQQueue;

// The base of every queued pop-up (dialog boxes, achievement notifications): it knows its queue
// and whether it is the active one.
class TQQueueObject : public engine::Layer {
  public:
    bool init() override;
    ~TQQueueObject() override;

    // Retains the queue until the object ends.
    virtual void setQueue(TQQueue* queue);
    // The object became the first of its queue: it shows itself.
    virtual void startActivation();
    // The object is done: it leaves its queue (which starts the next one), removes its
    // children and leaves its parent.
    virtual void endActivation();

    bool isActivated() const { return activated; }
    TQQueue* getQueue() const { return queue.get(); }

  protected:
    TQQueueObject();

  private:
    engine::RefPtr<TQQueue> queue;
    bool activated = false;
};
