package com.tlm.game;

import java.io.ByteArrayInputStream;
import java.io.File;
import java.io.IOException;
import java.io.InputStream;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.Collections;
import java.util.List;
import java.util.Map;
import java.util.TreeMap;

/**
 * The classes the Android app's adapters stand on, on this JVM without the native library: the
 * renderer's start and reload of the game, the touch routing, the video session's single end
 * and the copy of the resources out of the package. The first argument is a scratch folder,
 * emptied first.
 * Exits with status 1 on the first failed check.
 */
public final class TlmAppLogicTest {
    private static int checks;

    private TlmAppLogicTest() {}

    private static void expectEqual(Object actual, Object expected, String what) {
        ++checks;
        if (!expected.equals(actual)) {
            System.err.println("TlmAppLogicTest: FAILED: " + what + ": expected <" + expected
                    + "> but was <" + actual + ">");
            System.exit(1);
        }
    }

    private static List<String> lines(String... lines) {
        return Arrays.asList(lines);
    }

    /** A game that writes down every call, one line each. */
    static final class RecordingGame implements TlmGame {
        final List<String> calls = new ArrayList<>();

        List<String> take() {
            List<String> taken = new ArrayList<>(calls);
            calls.clear();
            return taken;
        }

        @Override
        public void setEnvironment(String resourceRoot, String dataDirectory, String language) {
            calls.add("setEnvironment " + resourceRoot + " " + dataDirectory + " " + language);
        }

        @Override
        public void init(int width, int height) {
            calls.add("init " + width + "x" + height);
        }

        @Override
        public void render() {
            calls.add("render");
        }

        @Override
        public void pause() {
            calls.add("pause");
        }

        @Override
        public void resume() {
            calls.add("resume");
        }

        @Override
        public void touchesBegin(int id, float x, float y) {
            calls.add("begin " + id + " " + x + "," + y);
        }

        @Override
        public void touchesEnd(int id, float x, float y) {
            calls.add("end " + id + " " + x + "," + y);
        }

        @Override
        public void touchesMove(int[] ids, float[] xs, float[] ys) {
            calls.add("move " + fingers(ids, xs, ys));
        }

        @Override
        public void touchesCancel(int[] ids, float[] xs, float[] ys) {
            calls.add("cancel " + fingers(ids, xs, ys));
        }

        @Override
        public boolean keyDown(int keyCode) {
            calls.add("key " + keyCode);
            return keyCode == TlmNative.KEYCODE_BACK;
        }

        private static String fingers(int[] ids, float[] xs, float[] ys) {
            StringBuilder out = new StringBuilder();
            for (int i = 0; i < ids.length; ++i) {
                out.append(i == 0 ? "" : " ").append(ids[i]).append('@').append(xs[i]).append(',')
                        .append(ys[i]);
            }
            return out.toString();
        }
    }

    public static void main(String[] args) throws Exception {
        if (args.length != 1) {
            System.err.println("usage: TlmAppLogicTest /path/to/scratch-folder");
            System.exit(1);
        }
        surface();
        touches();
        video();
        links();
        File scratch = new File(args[0]);
        deleteAll(scratch);
        if (!scratch.mkdirs()) {
            System.err.println("TlmAppLogicTest: cannot make " + scratch);
            System.exit(1);
        }
        resources(scratch);
        System.out.println("TlmAppLogicTest: " + checks + " checks passed");
    }

    // The first surface starts the game with its environment; a size change on the same context
    // does nothing; a new context (the old one was lost) reloads with init only.
    private static void surface() {
        RecordingGame game = new RecordingGame();
        TlmSurfaceState state = new TlmSurfaceState(game, "/res", "/data", "fr");
        state.drawFrame();
        expectEqual(game.take(), Collections.emptyList(), "no frame before the game started");
        state.surfaceCreated();
        state.surfaceChanged(0, 0);
        expectEqual(game.take(), Collections.emptyList(), "an empty surface starts nothing");
        state.surfaceChanged(1920, 1080);
        state.drawFrame();
        expectEqual(game.take(), lines("setEnvironment /res /data fr", "init 1920x1080", "render"),
                "the first surface starts the game");
        state.surfaceChanged(1080, 1920);
        expectEqual(game.take(), Collections.emptyList(), "a size change on the same context");
        state.surfaceCreated();
        state.surfaceChanged(1920, 1080);
        state.drawFrame();
        expectEqual(game.take(), lines("init 1920x1080", "render"),
                "a new context reloads the graphics, without a second environment");
    }

    private static void touches() {
        RecordingGame game = new RecordingGame();
        TlmTouchRouter router = new TlmTouchRouter(game);
        final int[] one = {7};
        final int[] two = {7, 9};
        final float[] x1 = {10f};
        final float[] y1 = {20f};
        final float[] x2 = {11f, 30f};
        final float[] y2 = {21f, 40f};
        expectEqual(router.onTouch(TlmTouchRouter.ACTION_DOWN, 0, one, x1, y1), true, "down");
        router.onTouch(TlmTouchRouter.ACTION_POINTER_DOWN, 1, two, x2, y2);
        router.onTouch(TlmTouchRouter.ACTION_MOVE, 0, two, x2, y2);
        router.onTouch(TlmTouchRouter.ACTION_POINTER_UP, 0, two, x2, y2);
        router.onTouch(TlmTouchRouter.ACTION_CANCEL, 0, new int[] {9}, new float[] {31f},
                new float[] {41f});
        expectEqual(game.take(),
                lines("begin 7 10.0,20.0", "begin 9 30.0,40.0", "move 7@11.0,21.0 9@30.0,40.0",
                        "end 7 11.0,21.0", "cancel 9@31.0,41.0"),
                "fingers down, moved, one up and the rest cancelled");
        // Hover and the like, and an index outside the event, reach nothing.
        expectEqual(router.onTouch(7, 0, one, x1, y1), false, "a hover is not taken");
        expectEqual(router.onTouch(TlmTouchRouter.ACTION_UP, 3, one, x1, y1), false,
                "an index outside the event");
        // Arrays of different lengths: only the fingers all three describe.
        router.onTouch(TlmTouchRouter.ACTION_MOVE, 0, two, x1, y2);
        expectEqual(game.take(), lines("move 7@10.0,21.0"), "the shortest array counts");
    }

