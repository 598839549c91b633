// A test-only native entry point: lets the JVM test drive the kit's services from Java and see
// what reached the native side, so that both directions of the bridge are checked in a real
// virtual machine. It lives in a library of its own (libtlm-selftest.so) that only the JVM test
// loads, after libtlm.so, whose services it calls: the shipped library has no way in to them.

#include <jni.h>

#include <string>
#include <thread>

#include "TQGameKit/services/TQAnalytics.h"
#include "TQGameKit/services/TQConnectivityManager.h"
#include "TQGameKit/services/TQFacebookSDK.h"
#include "TQGameKit/services/TQMobileAppTracking.h"
#include "TQGameKit/services/TQPlatformBridge.h"
#include "TQGameKit/services/TQPlatformCallbacks.h"
#include "TQGameKit/services/TQPlatformHelper.h"
#include "TQGameKit/services/TQTestFlightSDK.h"
#include "TQGameKit/services/TQVideoPlayerManager.h"
#include "engine/director/Director.h"
#include "engine/input/KeypadDelegate.h"
#include "engine/input/KeypadDispatcher.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/platform/JniHelper.h"

namespace {

// Stands in for the achievements manager, a video delegate and a back-key handler: writes
// down what reaches it.
class SelfTestRecorder : public TQPlatformCallbacks,
                         public TQVideoPlayerDelegateProtocol,
                         public engine::KeypadDelegate {
  public:
    void receiveServerAchievement(const std::string& id) override {
        log += "achievement " + id + "\n";
    }
    void reportSuccessfulConnectionToThirdParty(int type) override {
        log += "connected " + std::to_string(type) + "\n";
    }
    void vidVideoEnded() override { log += "videoEnded\n"; }
    void keyBackClicked() override { log += "back\n"; }

    std::string log;
};

SelfTestRecorder recorder;

const char* text(bool value) {
    return value ? "true" : "false";
}

// Runs one named operation with one text argument; the answer is a text ("" when there is
// nothing to answer).
std::string run(const std::string& what, const std::string& argument) {
    if (what == "record") {
        TQPlatformCallbacks::setReceiver(&recorder);
        TQVideoPlayerManager::sharedManager()->setDelegate(&recorder);
        engine::Director::getInstance()->getKeypadDispatcher()->addDelegate(&recorder);
        recorder.log.clear();
        return "";
    }
    if (what == "log") {
        std::string log = recorder.log;
        recorder.log.clear();
        return log;
    }
    if (what == "openUrl") {
        TQPlatformHelper().openUrl(argument);
        return "";
    }
    if (what == "openUrlFromNativeThread") {
        // A thread the JVM has never seen: the bridge must attach it and still find the class.
        std::thread([argument] { TQPlatformHelper().openUrl(argument); }).join();
        return "";
    }
    if (what == "openRateTheAppPage") {
        TQPlatformHelper().openRateTheAppPage(argument);
        return "";
    }
    if (what == "isInternetAvailable") {
        return text(TQConnectivityManager::sharedManager()->isInternetAvailable());
    }
    if (what == "takeOff") {
        TQTestFlightSDK::takeOff(argument);
        return "";
    }
    if (what == "activateApp") {
        TQFacebookSDK::activateApp(argument, "1.0");
        return "";
    }
    if (what == "startTracker") {
        const size_t space = argument.find(' ');
        TQMobileAppTracking::sharedManager()->startTrackerWithMATAdvertiserId(
            argument.substr(0, space),
            space == std::string::npos ? "" : argument.substr(space + 1));
        return "";
    }
    if (what == "logEvent") {
        TQAnalytics::logEvent(argument, {{"level", "w1_l03"}, {"name", argument}});
        return "";
    }
    if (what == "analyticsSetUp") {
        TQAnalytics::setDebugLogEnabled(false);
        TQAnalytics::setSessionContinueSeconds(143);
        TQAnalytics::setSecureTransportEnabled(true);
        return "";
    }
    if (what == "achievementsShow") {
        return text(TQPlatformBridge::getCurrent()->achievementsShow());
    }
    if (what == "playVideo") {
        TQVideoPlayerManager::sharedManager()->playVideo(argument);
        return "";
    }
    if (what == "videoState") {
        return std::string("playing=") + text(TQVideoPlayerManager::sharedManager()->isPlaying()) +
               " animating=" + text(engine::Director::getInstance()->isAnimating());
    }
    if (what == "endGame") {
        // What the back key on the splash or the home page does.
        engine::Director::getInstance()->end();
        return "";
    }
    if (what == "activeTouches") {
        return std::to_string(
            engine::Director::getInstance()->getTouchDispatcher()->getActiveTouchCount());
    }
    return "unknown operation " + what;
}

}  // namespace

extern "C" JNIEXPORT jstring JNICALL Java_com_tlm_game_TlmSelfTest_nativeRunBridgeSelfCall(
    JNIEnv* env, jclass, jstring what, jstring argument) {
    const std::string answer = run(engine::JniHelper::jstringToString(env, what),
                                   engine::JniHelper::jstringToString(env, argument));
    return engine::JniHelper::newJString(env, answer);
}
