package com.tlm.game;

import java.util.Locale;

/**
 * Which links the app hands to other apps: http, https and the store schemes market and amzn
 * (scheme in any case) followed by at least one character, at most 2048 characters, with no
 * space or control character. The same rule as the desktop build's.
 */
public final class TlmLinks {
    public static final int MAX_LENGTH = 2048;
    private static final String[] SCHEMES = {"http://", "https://", "market://", "amzn://"};

    private TlmLinks() {}

    public static boolean isOpenable(String url) {
        if (url == null || url.length() > MAX_LENGTH) {
            return false;
        }
        for (int i = 0; i < url.length(); ++i) {
            char c = url.charAt(i);
            if (c <= ' ' || c == 0x7f) {
                return false;
            }
        }
        String lower = url.toLowerCase(Locale.ROOT);
        for (String scheme : SCHEMES) {
            if (lower.startsWith(scheme) && url.length() > scheme.length()) {
                return true;
            }
        }
        return false;
    }
}
