package com.tlm.game;

import android.app.Activity;
import android.net.Uri;
import android.os.Bundle;
import android.widget.VideoView;

import java.io.File;

/**
 * The video plug-in's screen: plays the file the game named, full screen. Its end, an error, the
 * back key or the screen going away all end the session, which tells the game once
 * (TlmVideoPlugin.onOver).
 */
public class TlmVideoActivity extends Activity {
    static final String EXTRA_PATH = "com.tlm.game.video.path";
    static final TlmVideoSession SESSION = new TlmVideoSession(TlmVideoPlugin::onOver);

    @Override
    protected void onCreate(Bundle savedInstanceState) {
        super.onCreate(savedInstanceState);
        String path = getIntent().getStringExtra(EXTRA_PATH);
        if (path == null || !new File(path).isFile()) {
            SESSION.ended();
            finish();
            return;
        }
        VideoView video = new VideoView(this);
        setContentView(video);
        video.setOnCompletionListener(player -> {
            SESSION.ended();
            finish();
        });
        video.setOnErrorListener((player, what, extra) -> {
            SESSION.ended();
            finish();
            return true;
        });
        video.setVideoURI(Uri.fromFile(new File(path)));
        video.start();
    }

    @Override
    public void onBackPressed() {
        SESSION.ended();
        finish();
    }

    @Override
    protected void onDestroy() {
        SESSION.ended();
        super.onDestroy();
    }
}
