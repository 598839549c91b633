/*
 * Passes each analytics call to the platform bridge, looked up anew every time, so a change of
 * bridge takes effect with the next call. Nothing is stored, checked or reordered here; the order
 * of set-up calls and session start is up to the caller.
 */
#include "TQGameKit/services/TQAnalytics.h"

#include "TQGameKit/services/TQPlatformBridge.h"

void TQAnalytics::setDebugLogEnabled(bool enabled) {
    TQPlatformBridge::getCurrent()->analyticsSetDebugLog(enabled);
}

void TQAnalytics::setAppVersion(const std::string& version) {
    TQPlatformBridge::getCurrent()->analyticsSetAppVersion(version);
}

void TQAnalytics::setSessionContinueSeconds(int seconds) {
    TQPlatformBridge::getCurrent()->analyticsSetSessionContinueSeconds(seconds);
}

void TQAnalytics::setSecureTransportEnabled(bool enabled) {
    TQPlatformBridge::getCurrent()->analyticsSetSecureTransport(enabled);
}

void TQAnalytics::startSession(const std::string& key) {
    TQPlatformBridge::getCurrent()->analyticsStartSession(key);
}

void TQAnalytics::endSession() {
    TQPlatformBridge::getCurrent()->analyticsEndSession();
}

// An event without parameters uses the bridge's one-argument form instead of sending an empty map.
void TQAnalytics::logEvent(const std::string& name) {
    TQPlatformBridge::getCurrent()->analyticsLogEvent(name);
}

void TQAnalytics::logEvent(const std::string& name, const Parameters& parameters) {
    TQPlatformBridge::getCurrent()->analyticsLogEvent(name, parameters);
}
