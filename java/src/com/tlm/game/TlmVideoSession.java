package com.tlm.game;

/**
 * One full-screen video the game asked for: whatever ends it (the end of the file, an error, the
 * back key, the player's screen closed or killed), the game hears the end exactly once, so it
 * never waits for ever and never hears a stale end during a later video.
 */
public final class TlmVideoSession {
    /** Where the end goes; the app's is TlmVideoPlugin.onOver. */
    public interface EndListener {
        void videoOver();
    }

    private final EndListener listener;
    private boolean playing;

    public TlmVideoSession(EndListener listener) {
        this.listener = listener;
    }

    /** The player starts the file. A session still playing is ended first. */
    public synchronized void started() {
        if (playing) {
            ended();
        }
        playing = true;
    }

    /** Any end of the playback; the first after started() is reported, the others not. */
    public synchronized void ended() {
        if (!playing) {
            return;
        }
        playing = false;
        listener.videoOver();
    }

    public synchronized boolean isPlaying() {
        return playing;
    }
}
