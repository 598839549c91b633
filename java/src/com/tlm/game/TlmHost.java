package com.tlm.game;

/**
 * What the Java side does for the game: one method per call that the native code makes
 * through {@link TlmBridge}. The Android activity implements it with the platform's services;
 * tests implement it to record what the game asked for. Calls arrive on the game's renderer
 * thread; an implementation that needs another thread hands the work over itself.
 */
public interface TlmHost {
    /** The game is over (the back key on the splash or the home page): close the activity. */
    void finish();

    /** Opens the link outside the game. */
    void openURL(String url);

    /** Opens the game's page in the application store. */
    void openRateTheAppPage(String url);

    /** Plays the file at the full path full-screen; reports its end with TlmVideoPlugin.onOver. */
    void playVideo(String fullPath);

    /** True when a network is connected. */
    boolean internetIsNetworkAvailable();

    /** Starts a sign-in to the achievements service. */
    void sgGooglePlayGamesServicesConnect();

    /** Records the achievement (service identifier) with the achievements service. */
    void sgGooglePlayGamesServicesUnlockAchievement(String achievementId);

    void sgGooglePlayGamesServicesResetAchievements();

    /** True when the service's list was shown, false when not signed in. */
    boolean sgGooglePlayGamesServicesShowAchievements();

    /** True when the achievements service can be used on this device. */
    boolean sgGooglePlayGamesServicesIsAvailable();

    /** Reports an activation of the application to the social network. */
    void facebookActivateApp(String appId, String version);

    void matStartTrackerWithMATAdvertiserId(String advertiserId, String conversionKey);

    void matTrackInstall();

    void matTrackUpdate();

    /** Starts the beta-testing service with the team token. */
    void tfTakeOff(String teamToken);

    void analyticsSetDebugLog(boolean enabled);

    void analyticsSetAppVersion(String version);

    /** A session continues when the application comes back within this many seconds. */
    void analyticsSetSessionContinueSeconds(int seconds);

    void analyticsSetSecureTransport(boolean enabled);

    void analyticsStartSession(String key);

    void analyticsEndSession();

    void analyticsLogEvent(String name);

    /** An event with text parameters; keys[i] names values[i]. */
    void analyticsLogEventWithParameters(String name, String[] keys, String[] values);

    void adStartSession();

    void adSetAppId(String appId);

    void adSetAppSignature(String signature);
}
