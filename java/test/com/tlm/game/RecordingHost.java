package com.tlm.game;

import java.util.ArrayList;
import java.util.List;

/** A host that writes down every call the native side makes, one line each. */
final class RecordingHost implements TlmHost {
    final List<String> calls = new ArrayList<>();
    final List<String> threads = new ArrayList<>();
    boolean networkAvailable;
    boolean achievementsShown;

    private synchronized void record(String line) {
        calls.add(line);
        threads.add(Thread.currentThread().getName());
    }

    synchronized List<String> take() {
        List<String> taken = new ArrayList<>(calls);
        calls.clear();
        threads.clear();
        return taken;
    }

    @Override
    public void finish() {
        record("finish");
    }

    @Override
    public void openURL(String url) {
        record("openURL " + url);
    }

    @Override
    public void openRateTheAppPage(String url) {
        record("openRateTheAppPage " + url);
    }

    @Override
    public void playVideo(String fullPath) {
        record("playVideo " + fullPath);
    }

    @Override
    public boolean internetIsNetworkAvailable() {
        record("internetIsNetworkAvailable");
        return networkAvailable;
    }

    @Override
    public void sgGooglePlayGamesServicesConnect() {
        record("sgGooglePlayGamesServicesConnect");
    }

    @Override
    public void sgGooglePlayGamesServicesUnlockAchievement(String achievementId) {
        record("sgGooglePlayGamesServicesUnlockAchievement " + achievementId);
    }

    @Override
    public void sgGooglePlayGamesServicesResetAchievements() {
        record("sgGooglePlayGamesServicesResetAchievements");
    }

    @Override
    public boolean sgGooglePlayGamesServicesShowAchievements() {
        record("sgGooglePlayGamesServicesShowAchievements");
        return achievementsShown;
    }

    @Override
    public boolean sgGooglePlayGamesServicesIsAvailable() {
        record("sgGooglePlayGamesServicesIsAvailable");
        return false;
    }

    @Override
    public void facebookActivateApp(String appId, String version) {
        record("facebookActivateApp " + appId + " " + version);
    }

    @Override
    public void matStartTrackerWithMATAdvertiserId(String advertiserId, String conversionKey) {
        record("matStartTrackerWithMATAdvertiserId " + advertiserId + " " + conversionKey);
    }

    @Override
    public void matTrackInstall() {
        record("matTrackInstall");
    }

    @Override
    public void matTrackUpdate() {
        record("matTrackUpdate");
    }

    @Override
    public void tfTakeOff(String teamToken) {
        record("tfTakeOff " + teamToken);
    }

    @Override
    public void analyticsSetDebugLog(boolean enabled) {
        record("analyticsSetDebugLog " + enabled);
    }

    @Override
    public void analyticsSetAppVersion(String version) {
        record("analyticsSetAppVersion " + version);
    }

    @Override
    public void analyticsSetSessionContinueSeconds(int seconds) {
        record("analyticsSetSessionContinueSeconds " + seconds);
    }

    @Override
    public void analyticsSetSecureTransport(boolean enabled) {
        record("analyticsSetSecureTransport " + enabled);
    }

    @Override
    public void analyticsStartSession(String key) {
        record("analyticsStartSession " + key);
    }

    @Override
    public void analyticsEndSession() {
        record("analyticsEndSession");
    }

    @Override
    public void analyticsLogEvent(String name) {
        record("analyticsLogEvent " + name);
    }

    @Override
    public void analyticsLogEventWithParameters(String name, String[] keys, String[] values) {
        StringBuilder line = new StringBuilder("analyticsLogEventWithParameters " + name);
        for (int i = 0; i < keys.length; ++i) {
            line.append(' ').append(keys[i]).append('=').append(values[i]);
        }
        record(line.toString());
    }

    @Override
    public void adStartSession() {
        record("adStartSession");
    }

    @Override
    public void adSetAppId(String appId) {
        record("adSetAppId " + appId);
    }

    @Override
    public void adSetAppSignature(String signature) {
        record("adSetAppSignature " + signature);
    }
}
