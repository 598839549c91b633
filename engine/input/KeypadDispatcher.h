#pragma once

#include <vector>

namespace engine {

class KeypadDelegate;

// Sends the back key to every registered delegate, the most recently registered first (the
// topmost layer usually enabled its keypad last). Delegates are not owned. Registering during a
// dispatch takes effect for the next key; a removed delegate is not called again, not even for
// the rest of the current key.
class KeypadDispatcher {
  public:
    KeypadDispatcher() = default;
    KeypadDispatcher(const KeypadDispatcher&) = delete;
    KeypadDispatcher& operator=(const KeypadDispatcher&) = delete;

    // Registering a registered delegate moves it to the front.
    void addDelegate(KeypadDelegate* delegate);
    void removeDelegate(KeypadDelegate* delegate);
    void removeAllDelegates();
    bool hasDelegate(const KeypadDelegate* delegate) const;

    void dispatchBackClicked();

  private:
    struct Entry {
        KeypadDelegate* delegate = nullptr;
        bool removed = false;
    };
    void erase(KeypadDelegate* delegate);

    // In order of registration; dispatch walks it backwards.
    std::vector<Entry> entries;
    std::vector<KeypadDelegate*> pendingAdds;
    bool dispatching = false;
};

}  // namespace engine
