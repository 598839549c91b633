package com.tlm.game;

import android.content.ActivityNotFoundException;
import android.content.Context;
import android.content.Intent;
import android.net.ConnectivityManager;
import android.net.NetworkInfo;
import android.net.Uri;
import android.util.Log;

/**
 * The services the bridge calls, on Android. Links and the store page open in other apps, the
 * video plays in TlmVideoActivity, the network check asks the connectivity service, and finish
 * closes the activity. The outside SDKs (achievements, analytics, advertising, install tracking,
 * the social network, beta testing) are not part of this build: their calls are logged at debug
 * level and the queries answer false, as the null host does.
 */
final class TlmAndroidHost extends TlmNullHost {
    private static final String TAG = "tlm";
    private final TlmActivity activity;

    TlmAndroidHost(TlmActivity activity) {
        this.activity = activity;
    }

    @Override
    public void finish() {
        activity.runOnUiThread(activity::finish);
    }

    @Override
    public void openURL(String url) {
        open(url);
    }

    @Override
    public void openRateTheAppPage(String url) {
        open(url);
    }

    private void open(final String url) {
        if (!TlmLinks.isOpenable(url)) {
            Log.w(TAG, "link refused: " + url);
            return;
        }
        activity.runOnUiThread(() -> {
            try {
                activity.startActivity(new Intent(Intent.ACTION_VIEW, Uri.parse(url)));
            } catch (ActivityNotFoundException e) {
                Log.w(TAG, "no app opens " + url);
            }
        });
    }

    @Override
    public void playVideo(final String fullPath) {
        TlmVideoActivity.SESSION.started();
        activity.runOnUiThread(() -> {
            Intent intent = new Intent(activity, TlmVideoActivity.class);
            intent.putExtra(TlmVideoActivity.EXTRA_PATH, fullPath);
            try {
                activity.startActivity(intent);
            } catch (ActivityNotFoundException e) {
                TlmVideoActivity.SESSION.ended();
            }
        });
    }

    @Override
    @SuppressWarnings("deprecation")
    public boolean internetIsNetworkAvailable() {
        ConnectivityManager connectivity =
                (ConnectivityManager) activity.getSystemService(Context.CONNECTIVITY_SERVICE);
        if (connectivity == null) {
            return false;
        }
        NetworkInfo network = connectivity.getActiveNetworkInfo();
        return network != null && network.isConnected();
    }

    @Override
    public void sgGooglePlayGamesServicesUnlockAchievement(String achievementId) {
        Log.d(TAG, "achievements service not in this build: " + achievementId);
    }

    @Override
    public void analyticsLogEvent(String name) {
        Log.d(TAG, "analytics not in this build: " + name);
    }
}
