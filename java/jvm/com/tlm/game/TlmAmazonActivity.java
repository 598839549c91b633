package com.tlm.game;

/**
 * The native callbacks of the Amazon build's activity, for the desktop JVM (the app's own class
 * is under android/); the same as the Google Play build's.
 * They may be called from any thread; the library hands them to the game's thread.
 */
public class TlmAmazonActivity {
    /** The service reports an achievement as earned (service identifier). */
    public static native void sgUnlockAchievement(String achievementId);

    /** A sign-in to a third-party service of the given type succeeded. */
    public static native void sgReportSuccessfulConnectionToThirdParty(int serviceType);
}
