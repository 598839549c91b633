/*
 * Keeps the delegate list stable while the back key is being sent. During a dispatch, removals
 * only mark entries and additions wait in a second list; both are settled once the loop has ended.
 */
#include "engine/input/KeypadDispatcher.h"

#include <algorithm>

#include "engine/input/KeypadDelegate.h"

namespace engine {

void KeypadDispatcher::addDelegate(KeypadDelegate* delegate) {
    if (!delegate) {
        return;
    }
    if (dispatching) {
        pendingAdds.push_back(delegate);
        return;
    }
    // Erasing first keeps each delegate in the list once and puts it last, where dispatch starts.
    erase(delegate);
    entries.push_back({delegate, false});
}

void KeypadDispatcher::removeDelegate(KeypadDelegate* delegate) {
    if (!delegate) {
        return;
    }
    // Also withdraws a registration still waiting for the current dispatch to end.
    pendingAdds.erase(std::remove(pendingAdds.begin(), pendingAdds.end(), delegate),
                      pendingAdds.end());
    if (dispatching) {
        // Marked rather than erased, as erasing would shift the entries under the dispatch loop's
        // index.
        for (Entry& entry : entries) {
            if (entry.delegate == delegate) {
                entry.removed = true;
            }
        }
        return;
    }
    erase(delegate);
}

void KeypadDispatcher::removeAllDelegates() {
    pendingAdds.clear();
    if (dispatching) {
        for (Entry& entry : entries) {
            entry.removed = true;
        }
        return;
    }
    entries.clear();
}

// A delegate added during a dispatch is not reported until that dispatch ends.
bool KeypadDispatcher::hasDelegate(const KeypadDelegate* delegate) const {
    return std::any_of(entries.begin(), entries.end(), [delegate](const Entry& entry) {
        return entry.delegate == delegate && !entry.removed;
    });
}

void KeypadDispatcher::erase(KeypadDelegate* delegate) {
    entries.erase(
        std::remove_if(entries.begin(), entries.end(),
                       [delegate](const Entry& entry) { return entry.delegate == delegate; }),
        entries.end());
}

void KeypadDispatcher::dispatchBackClicked() {
    if (dispatching) {
        return;  // a handler pressing back again would loop
    }
    dispatching = true;
    // Testing before decrementing lets the unsigned index stop at 0 without wrapping.
    for (size_t i = entries.size(); i-- > 0;) {
        if (!entries[i].removed) {
            entries[i].delegate->keyBackClicked();
        }
    }
    dispatching = false;
    entries.erase(std::remove_if(entries.begin(), entries.end(),
                                 [](const Entry& entry) { return entry.removed; }),
                  entries.end());
    // Added after the marked entries are gone, so a delegate removed and re-registered by a
    // handler stays registered.
    std::vector<KeypadDelegate*> adds;
    adds.swap(pendingAdds);
    for (KeypadDelegate* delegate : adds) {
        addDelegate(delegate);
    }
}

}  // namespace engine
