package com.tlm.game;

import java.util.Arrays;
import java.util.Collections;
import java.util.List;

/**
 * Loads the game's entry points into this virtual machine (the first argument: the test's
 * library, libtlm.so's objects with the test's own entry point) and checks both
 * directions of the bridge: native calls reach the Java bridge class with their exact names,
 * signatures and texts, and Java callbacks reach the native services once the game's thread
 * runs a frame. Exits with status 1 on the first failed check.
 */
public final class TlmBridgeTest {
    private static int checks;

    private TlmBridgeTest() {}

    private static void fail(String message) {
        System.err.println("TlmBridgeTest: FAILED: " + message);
        System.exit(1);
    }

    private static void expect(boolean condition, String message) {
        ++checks;
        if (!condition) {
            fail(message);
        }
    }

    private static void expectEqual(Object actual, Object expected, String what) {
        ++checks;
        if (!expected.equals(actual)) {
            fail(what + ": expected <" + expected + "> but was <" + actual + ">");
        }
    }

    private static String self(String what, String argument) {
        String answer = TlmSelfTest.nativeRunBridgeSelfCall(what, argument);
        if (answer.startsWith("unknown operation")) {
            fail(answer);
        }
        return answer;
    }

    private static List<String> lines(String... lines) {
        return Arrays.asList(lines);
    }

    private static void onOtherThread(Runnable work) throws InterruptedException {
        Thread thread = new Thread(work, "service-callback");
        thread.start();
        thread.join();
    }

    public static void main(String[] args) throws Exception {
        if (args.length != 2) {
            fail("usage: TlmBridgeTest /path/to/libtlm-selftest.so /path/to/resource-root");
        }
        final String library = args[0];
        System.load(library);
        RecordingHost host = new RecordingHost();
        TlmBridge.setHost(host);

        nativeToJava(host, library);
        javaToNative(host, library);
        startUp(host, args[1]);
        System.out.println("TlmBridgeTest: " + checks + " checks passed");
    }

    private static void nativeToJava(RecordingHost host, String library) throws Exception {
        // Characters outside the basic plane, accents and an ampersand survive both ways.
        String url = "https://example.org/poule?nom=caf\u00e9&\uD834\uDD1E=1";
        self("openUrl", url);
        expectEqual(host.take(), lines("openURL " + url), "openURL with the link");

        self("openUrlFromNativeThread", "https://example.org/thread");
        List<String> threadNames = host.threads.isEmpty() ? Collections.emptyList()
                                                          : lines(host.threads.get(0));
        expectEqual(host.take(), lines("openURL https://example.org/thread"),
                "openURL from a thread the VM had not seen");
        expect(!threadNames.isEmpty() && !threadNames.get(0).equals("main"),
                "the native thread was attached, not the main thread reused");

        self("openRateTheAppPage", "https://play.google.com/store/apps/details?id=com.tlm.game");
        expectEqual(host.take(),
                lines("openRateTheAppPage https://play.google.com/store/apps/details?id=com.tlm.game"),
                "openRateTheAppPage");

        host.networkAvailable = true;
        expectEqual(self("isInternetAvailable", ""), "true", "network query, connected");
        host.networkAvailable = false;
        expectEqual(self("isInternetAvailable", ""), "false", "network query, offline");
        expectEqual(host.take(), lines("internetIsNetworkAvailable", "internetIsNetworkAvailable"),
                "internetIsNetworkAvailable asked each time");

        self("takeOff", "e02a0ea3-c432-4ec2-98ad-a25161829791");
        expectEqual(host.take(), lines("tfTakeOff e02a0ea3-c432-4ec2-98ad-a25161829791"),
                "tfTakeOff with the team token");

        self("activateApp", "504085672879515");
        expectEqual(host.take(), lines("facebookActivateApp 504085672879515 1.0"),
                "facebookActivateApp with id and version");

        // The settings are not loaded here, so the launch count reads 0: a first launch.
        self("startTracker", "93979 623dd506e6b1c6bdbdb65148e62dd800");
        expectEqual(host.take(),
                lines("matStartTrackerWithMATAdvertiserId 93979 623dd506e6b1c6bdbdb65148e62dd800",
                        "matTrackInstall"),
                "install tracking start then install");

        self("logEvent", "Level_Won");
        expectEqual(host.take(),
                lines("analyticsLogEventWithParameters Level_Won level=w1_l03 name=Level_Won"),
                "analytics event with parameters as two string arrays");

        self("analyticsSetUp", "");
        expectEqual(host.take(),
                lines("analyticsSetDebugLog false", "analyticsSetSessionContinueSeconds 143",
                        "analyticsSetSecureTransport true"),
                "boolean and int arguments");

        host.achievementsShown = true;
        expectEqual(self("achievementsShow", ""), "true", "boolean result read back");
        host.take();

        // A host that throws: the native side clears the exception and goes on.
        TlmBridge.setHost(new TlmNullHost() {
            @Override
            public void openURL(String link) {
                throw new IllegalStateException("no browser");
            }

            @Override
            public boolean internetIsNetworkAvailable() {
                throw new IllegalStateException("no network service");
            }
        });
        self("openUrl", "https://example.org/throws");
        expectEqual(self("isInternetAvailable", ""), "false", "a throwing query answers false");
        TlmBridge.setHost(host);
        self("openUrl", "https://example.org/after");
        expectEqual(host.take(), lines("openURL https://example.org/after"),
                "calls work again after an exception");

        // No host at all behaves as the null host.
        TlmBridge.setHost(null);
        expectEqual(self("isInternetAvailable", ""), "false", "null host answers false");
        TlmBridge.setHost(host);
    }

