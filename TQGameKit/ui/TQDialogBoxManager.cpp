/*
 * Builds one queue on the first request and keeps it in a file-level pointer until it is purged; a
 * later request builds a fresh one.
 */
#include "TQGameKit/ui/TQDialogBoxManager.h"

namespace {
TQDialogBoxManager* sharedInstance = nullptr;
}

TQDialogBoxManager* TQDialogBoxManager::sharedManager() {
    if (!sharedInstance) {
        sharedInstance = new TQDialogBoxManager();
    }
    return sharedInstance;
}

void TQDialogBoxManager::purgeManager() {
    if (sharedInstance) {
        TQDialogBoxManager* manager = sharedInstance;
        // Cleared before end(), so code reached while the queue empties no longer finds the old
        // manager.
        sharedInstance = nullptr;
        manager->end();
    }
}

bool TQDialogBoxManager::hasManager() {
    return sharedInstance != nullptr;
}