    private static void video() {
        final int[] over = {0};
        TlmVideoSession session = new TlmVideoSession(() -> ++over[0]);
        session.ended();
        expectEqual(over[0], 0, "no end without a video");
        session.started();
        session.ended();
        session.ended();
        expectEqual(over[0], 1, "completion, then the screen closed: one end");
        session.started();
        session.started();
        expectEqual(over[0], 2, "a second video ends the first");
        session.ended();
        expectEqual(over[0], 3, "and then its own end");
        expectEqual(session.isPlaying(), false, "nothing plays");
    }

    private static void links() {
        String[][] cases = {
            {"https://example.org/poule", "true"},
            {"HTTP://example.org", "true"},
            {"market://details?id=com.tlm.game", "true"},
            {"amzn://apps/android?p=com.tlm.game", "true"},
            {"https://", "false"},
            {"file:///data/data/com.tlm.game/settings.plist", "false"},
            {"javascript:alert(1)", "false"},
            {"https://example.org/a b", "false"},
            {"https://example.org/\n", "false"},
        };
        for (String[] c : cases) {
            expectEqual(String.valueOf(TlmLinks.isOpenable(c[0])), c[1], "link " + c[0]);
        }
        StringBuilder longLink = new StringBuilder("https://");
        while (longLink.length() <= TlmLinks.MAX_LENGTH) {
            longLink.append('a');
        }
        expectEqual(TlmLinks.isOpenable(longLink.toString()), false, "a link too long");
        expectEqual(TlmLinks.isOpenable(null), false, "no link");
    }

    /** A package of files held in memory, as the asset manager lists and opens them. */
    static final class MemorySource implements TlmResourceInstaller.Source {
        final Map<String, String> files = new TreeMap<>();
        int opened;
        String failOn = "";

        @Override
        public String[] list(String path) {
            String prefix = path.isEmpty() ? "" : path + "/";
            List<String> names = new ArrayList<>();
            for (String file : files.keySet()) {
                if (file.startsWith(prefix)) {
                    String rest = file.substring(prefix.length());
                    String name = rest.contains("/") ? rest.substring(0, rest.indexOf('/')) : rest;
                    if (!names.contains(name)) {
                        names.add(name);
                    }
                }
            }
            if (files.containsKey(path)) {
                return new String[0];
            }
            return names.toArray(new String[0]);
        }

        @Override
        public InputStream open(String path) throws IOException {
            if (path.equals(failOn)) {
                throw new IOException("damaged package entry " + path);
            }
            ++opened;
            return new ByteArrayInputStream(files.get(path).getBytes(StandardCharsets.UTF_8));
        }
    }

    private static void deleteAll(File file) {
        File[] children = file.listFiles();
        if (children != null) {
            for (File child : children) {
                deleteAll(child);
            }
        }
        file.delete();
    }

    private static String read(File file) throws IOException {
        return new String(Files.readAllBytes(file.toPath()), StandardCharsets.UTF_8);
    }

    // Copied once per version, into a folder that replaces the old copy only when complete.
    private static void resources(File scratch) throws IOException {
        File root = new File(scratch, "res");
        MemorySource source = new MemorySource();
        source.files.put("res_common/tlm_w1.plist", "world one");
        source.files.put("res_gfx_s/tlm_objs.plist", "sheet");
        source.files.put("res_snd_ogg/tlm_fx_a.ogg", "tone");
        TlmResourceInstaller installer = new TlmResourceInstaller(source, root);
        expectEqual(installer.isInstalled("1.0"), false, "nothing before the first launch");
        expectEqual(installer.install("1.0"), true, "the first launch copies");
        expectEqual(read(new File(root, "res_common/tlm_w1.plist")), "world one", "a file copied");
        expectEqual(read(new File(root, "res_snd_ogg/tlm_fx_a.ogg")), "tone", "another folder");
        expectEqual(source.opened, 3, "every file opened once");
        expectEqual(installer.install("1.0"), true, "a later launch");
        expectEqual(source.opened, 3, "a later launch of the same version copies nothing");

        // A new version whose copy fails half-way keeps the old, complete copy.
        source.files.put("res_common/tlm_w1.plist", "world one, new");
        source.failOn = "res_snd_ogg/tlm_fx_a.ogg";
        expectEqual(installer.install("1.1"), false, "a failed copy");
        expectEqual(installer.isInstalled("1.0"), true, "the old copy stays");
        expectEqual(read(new File(root, "res_common/tlm_w1.plist")), "world one", "untouched");
        expectEqual(new File(scratch, "res.new").exists(), false, "no half copy is left");

        source.failOn = "";
        expectEqual(installer.install("1.1"), true, "the next launch copies the new version");
        expectEqual(read(new File(root, "res_common/tlm_w1.plist")), "world one, new",
                "the new version's file");
        expectEqual(installer.isInstalled("1.1"), true, "stamped with the new version");
    }
}