    private static void javaToNative(RecordingHost host, String library) throws Exception {
        self("record", "");

        onOtherThread(() -> TlmGooglePlayActivity.sgUnlockAchievement("tolmo.ach.0003"));
        expectEqual(self("log", ""), "", "nothing reaches the service before a frame");
        TlmNative.nativeRender();
        expectEqual(self("log", ""), "achievement tolmo.ach.0003\n",
                "sgUnlockAchievement after a frame");

        onOtherThread(() -> {
            TlmAmazonActivity.sgReportSuccessfulConnectionToThirdParty(2);
            TlmGooglePlayActivity.sgReportSuccessfulConnectionToThirdParty(1);
            TlmAmazonActivity.sgUnlockAchievement("tolmo.ach.\u00e9");
        });
        TlmNative.nativeRender();
        expectEqual(self("log", ""), "connected 2\nconnected 1\nachievement tolmo.ach.\u00e9\n",
                "callbacks of both activity classes, in order");

        // Video: the library path stands in for a video file (any existing absolute path).
        self("playVideo", library);
        expectEqual(host.take(), lines("playVideo " + library), "playVideo with the full path");
        expectEqual(self("videoState", ""), "playing=true animating=false",
                "the game stops while the video plays");
        TlmNative.nativeRender();
        expectEqual(self("videoState", ""), "playing=true animating=false",
                "frames do not end the video");
        onOtherThread(TlmVideoPlugin::onOver);
        expectEqual(self("videoState", ""), "playing=true animating=false",
                "onOver waits for the game's thread");
        TlmNative.nativeRender();
        expectEqual(self("videoState", ""), "playing=false animating=true",
                "onOver ends the video after a frame");
        expectEqual(self("log", ""), "videoEnded\n", "the video delegate is told");

        // The default host plays no video: it reports the end at once, so the game goes on.
        TlmBridge.setHost(null);
        self("playVideo", library);
        TlmNative.nativeRender();
        expectEqual(self("videoState", ""), "playing=false animating=true",
                "the null host's video is over after a frame");
        expectEqual(self("log", ""), "videoEnded\n", "the null host's video end is told");
        TlmBridge.setHost(host);

        // Input: touches in surface pixels and the back key, delivered at the next frame.
        TlmNative.nativeTouchesBegin(1, 100f, 50f);
        TlmNative.nativeTouchesBegin(2, 200f, 60f);
        expectEqual(self("activeTouches", ""), "0", "touches wait for the frame");
        TlmNative.nativeRender();
        expectEqual(self("activeTouches", ""), "2", "two fingers down");
        TlmNative.nativeTouchesMove(new int[] {1, 2}, new float[] {110f, 210f},
                new float[] {55f, 65f});
        // Arrays of different lengths: only the fingers all three describe count.
        TlmNative.nativeTouchesCancel(new int[] {2, 1, 7}, new float[] {210f}, new float[] {65f});
        TlmNative.nativeRender();
        expectEqual(self("activeTouches", ""), "1", "the cancelled finger is gone");
        TlmNative.nativeTouchesEnd(1, 110f, 55f);
        TlmNative.nativeRender();
        expectEqual(self("activeTouches", ""), "0", "the last finger went up");

        expect(TlmNative.nativeKeyDown(TlmNative.KEYCODE_BACK), "the game takes the back key");
        expect(!TlmNative.nativeKeyDown(82), "other keys are left to the activity");
        TlmNative.nativeRender();
        expectEqual(self("log", ""), "back\n", "the back key reaches its delegate");

        TlmNative.nativeOnPause();
        TlmNative.nativeOnResume();
        TlmNative.nativeRender();
        expectEqual(host.take(), Collections.emptyList(), "no stray outside calls");
    }

