package com.tlm.game;

/**
 * The game as the app's classes drive it: the native methods of {@link TlmNative}, behind an
 * interface so that the classes which decide when to call them are tested without the library.
 * Every method is called on the game's renderer thread.
 */
public interface TlmGame {
    void setEnvironment(String resourceRoot, String dataDirectory, String languageCode);

    void init(int width, int height);

    void render();

    void pause();

    void resume();

    void touchesBegin(int id, float x, float y);

    void touchesEnd(int id, float x, float y);

    void touchesMove(int[] ids, float[] xs, float[] ys);

    void touchesCancel(int[] ids, float[] xs, float[] ys);

    boolean keyDown(int keyCode);

    /** The game in libtlm.so. */
    TlmGame NATIVE = new TlmGame() {
        @Override
        public void setEnvironment(String resourceRoot, String dataDirectory, String language) {
            TlmNative.nativeSetEnvironment(resourceRoot, dataDirectory, language);
        }

        @Override
        public void init(int width, int height) {
            TlmNative.nativeInit(width, height);
        }

        @Override
        public void render() {
            TlmNative.nativeRender();
        }

        @Override
        public void pause() {
            TlmNative.nativeOnPause();
        }

        @Override
        public void resume() {
            TlmNative.nativeOnResume();
        }

        @Override
        public void touchesBegin(int id, float x, float y) {
            TlmNative.nativeTouchesBegin(id, x, y);
        }

        @Override
        public void touchesEnd(int id, float x, float y) {
            TlmNative.nativeTouchesEnd(id, x, y);
        }

        @Override
        public void touchesMove(int[] ids, float[] xs, float[] ys) {
            TlmNative.nativeTouchesMove(ids, xs, ys);
        }

        @Override
        public void touchesCancel(int[] ids, float[] xs, float[] ys) {
            TlmNative.nativeTouchesCancel(ids, xs, ys);
        }

        @Override
        public boolean keyDown(int keyCode) {
            return TlmNative.nativeKeyDown(keyCode);
        }
    };
}
