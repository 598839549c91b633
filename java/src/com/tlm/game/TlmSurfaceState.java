package com.tlm.game;

/**
 * When the renderer starts the game and when it reloads the graphics. A GL surface view creates
 * its context on the first surface and again whenever the platform dropped it (the app in the
 * background on many devices): the first surface of a new context calls init with its size (the
 * very first also hands the game its environment), a size change on the same context does not.
 * Frames go to the game only once it was started.
 */
public final class TlmSurfaceState {
    private final TlmGame game;
    private final String resourceRoot;
    private final String dataDirectory;
    private final String languageCode;
    private boolean environmentSet;
    private boolean newContext;
    private boolean started;

    public TlmSurfaceState(TlmGame game, String resourceRoot, String dataDirectory,
            String languageCode) {
        this.game = game;
        this.resourceRoot = resourceRoot;
        this.dataDirectory = dataDirectory;
        this.languageCode = languageCode;
    }

    /** GLSurfaceView.Renderer.onSurfaceCreated: a new GL context. */
    public void surfaceCreated() {
        newContext = true;
    }

    /** GLSurfaceView.Renderer.onSurfaceChanged. */
    public void surfaceChanged(int width, int height) {
        if (!newContext || width <= 0 || height <= 0) {
            return;
        }
        newContext = false;
        if (!environmentSet) {
            environmentSet = true;
            game.setEnvironment(resourceRoot, dataDirectory, languageCode);
        }
        game.init(width, height);
        started = true;
    }

    /** GLSurfaceView.Renderer.onDrawFrame. */
    public void drawFrame() {
        if (started) {
            game.render();
        }
    }

    public boolean isStarted() {
        return started;
    }
}