    // The first renderer initialisation starts the game, whose start-up calls the outside
    // services in a fixed order with the configured identifiers; a later one runs no game code.
    private static void startUp(RecordingHost host, String resourceRoot) throws Exception {
        java.nio.file.Path data = java.nio.file.Files.createTempDirectory("tlm-jvm-test");
        TlmNative.nativeSetEnvironment(resourceRoot, data.toString(), "fr");
        host.take();
        TlmNative.nativeInit(960, 640);
        expectEqual(host.take(),
                lines("adStartSession", "adSetAppId b691bd03962fbe49b81335a1",
                        "adSetAppSignature 1feeeda50bfaed7d359c25e83ef381ab7699985b",
                        "analyticsSetDebugLog false", "analyticsSetAppVersion 1.0",
                        "analyticsSetSessionContinueSeconds 143",
                        "analyticsSetSecureTransport true",
                        "analyticsStartSession 7148DAK5L17ACAJBN2AE",
                        "matStartTrackerWithMATAdvertiserId 93979 623dd506e6b1c6bdbdb65148e62dd800",
                        "matTrackInstall", "tfTakeOff e02a0ea3-c432-4ec2-98ad-a25161829791"),
                "start-up calls, in order, on the first launch");

        for (int frame = 0; frame < 120; ++frame) {
            TlmNative.nativeRender();
        }
        TlmNative.nativeInit(960, 640);
        TlmNative.nativeRender();
        expectEqual(host.take(), Collections.emptyList(), "a new surface runs no game code");

        TlmNative.nativeOnPause();
        TlmNative.nativeOnResume();
        expectEqual(host.take(), lines("facebookActivateApp 504085672879515 1.0"),
                "coming back reports the activation to the social network");
        expect(java.nio.file.Files.exists(data.resolve("settings.plist")),
                "pausing saved the settings in the data directory");

        // Ending the engine (the back key on the splash or the home page) ends the game: in the
        // next frame the host is told to finish the activity.
        self("endGame", "");
        expectEqual(host.take(), Collections.emptyList(), "the end waits for the frame");
        TlmNative.nativeRender();
        expectEqual(host.take(), lines("finish"), "the end of the game finishes the activity");
        TlmNative.nativeRender();
        expectEqual(host.take(), Collections.emptyList(), "finish is asked once");
    }
}
