package com.tlm.game;

/** The full-screen video player's callback: playback of the video the game asked for is over. */
public class TlmVideoPlugin {
    /** May be called from any thread; the library hands it to the game's thread. */
    public static native void onOver();
}
