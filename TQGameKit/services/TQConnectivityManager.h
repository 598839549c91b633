#pragma once

// The network check the rating prompt asks before it shows (single instance).
class TQConnectivityManager {
  public:
    static TQConnectivityManager* sharedManager();
    static void purgeManager();

    // True when the platform reports a connected network.
    bool isInternetAvailable();

  private:
    TQConnectivityManager() = default;
};
