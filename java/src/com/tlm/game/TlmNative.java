package com.tlm.game;

/**
 * The native methods that load and drive the game. Call them on the game's renderer thread
 * only (on Android the GL thread; events get there with GLSurfaceView.queueEvent): that thread
 * is the engine's main thread. Load the library (System.loadLibrary("tlm")) first.
 */
public final class TlmNative {
    /** Android's key code of the back key. */
    public static final int KEYCODE_BACK = 4;

    private TlmNative() {}

    /**
     * Where the resources are unpacked, where the game keeps its data, and the device's
     * language code ("en", "fr", ...); call once before the first nativeInit.
     */
    public static native void nativeSetEnvironment(
            String resourceRoot, String dataDirectory, String languageCode);

    /**
     * The drawing surface was created, width by height pixels. The first call starts the game;
     * a later one (a new surface after the context was lost) reloads the graphics.
     */
    public static native void nativeInit(int width, int height);

    /** One frame: input, timers, actions, drawing; work handed over by callbacks runs first. */
    public static native void nativeRender();

    /** The activity went to the background. */
    public static native void nativeOnPause();

    /** The activity came back to the foreground. */
    public static native void nativeOnResume();

    /** A finger went down at (x, y) in surface pixels, origin top-left. */
    public static native void nativeTouchesBegin(int id, float x, float y);

    /** A finger went up. */
    public static native void nativeTouchesEnd(int id, float x, float y);

    /** Fingers moved; ids[i] is at (xs[i], ys[i]). */
    public static native void nativeTouchesMove(int[] ids, float[] xs, float[] ys);

    /** The system took the fingers away. */
    public static native void nativeTouchesCancel(int[] ids, float[] xs, float[] ys);

    /** A key went down; true when the game takes it (the back key). */
    public static native boolean nativeKeyDown(int keyCode);
}
