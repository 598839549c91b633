package com.tlm.game;

import java.io.File;
import java.io.FileOutputStream;
import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;

/**
 * Copies the game's resources out of the application package into a folder of plain files,
 * once per installed version. The engine reads resources as files (full paths for the fonts
 * FreeType opens, the property lists and the level files, and the full path of the intro video
 * handed to the platform's player), so they are copied out instead of read through the asset
 * manager. The copy goes into a fresh folder that replaces the old one only when complete, and a
 * stamp names the version it holds: a launch killed half-way copies again at the next launch.
 */
public final class TlmResourceInstaller {
    /** What the package holds; on Android the asset manager. */
    public interface Source {
        /** The entries of a folder ("" for the top), or an empty array for a file. */
        String[] list(String path) throws IOException;

        InputStream open(String path) throws IOException;
    }

    public static final String STAMP = ".tlm-version";

    private final Source source;
    private final File target;

    /** {@code target}: the resource root the game will read (its parent must be writable). */
    public TlmResourceInstaller(Source source, File target) {
        this.source = source;
        this.target = target;
    }

    /** True when {@code target} holds a complete copy of {@code version}. */
    public boolean isInstalled(String version) {
        File stamp = new File(target, STAMP);
        if (!stamp.isFile()) {
            return false;
        }
        try {
            return new String(Files.readAllBytes(stamp.toPath()), StandardCharsets.UTF_8)
                    .equals(version);
        } catch (IOException e) {
            return false;
        }
    }

    /**
     * Makes {@code target} a complete copy of the package's resources of {@code version}; does
     * nothing when it is one already. False when the copy failed (the old copy, if any, stays).
     */
    public boolean install(String version) {
        if (isInstalled(version)) {
            return true;
        }
        File parent = target.getAbsoluteFile().getParentFile();
        File fresh = new File(parent, target.getName() + ".new");
        File old = new File(parent, target.getName() + ".old");
        try {
            delete(fresh);
            delete(old);
            if (!fresh.mkdirs()) {
                return false;
            }
            copyFolder("", fresh);
            writeStamp(new File(fresh, STAMP), version);
            if (target.exists() && !target.renameTo(old)) {
                return false;
            }
            if (!fresh.renameTo(target)) {
                old.renameTo(target);
                return false;
            }
            delete(old);
            return true;
        } catch (IOException e) {
            delete(fresh);
            return false;
        }
    }

    // A folder of the package is one that lists entries (the asset manager lists an empty folder
    // and a file alike; the package holds no empty folder).
    private void copyFolder(String path, File into) throws IOException {
        for (String name : source.list(path)) {
            String child = path.isEmpty() ? name : path + "/" + name;
            if (name.isEmpty() || name.equals(".") || name.equals("..") || name.contains("/")) {
                throw new IOException("bad entry name " + child);
            }
            String[] entries = source.list(child);
            File out = new File(into, name);
            if (entries.length > 0) {
                if (!out.mkdir()) {
                    throw new IOException("cannot make " + out);
                }
                copyFolder(child, out);
            } else {
                copyFile(child, out);
            }
        }
    }

    private void copyFile(String path, File out) throws IOException {
        byte[] buffer = new byte[64 * 1024];
        try (InputStream in = source.open(path);
                OutputStream os = new FileOutputStream(out)) {
            int n;
            while ((n = in.read(buffer)) > 0) {
                os.write(buffer, 0, n);
            }
        }
    }

    private static void writeStamp(File stamp, String version) throws IOException {
        try (FileOutputStream os = new FileOutputStream(stamp)) {
            os.write(version.getBytes(StandardCharsets.UTF_8));
            os.getFD().sync();
        }
    }

    private static void delete(File file) {
        File[] children = file.listFiles();
        if (children != null) {
            for (File child : children) {
                delete(child);
            }
        }
        file.delete();
    }
}
