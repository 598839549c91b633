package com.tlm.game;

/**
 * The host in place until the activity sets its own: every call does nothing and every query
 * answers false, so the game runs as if no outside service were there. A video it cannot play
 * is over at once, so the game never waits for an end that would not come.
 */
public class TlmNullHost implements TlmHost {
    @Override
    public void finish() {}

    @Override
    public void openURL(String url) {}

    @Override
    public void openRateTheAppPage(String url) {}

    @Override
    public void playVideo(String fullPath) {
        TlmVideoPlugin.onOver();
    }

    @Override
    public boolean internetIsNetworkAvailable() {
        return false;
    }

    @Override
    public void sgGooglePlayGamesServicesConnect() {}

    @Override
    public void sgGooglePlayGamesServicesUnlockAchievement(String achievementId) {}

    @Override
    public void sgGooglePlayGamesServicesResetAchievements() {}

    @Override
    public boolean sgGooglePlayGamesServicesShowAchievements() {
        return false;
    }

    @Override
    public boolean sgGooglePlayGamesServicesIsAvailable() {
        return false;
    }

    @Override
    public void facebookActivateApp(String appId, String version) {}

    @Override
    public void matStartTrackerWithMATAdvertiserId(String advertiserId, String conversionKey) {}

    @Override
    public void matTrackInstall() {}

    @Override
    public void matTrackUpdate() {}

    @Override
    public void tfTakeOff(String teamToken) {}

    @Override
    public void analyticsSetDebugLog(boolean enabled) {}

    @Override
    public void analyticsSetAppVersion(String version) {}

    @Override
    public void analyticsSetSessionContinueSeconds(int seconds) {}

    @Override
    public void analyticsSetSecureTransport(boolean enabled) {}

    @Override
    public void analyticsStartSession(String key) {}

    @Override
    public void analyticsEndSession() {}

    @Override
    public void analyticsLogEvent(String name) {}

    @Override
    public void analyticsLogEventWithParameters(String name, String[] keys, String[] values) {}

    @Override
    public void adStartSession() {}

    @Override
    public void adSetAppId(String appId) {}

    @Override
    public void adSetAppSignature(String signature) {}
}
