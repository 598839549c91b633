// Native methods the Java side calls back about its services: the achievements service (on
// the Google Play and the Amazon activity classes) and the video player. They may arrive on
// any thread: each converts its arguments at once and hands the work to the engine's main
// thread, where the services run without locks.

#include <jni.h>

#include <string>

#include "TQGameKit/services/TQPlatformCallbacks.h"
#include "TQGameKit/services/TQVideoPlayerManager.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/platform/JniHelper.h"

namespace {

void postServerAchievement(JNIEnv* env, jstring achievementId) {
    std::string id = engine::JniHelper::jstringToString(env, achievementId);
    engine::MainThreadQueue::getInstance()->post(
        [id] { TQPlatformCallbacks::deliverServerAchievement(id); });
}

void postSuccessfulConnection(jint serviceType) {
    const int type = serviceType;
    engine::MainThreadQueue::getInstance()->post(
        [type] { TQPlatformCallbacks::deliverSuccessfulConnectionToThirdParty(type); });
}

}  // namespace

extern "C" {

JNIEXPORT void JNICALL Java_com_tlm_game_TlmGooglePlayActivity_sgUnlockAchievement(
    JNIEnv* env, jclass, jstring achievementId) {
    postServerAchievement(env, achievementId);
}

JNIEXPORT void JNICALL
Java_com_tlm_game_TlmGooglePlayActivity_sgReportSuccessfulConnectionToThirdParty(JNIEnv*, jclass,
                                                                                 jint serviceType) {
    postSuccessfulConnection(serviceType);
}

JNIEXPORT void JNICALL Java_com_tlm_game_TlmAmazonActivity_sgUnlockAchievement(
    JNIEnv* env, jclass, jstring achievementId) {
    postServerAchievement(env, achievementId);
}

JNIEXPORT void JNICALL Java_com_tlm_game_TlmAmazonActivity_sgReportSuccessfulConnectionToThirdParty(
    JNIEnv*, jclass, jint serviceType) {
    postSuccessfulConnection(serviceType);
}

// Playback of the video the game asked for is over.
JNIEXPORT void JNICALL Java_com_tlm_game_TlmVideoPlugin_onOver(JNIEnv*, jclass) {
    engine::MainThreadQueue::getInstance()->post(
        [] { TQVideoPlayerManager::sharedManager()->videoEnded(); });
}

}  // extern "C"
