#pragma once

#include <map>
#include <string>

// The analytics service as the game uses it: session set-up at start-up, the end of the
// session at quit, and named events, some with text parameters. What the service does with
// them is the platform's business (TQPlatformBridge).
class TQAnalytics {
  public:
    using Parameters = std::map<std::string, std::string>;

    static void setDebugLogEnabled(bool enabled);
    static void setAppVersion(const std::string& version);
    // A session continues when the application comes back within `seconds`.
    static void setSessionContinueSeconds(int seconds);
    static void setSecureTransportEnabled(bool enabled);
    static void startSession(const std::string& key);
    static void endSession();
    static void logEvent(const std::string& name);
    static void logEvent(const std::string& name, const Parameters& parameters);
};
