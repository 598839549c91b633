/*
 * Forwards the game's outside calls to the jni* functions, which carry them to the Java bridge
 * class. The class keeps no state: arguments go through unchanged, and any required order of calls
 * is left to the caller. Methods declared void drop the bool that tells whether Java was reached,
 * so a failed call is silent here, while the bool methods hand the answer back.
 */
#include "platform/JniPlatformBridge.h"

#include "platform/JniBridgeFunctions.h"

void JniPlatformBridge::finish() {
    jniFinish();
}

void JniPlatformBridge::openUrl(const std::string& url) {
    jniOpenURL(url);
}

void JniPlatformBridge::openRateTheAppPage(const std::string& url) {
    jniOpenRateTheAppPage(url);
}

// False may also mean that the call never reached Java, so a caller must not count on a later
// end-of-video callback after it.
bool JniPlatformBridge::playVideo(const std::string& fullPath) {
    return jniVidPlayVideo(fullPath);
}

// False has two meanings that the caller cannot tell apart: Java reported no network, or Java was
// not reached.
bool JniPlatformBridge::isNetworkAvailable() {
    return jniInternetIsNetworkAvailable();
}

void JniPlatformBridge::achievementsConnect() {
    jniSGConnect();
}

void JniPlatformBridge::achievementsUnlock(const std::string& serviceId) {
    jniSGUnlockAchievement(serviceId);
}

void JniPlatformBridge::achievementsReset() {
    jniSGResetAchievements();
}

bool JniPlatformBridge::achievementsShow() {
    return jniSGShowAchievements();
}

// Without a Java side this answers false, so the service simply looks unavailable.
bool JniPlatformBridge::achievementsIsAvailable() {
    return jniSGIsServiceAvailable();
}

void JniPlatformBridge::facebookActivateApp(const std::string& appId, const std::string& version) {
    jniFacebookActivateApp(appId, version);
}

void JniPlatformBridge::installTrackerStart(const std::string& advertiserId,
                                            const std::string& key) {
    jniMATStartTrackerWithMATAdvertiserId(advertiserId, key);
}

void JniPlatformBridge::installTrackerTrackInstall() {
    jniMATTrackInstall();
}

void JniPlatformBridge::installTrackerTrackUpdate() {
    jniMATTrackUpdate();
}

void JniPlatformBridge::betaTestingTakeOff(const std::string& teamToken) {
    jniTFTakeOff(teamToken);
}

void JniPlatformBridge::analyticsSetDebugLog(bool enabled) {
    jniAnalyticsSetDebugLog(enabled);
}

void JniPlatformBridge::analyticsSetAppVersion(const std::string& version) {
    jniAnalyticsSetAppVersion(version);
}

void JniPlatformBridge::analyticsSetSessionContinueSeconds(int seconds) {
    jniAnalyticsSetSessionContinueSeconds(seconds);
}

void JniPlatformBridge::analyticsSetSecureTransport(bool enabled) {
    jniAnalyticsSetSecureTransport(enabled);
}

void JniPlatformBridge::analyticsStartSession(const std::string& key) {
    jniAnalyticsStartSession(key);
}

void JniPlatformBridge::analyticsEndSession() {
    jniAnalyticsEndSession();
}

void JniPlatformBridge::analyticsLogEvent(const std::string& name) {
    jniAnalyticsLogEvent(name);
}

// Java has a separate method for events with parameters, so this overload needs its own jni
// function; the map is split there into parallel arrays of keys and values.
void JniPlatformBridge::analyticsLogEvent(const std::string& name, const Parameters& parameters) {
    jniAnalyticsLogEventWithParameters(name, parameters);
}

void JniPlatformBridge::advertisingStartSession() {
    jniAdStartSession();
}

void JniPlatformBridge::advertisingSetAppId(const std::string& appId) {
    jniAdSetAppId(appId);
}

void JniPlatformBridge::advertisingSetAppSignature(const std::string& signature) {
    jniAdSetAppSignature(signature);
}
