#pragma once

#include "TQGameKit/ui/TQQueue.h"

// The single queue of dialog boxes: one box shows at a time over the current scene.
class TQDialogBoxManager : public TQQueue {
  public:
    static TQDialogBoxManager* sharedManager();
    // Empties the queue and lets go of it (application quit).
    static void purgeManager();
    static bool hasManager();

  private:
    TQDialogBoxManager() = default;
};
