package com.tlm.game;

/**
 * The native callbacks of the Google Play build's activity, for the desktop JVM (the app's own
 * class, an activity, is under android/): the achievements service reports here. They may be called from any thread; the library hands them to the game's thread.
 */
public class TlmGooglePlayActivity {
    /** The service reports an achievement as earned (service identifier). */
    public static native void sgUnlockAchievement(String achievementId);

    /** A sign-in to a third-party service of the given type succeeded. */
    public static native void sgReportSuccessfulConnectionToThirdParty(int serviceType);
}
