#pragma once

#include <string>

// The social network's install tracking: the application reports each activation (return to
// the foreground) with its application identifier (15 digits) and version.
class TQFacebookSDK {
  public:
    static void activateApp(const std::string& appId, const std::string& version);
};
