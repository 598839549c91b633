package com.tlm.game;

/**
 * The launcher of the Google Play build. The achievements service reports here; the natives may
 * be called from any thread, the library hands them to the game's thread.
 */
public class TlmGooglePlayActivity extends TlmActivity {
    /** The service reports an achievement as earned (service identifier). */
    public static native void sgUnlockAchievement(String achievementId);

    /** A sign-in to a third-party service of the given type succeeded. */
    public static native void sgReportSuccessfulConnectionToThirdParty(int serviceType);
}
