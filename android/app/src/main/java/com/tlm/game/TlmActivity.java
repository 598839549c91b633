package com.tlm.game;

import android.app.Activity;
import android.content.pm.PackageManager;
import android.opengl.GLSurfaceView;
import android.os.Bundle;
import android.view.KeyEvent;
import android.view.MotionEvent;
import android.view.View;

import java.io.File;
import java.io.IOException;
import java.io.InputStream;
import java.util.Locale;

import javax.microedition.khronos.egl.EGLConfig;
import javax.microedition.khronos.opengles.GL10;

/**
 * The activity that hosts the game: it copies the resources out of the package once
 * (TlmResourceInstaller), loads libtlm.so, installs its host for the bridge and shows a GL
 * surface whose renderer drives the game (TlmSurfaceState). Touches, the back key, pause and
 * resume are handed to the renderer's thread, the game's main thread. Only the adapter code
 * lives here; what it decides is in the plain classes under java/src, tested on the JVM.
 */
public abstract class TlmActivity extends Activity {
    private GLSurfaceView view;
    private TlmTouchRouter touches;

    @Override
    protected void onCreate(Bundle savedInstanceState) {
        super.onCreate(savedInstanceState);
        final File resources = new File(getFilesDir(), "res");
        final String version = versionName();
        // The first launch of a version copies for a few seconds: off the main thread.
        new Thread(() -> {
            boolean ready = new TlmResourceInstaller(new AssetSource(), resources).install(version);
            runOnUiThread(() -> start(ready ? resources : null));
        }, "tlm-resources").start();
    }

    private void start(File resources) {
        if (isFinishing()) {
            return;
        }
        System.loadLibrary("tlm");
        TlmBridge.setHost(new TlmAndroidHost(this));
        final TlmSurfaceState state = new TlmSurfaceState(TlmGame.NATIVE,
                resources != null ? resources.getAbsolutePath() : "",
                getFilesDir().getAbsolutePath(), Locale.getDefault().getLanguage());
        touches = new TlmTouchRouter(TlmGame.NATIVE);
        view = new GLSurfaceView(this);
        view.setEGLContextClientVersion(2);
        view.setPreserveEGLContextOnPause(true);
        view.setRenderer(new GLSurfaceView.Renderer() {
            @Override
            public void onSurfaceCreated(GL10 gl, EGLConfig config) {
                state.surfaceCreated();
            }

            @Override
            public void onSurfaceChanged(GL10 gl, int width, int height) {
                state.surfaceChanged(width, height);
            }

            @Override
            public void onDrawFrame(GL10 gl) {
                state.drawFrame();
            }
        });
        view.setOnTouchListener(this::onGameTouch);
        view.setKeepScreenOn(true);
        setContentView(view);
        view.setSystemUiVisibility(View.SYSTEM_UI_FLAG_FULLSCREEN
                | View.SYSTEM_UI_FLAG_HIDE_NAVIGATION | View.SYSTEM_UI_FLAG_IMMERSIVE_STICKY);
    }

    // The event's values are copied here, on the main thread: the event is recycled after.
    private boolean onGameTouch(View v, MotionEvent event) {
        final int count = event.getPointerCount();
        final int[] ids = new int[count];
        final float[] xs = new float[count];
        final float[] ys = new float[count];
        for (int i = 0; i < count; ++i) {
            ids[i] = event.getPointerId(i);
            xs[i] = event.getX(i);
            ys[i] = event.getY(i);
        }
        final int action = event.getActionMasked();
        final int index = event.getActionIndex();
        view.queueEvent(() -> touches.onTouch(action, index, ids, xs, ys));
        return true;
    }

    @Override
    public boolean onKeyDown(int keyCode, KeyEvent event) {
        if (keyCode == KeyEvent.KEYCODE_BACK && view != null) {
            // The game takes the back key; when it is over it asks the host to finish.
            view.queueEvent(() -> TlmGame.NATIVE.keyDown(TlmNative.KEYCODE_BACK));
            return true;
        }
        return super.onKeyDown(keyCode, event);
    }

    @Override
    protected void onPause() {
        if (view != null) {
            // Queued before the renderer's thread stops: the game saves and goes silent first.
            view.queueEvent(TlmGame.NATIVE::pause);
            view.onPause();
        }
        super.onPause();
    }

    @Override
    protected void onResume() {
        super.onResume();
        if (view != null) {
            view.onResume();
            view.queueEvent(TlmGame.NATIVE::resume);
        }
    }

    /** Work for the game's thread (the host's callbacks that must reach the game there). */
    void runOnGameThread(Runnable work) {
        if (view != null) {
            view.queueEvent(work);
        }
    }

    private String versionName() {
        try {
            return getPackageManager().getPackageInfo(getPackageName(), 0).versionName;
        } catch (PackageManager.NameNotFoundException e) {
            return "";
        }
    }

    /** The package's assets as the installer reads them. */
    private final class AssetSource implements TlmResourceInstaller.Source {
        @Override
        public String[] list(String path) throws IOException {
            String[] names = getAssets().list(path);
            return names != null ? names : new String[0];
        }

        @Override
        public InputStream open(String path) throws IOException {
            return getAssets().open(path);
        }
    }
}
