// tlm-sheetpack: packs a folder of PNG frames into a sprite sheet (.plist + .pvr.ccz) at the
// game's three content scales. The frames are drawn at the largest scale; the smaller sheets
// get them reduced.
//
//   tlm-sheetpack --frames DIR --name NAME --out ROOT [--source-scale 4] [--padding 2]
//                 [--no-rotate] [--no-trim] [--format 2|3]
//
// writes ROOT/res_gfx_l/NAME.plist and NAME.pvr.ccz, and the same in res_gfx_m and res_gfx_s.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/common/FileIo.h"
#include "tools/common/PngFile.h"
#include "tools/common/PvrCczWriter.h"
#include "tools/sheetpack/SheetPacker.h"
#include "tools/sheetpack/SheetPlistWriter.h"

namespace {

// The three strings start empty on purpose of the check in main: one that is still empty after
// parsing counts as missing, so an explicitly empty argument is refused as well.
struct Options {
    std::string framesDir;
    std::string name;
    std::string outDir;
    int sourceScale = 4;
    int format = 2;
    restools::SheetPackOptions pack;
};

// Returns 2 so that a caller can end with `return usage(...)`. Failures during the work itself,
// such as an unreadable frame, end with 1 instead.
int usage(const char* message) {
    std::fprintf(stderr,
                 "tlm-sheetpack: %s\n"
                 "usage: tlm-sheetpack --frames DIR --name NAME --out ROOT [--source-scale 4] "
                 "[--padding 2] [--no-rotate] [--no-trim] [--format 2|3]\n",
                 message);
    return 2;
}

// Accepts a whole decimal number from 0 to 65536 and leaves `out` as it was otherwise. `end ==
// text` catches text without digits and `*end` catches a tail, so "4x" stops at the x and is
// refused. A number too big for long is clamped by strtol and then fails the range test.
bool parseInt(const char* text, int& out) {
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || v < 0 || v > 65536) {
        return false;
    }
    out = static_cast<int>(v);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // An option that needs a value but stands last matches none of its branches and ends up in
        // the final else, which is why that message says "unknown or incomplete".
        const bool hasValue = i + 1 < argc;
        if (arg == "--frames" && hasValue) {
            o.framesDir = argv[++i];
        } else if (arg == "--name" && hasValue) {
            o.name = argv[++i];
        } else if (arg == "--out" && hasValue) {
            o.outDir = argv[++i];
        } else if (arg == "--source-scale" && hasValue) {
            // parseInt lets 0 through, which suits a padding but not a scale, hence the extra
            // bound.
            if (!parseInt(argv[++i], o.sourceScale) || o.sourceScale < 1) {
                return usage("--source-scale takes a whole number of at least 1");
            }
        } else if (arg == "--padding" && hasValue) {
            if (!parseInt(argv[++i], o.pack.padding)) {
                return usage("--padding takes a whole number");
            }
        } else if (arg == "--format" && hasValue) {
            if (!parseInt(argv[++i], o.format) || (o.format != 2 && o.format != 3)) {
                return usage("--format is 2 or 3");
            }
        } else if (arg == "--no-rotate") {
            o.pack.allowRotation = false;
        } else if (arg == "--no-trim") {
            o.pack.trim = false;
        } else {
            return usage(("unknown or incomplete option " + arg).c_str());
        }
    }
    if (o.framesDir.empty() || o.name.empty() || o.outDir.empty()) {
        return usage("--frames, --name and --out are required");
    }

    std::vector<std::string> files;
    std::error_code ec;
    // Subfolders are not entered, and the extension must be exactly ".png" in lower case. If the
    // folder cannot be opened, the loop has nothing to visit and `ec` holds the reason, so it is
    // tested before the empty list is.
    for (const auto& entry : std::filesystem::directory_iterator(o.framesDir, ec)) {
        if (entry.is_regular_file() && entry.path().extension() == ".png") {
            files.push_back(entry.path().string());
        }
    }
    if (ec) {
        std::fprintf(stderr, "tlm-sheetpack: %s: %s\n", o.framesDir.c_str(), ec.message().c_str());
        return 1;
    }
    if (files.empty()) {
        std::fprintf(stderr, "tlm-sheetpack: no .png frames in %s\n", o.framesDir.c_str());
        return 1;
    }
    // Directory iteration has no defined order. Sorting hands the packer the same sequence on each
    // run.
    std::sort(files.begin(), files.end());

    std::vector<restools::SheetInputFrame> source;
    for (const std::string& file : files) {
        restools::SheetInputFrame frame;
        // The frame is named by its file name with the extension but without the folder, for
        // example "door.png".
        frame.name = std::filesystem::path(file).filename().string();
        std::string error;
        if (!restools::PngFile::read(file, frame.picture, error)) {
            std::fprintf(stderr, "tlm-sheetpack: %s\n", error.c_str());
            return 1;
        }
        source.push_back(std::move(frame));
    }

    const struct {
        const char* dir;
        int scale;
    } kScales[] = {{"res_gfx_s", 1}, {"res_gfx_m", 2}, {"res_gfx_l", 4}};
    for (const auto& target : kScales) {
        // Reduction works by whole factors. Source scale 4 gives all three sheets with factors 4,
        // 2 and 1; scale 2 skips res_gfx_l; scale 3 leaves only res_gfx_s, because 3 is not a
        // multiple of 2. A skipped scale is not a failure, and scale 1 always passes.
        if (target.scale > o.sourceScale || o.sourceScale % target.scale != 0) {
            std::fprintf(stderr, "tlm-sheetpack: skipping %s (frames are at scale %d)\n",
                         target.dir, o.sourceScale);
            continue;
        }
        std::vector<restools::SheetInputFrame> frames;
        for (const restools::SheetInputFrame& f : source) {
            // Each size is reduced from the source frames and not from the next larger sheet, so
            // rounding does not add up from one scale to the next.
            frames.push_back({f.name, f.picture.downscaled(o.sourceScale / target.scale)});
        }
        restools::PackedSheet sheet;
        std::string error;
        // Each scale is packed on its own with the same options. The padding is therefore not
        // scaled along with the frames.
        if (!restools::SheetPacker::pack(frames, o.pack, sheet, error)) {
            std::fprintf(stderr, "tlm-sheetpack: %s/%s: %s\n", target.dir, o.name.c_str(),
                         error.c_str());
            return 1;
        }
        const std::string base = o.outDir + "/" + target.dir + "/" + o.name;
        // The bare file name goes into the plist, without a folder, because both files are written
        // side by side.
        const std::string textureFile = o.name + ".pvr.ccz";
        std::vector<uint8_t> texture;
        // The chain stops at the first step that fails and leaves its message in `error`. The
        // plist comes last, so it is not written when its texture could not be. Sheets of scales
        // finished earlier stay on disk.
        if (!restools::PvrCczWriter::encode(sheet.texture, texture, error) ||
            !restools::FileIo::writeBytes(base + ".pvr.ccz", texture, error) ||
            !restools::FileIo::writeText(
                base + ".plist", restools::SheetPlistWriter::toXml(sheet, textureFile, o.format),
                error)) {
            std::fprintf(stderr, "tlm-sheetpack: %s\n", error.c_str());
            return 1;
        }
        std::printf("%s: %zu frames on %dx%d\n", (base + ".plist").c_str(), sheet.frames.size(),
                    sheet.texture.getWidth(), sheet.texture.getHeight());
    }
    return 0;
}
