package com.tlm.game;

/**
 * The static methods the native library calls, looked up by exact name and signature. Each
 * one hands the call to the current {@link TlmHost}; the activity installs its host before it
 * loads the library's renderer.
 */
public final class TlmBridge {
    private static volatile TlmHost host = new TlmNullHost();

    private TlmBridge() {}

    /** Replaces the host; null goes back to the host that does nothing. */
    public static void setHost(TlmHost newHost) {
        host = newHost != null ? newHost : new TlmNullHost();
    }

    public static TlmHost getHost() {
        return host;
    }

    public static void finish() {
        host.finish();
    }

    public static void openURL(String url) {
        host.openURL(url);
    }

    public static void openRateTheAppPage(String url) {
        host.openRateTheAppPage(url);
    }

    public static void playVideo(String fullPath) {
        host.playVideo(fullPath);
    }

    public static boolean internetIsNetworkAvailable() {
        return host.internetIsNetworkAvailable();
    }

    public static void sgGooglePlayGamesServicesConnect() {
        host.sgGooglePlayGamesServicesConnect();
    }

    public static void sgGooglePlayGamesServicesUnlockAchievement(String achievementId) {
        host.sgGooglePlayGamesServicesUnlockAchievement(achievementId);
    }

    public static void sgGooglePlayGamesServicesResetAchievements() {
        host.sgGooglePlayGamesServicesResetAchievements();
    }

    public static boolean sgGooglePlayGamesServicesShowAchievements() {
        return host.sgGooglePlayGamesServicesShowAchievements();
    }

    public static boolean sgGooglePlayGamesServicesIsAvailable() {
        return host.sgGooglePlayGamesServicesIsAvailable();
    }

    public static void facebookActivateApp(String appId, String version) {
        host.facebookActivateApp(appId, version);
    }

    public static void matStartTrackerWithMATAdvertiserId(String advertiserId, String key) {
        host.matStartTrackerWithMATAdvertiserId(advertiserId, key);
    }

    public static void matTrackInstall() {
        host.matTrackInstall();
    }

    public static void matTrackUpdate() {
        host.matTrackUpdate();
    }

    public static void tfTakeOff(String teamToken) {
        host.tfTakeOff(teamToken);
    }

    public static void analyticsSetDebugLog(boolean enabled) {
        host.analyticsSetDebugLog(enabled);
    }

    public static void analyticsSetAppVersion(String version) {
        host.analyticsSetAppVersion(version);
    }

    public static void analyticsSetSessionContinueSeconds(int seconds) {
        host.analyticsSetSessionContinueSeconds(seconds);
    }

    public static void analyticsSetSecureTransport(boolean enabled) {
        host.analyticsSetSecureTransport(enabled);
    }

    public static void analyticsStartSession(String key) {
        host.analyticsStartSession(key);
    }

    public static void analyticsEndSession() {
        host.analyticsEndSession();
    }

    public static void analyticsLogEvent(String name) {
        host.analyticsLogEvent(name);
    }

    public static void analyticsLogEventWithParameters(String name, String[] keys, String[] values) {
        host.analyticsLogEventWithParameters(name, keys, values);
    }

    public static void adStartSession() {
        host.adStartSession();
    }

    public static void adSetAppId(String appId) {
        host.adSetAppId(appId);
    }

    public static void adSetAppSignature(String signature) {
        host.adSetAppSignature(signature);
    }
}
