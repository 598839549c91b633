/*
 * Forwards native requests to static Java methods, one call for each function, through JniHelper.
 * A function supplies the Java method's name, its JNI descriptor and the arguments in braces, and
 * returns the helper's bool unchanged. Nothing is stored here and no order of calls is enforced.
 * Names and descriptors are plain strings resolved at run time, so a rename on the Java side still
 * compiles here and shows up only when the call is made.
 */
#include "platform/JniBridgeFunctions.h"

#include <vector>

#include "engine/platform/JniHelper.h"

using engine::JniHelper;

namespace {

// JNI descriptors list the parameter types in parentheses, then the return type: V is void, Z is
// boolean. The Java declaration must match exactly, because the JVM looks a method up by name and
// descriptor together.
constexpr const char* kVoid = "()V";
constexpr const char* kBoolean = "()Z";
constexpr const char* kString = "(Ljava/lang/String;)V";
// Both parameters have the same type, so swapped arguments would still match; the order in the
// braces must follow the Java method's.
constexpr const char* kTwoStrings = "(Ljava/lang/String;Ljava/lang/String;)V";

}  // namespace

bool jniFinish() {
    return JniHelper::callStaticVoidMethod("finish", kVoid);
}

bool jniOpenURL(const std::string& url) {
    return JniHelper::callStaticVoidMethod("openURL", kString, {url});
}

bool jniOpenRateTheAppPage(const std::string& url) {
    return JniHelper::callStaticVoidMethod("openRateTheAppPage", kString, {url});
}

bool jniVidPlayVideo(const std::string& fullPath) {
    return JniHelper::callStaticVoidMethod("playVideo", kString, {fullPath});
}

// The Java method returns a boolean here, so the call needs the Boolean helper and a descriptor
// ending in Z; the two must change together.
bool jniInternetIsNetworkAvailable() {
    return JniHelper::callStaticBooleanMethod("internetIsNetworkAvailable", kBoolean);
}

bool jniSGConnect() {
    return JniHelper::callStaticVoidMethod("sgGooglePlayGamesServicesConnect", kVoid);
}

bool jniSGUnlockAchievement(const std::string& serviceId) {
    return JniHelper::callStaticVoidMethod("sgGooglePlayGamesServicesUnlockAchievement", kString,
                                           {serviceId});
}

bool jniSGResetAchievements() {
    return JniHelper::callStaticVoidMethod("sgGooglePlayGamesServicesResetAchievements", kVoid);
}

// Unlike the connect, unlock and reset calls, this one asks Java for a boolean answer.
bool jniSGShowAchievements() {
    return JniHelper::callStaticBooleanMethod("sgGooglePlayGamesServicesShowAchievements",
                                              kBoolean);
}

bool jniSGIsServiceAvailable() {
    return JniHelper::callStaticBooleanMethod("sgGooglePlayGamesServicesIsAvailable", kBoolean);
}

bool jniFacebookActivateApp(const std::string& appId, const std::string& version) {
    return JniHelper::callStaticVoidMethod("facebookActivateApp", kTwoStrings, {appId, version});
}

bool jniMATStartTrackerWithMATAdvertiserId(const std::string& advertiserId,
                                           const std::string& key) {
    return JniHelper::callStaticVoidMethod("matStartTrackerWithMATAdvertiserId", kTwoStrings,
                                           {advertiserId, key});
}

bool jniMATTrackInstall() {
    return JniHelper::callStaticVoidMethod("matTrackInstall", kVoid);
}

bool jniMATTrackUpdate() {
    return JniHelper::callStaticVoidMethod("matTrackUpdate", kVoid);
}

bool jniTFTakeOff(const std::string& teamToken) {
    return JniHelper::callStaticVoidMethod("tfTakeOff", kString, {teamToken});
}

bool jniAnalyticsSetDebugLog(bool enabled) {
    return JniHelper::callStaticVoidMethod("analyticsSetDebugLog", "(Z)V", {enabled});
}

bool jniAnalyticsSetAppVersion(const std::string& version) {
    return JniHelper::callStaticVoidMethod("analyticsSetAppVersion", kString, {version});
}

bool jniAnalyticsSetSessionContinueSeconds(int seconds) {
    return JniHelper::callStaticVoidMethod("analyticsSetSessionContinueSeconds", "(I)V", {seconds});
}

bool jniAnalyticsSetSecureTransport(bool enabled) {
    return JniHelper::callStaticVoidMethod("analyticsSetSecureTransport", "(Z)V", {enabled});
}

bool jniAnalyticsStartSession(const std::string& key) {
    return JniHelper::callStaticVoidMethod("analyticsStartSession", kString, {key});
}

bool jniAnalyticsEndSession() {
    return JniHelper::callStaticVoidMethod("analyticsEndSession", kVoid);
}

bool jniAnalyticsLogEvent(const std::string& name) {
    return JniHelper::callStaticVoidMethod("analyticsLogEvent", kString, {name});
}

// Sends the map as two parallel string arrays, where equal indexes belong together: {level:
// w1_l03, name: x} becomes [level, name] and [w1_l03, x]. An empty map gives two empty arrays.
bool jniAnalyticsLogEventWithParameters(const std::string& name,
                                        const std::map<std::string, std::string>& parameters) {
    std::vector<std::string> keys;
    std::vector<std::string> values;
    keys.reserve(parameters.size());
    values.reserve(parameters.size());
    // One loop fills both vectors, which keeps them equal in length and aligned. The map yields
    // its keys in sorted order, each once.
    for (const auto& [key, value] : parameters) {
        keys.push_back(key);
        values.push_back(value);
    }
    return JniHelper::callStaticVoidMethod(
        "analyticsLogEventWithParameters",
        "(Ljava/lang/String;[Ljava/lang/String;[Ljava/lang/String;)V", {name, keys, values});
}

// Takes no arguments: the app id and the signature travel in calls of their own, and the caller
// decides the order of the three.
bool jniAdStartSession() {
    return JniHelper::callStaticVoidMethod("adStartSession", kVoid);
}

bool jniAdSetAppId(const std::string& appId) {
    return JniHelper::callStaticVoidMethod("adSetAppId", kString, {appId});
}

bool jniAdSetAppSignature(const std::string& signature) {
    return JniHelper::callStaticVoidMethod("adSetAppSignature", kString, {signature});
}
