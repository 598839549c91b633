package com.tlm.game;

/** The launcher of the Amazon build; the same callbacks as the Google Play build's. */
public class TlmAmazonActivity extends TlmActivity {
    /** The service reports an achievement as earned (service identifier). */
    public static native void sgUnlockAchievement(String achievementId);

    /** A sign-in to a third-party service of the given type succeeded. */
    public static native void sgReportSuccessfulConnectionToThirdParty(int serviceType);
}
