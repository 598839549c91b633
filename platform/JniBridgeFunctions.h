#pragma once

#include <map>
#include <string>

// Calls into the static methods of the Java bridge class (com.tlm.game.TlmBridge), one
// function per Java method, each looked up by its exact name and signature. A void call
// returns whether it reached Java; a query answers false when it did not. Nothing else is
// promised: without a Java side these calls do nothing.

// The class every call goes to, as JNI names it.
inline constexpr const char* kTlmBridgeClassName = "com/tlm/game/TlmBridge";

// The game is over: the activity finishes.
bool jniFinish();

// Links, rating page, video, network.
bool jniOpenURL(const std::string& url);
bool jniOpenRateTheAppPage(const std::string& url);
bool jniVidPlayVideo(const std::string& fullPath);
bool jniInternetIsNetworkAvailable();

// Achievements service (Google Play Games on Android).
bool jniSGConnect();
bool jniSGUnlockAchievement(const std::string& serviceId);
bool jniSGResetAchievements();
bool jniSGShowAchievements();
bool jniSGIsServiceAvailable();

// Social network, install tracking, beta testing.
bool jniFacebookActivateApp(const std::string& appId, const std::string& version);
bool jniMATStartTrackerWithMATAdvertiserId(const std::string& advertiserId, const std::string& key);
bool jniMATTrackInstall();
bool jniMATTrackUpdate();
bool jniTFTakeOff(const std::string& teamToken);

// Analytics. Event parameters travel as parallel arrays of keys and values.
bool jniAnalyticsSetDebugLog(bool enabled);
bool jniAnalyticsSetAppVersion(const std::string& version);
bool jniAnalyticsSetSessionContinueSeconds(int seconds);
bool jniAnalyticsSetSecureTransport(bool enabled);
bool jniAnalyticsStartSession(const std::string& key);
bool jniAnalyticsEndSession();
bool jniAnalyticsLogEvent(const std::string& name);
bool jniAnalyticsLogEventWithParameters(const std::string& name,
                                        const std::map<std::string, std::string>& parameters);

// Advertising.
bool jniAdStartSession();
bool jniAdSetAppId(const std::string& appId);
bool jniAdSetAppSignature(const std::string& signature);
