package com.tlm.game;

/**
 * Turns the pointer events of a touch screen into the game's touch calls. The adapter on the
 * platform side copies a motion event into plain values (its action, the index of the pointer the
 * action is about, and every pointer's id and position in surface pixels) and hands them here.
 * A cancelled gesture (the system took the fingers: its own gesture, another app in front) ends
 * every finger of it as cancelled, which the game takes as a release.
 */
public final class TlmTouchRouter {
    // The action codes of android.view.MotionEvent.
    public static final int ACTION_DOWN = 0;
    public static final int ACTION_UP = 1;
    public static final int ACTION_MOVE = 2;
    public static final int ACTION_CANCEL = 3;
    public static final int ACTION_POINTER_DOWN = 5;
    public static final int ACTION_POINTER_UP = 6;

    private final TlmGame game;

    public TlmTouchRouter(TlmGame game) {
        this.game = game;
    }

    /**
     * One motion event. {@code ids}, {@code xs} and {@code ys} describe every pointer of the
     * event; {@code actionIndex} is the pointer that went down or up. False for an action the
     * game does not take (hover, scroll, outside).
     */
    public boolean onTouch(int action, int actionIndex, int[] ids, float[] xs, float[] ys) {
        final int count = Math.min(ids.length, Math.min(xs.length, ys.length));
        switch (action) {
            case ACTION_DOWN:
            case ACTION_POINTER_DOWN:
                if (actionIndex < 0 || actionIndex >= count) {
                    return false;
                }
                game.touchesBegin(ids[actionIndex], xs[actionIndex], ys[actionIndex]);
                return true;
            case ACTION_UP:
            case ACTION_POINTER_UP:
                if (actionIndex < 0 || actionIndex >= count) {
                    return false;
                }
                game.touchesEnd(ids[actionIndex], xs[actionIndex], ys[actionIndex]);
                return true;
            case ACTION_MOVE:
                if (count == 0) {
                    return false;
                }
                game.touchesMove(copy(ids, count), copy(xs, count), copy(ys, count));
                return true;
            case ACTION_CANCEL:
                if (count == 0) {
                    return false;
                }
                game.touchesCancel(copy(ids, count), copy(xs, count), copy(ys, count));
                return true;
            default:
                return false;
        }
    }

    private static int[] copy(int[] values, int count) {
        int[] out = new int[count];
        System.arraycopy(values, 0, out, 0, count);
        return out;
    }

    private static float[] copy(float[] values, int count) {
        float[] out = new float[count];
        System.arraycopy(values, 0, out, 0, count);
        return out;
    }
}
