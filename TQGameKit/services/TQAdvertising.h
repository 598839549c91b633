#pragma once

#include <string>

// The advertising network as the start-up uses it: a session, then the application's
// identifier (24 hex digits) and signature (40 hex digits) from the configuration.
class TQAdvertising {
  public:
    static void startSession();
    static void setAppId(const std::string& appId);
    static void setAppSignature(const std::string& signature);
};
