// tlm-placeholders: builds the game's resource root from assets/manifest.json, with placeholder
// art, fonts and sounds wherever assets/ holds no real file yet.
//
//   tlm-placeholders --manifest FILE --assets DIR --out ROOT [--jobs N]

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tools/placeholders/ResourceBuilder.h"

// Reads the options, runs the build and reports the counts. The exit status is 0 on success, 1
// when the build fails and 2 when the command line is wrong. A repeated option overrides its
// earlier value.
int main(int argc, char** argv) {
    restools::BuildOptions options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // An option that comes last has no value to take. It then matches no branch and ends in
        // the usage message, instead of reading beyond the arguments.
        const bool hasValue = i + 1 < argc;
        if (arg == "--manifest" && hasValue) {
            options.manifestPath = argv[++i];
        } else if (arg == "--assets" && hasValue) {
            options.assetsDir = argv[++i];
        } else if (arg == "--out" && hasValue) {
            options.outDir = argv[++i];
        } else if (arg == "--jobs" && hasValue) {
            // atoi gives 0 for text that is not a number, which selects the automatic thread
            // count.
            options.threads = std::atoi(argv[++i]);
        } else {
            std::fprintf(stderr,
                         "tlm-placeholders: unknown or incomplete option %s\n"
                         "usage: tlm-placeholders --manifest FILE --assets DIR --out ROOT "
                         "[--jobs N]\n",
                         arg.c_str());
            return 2;
        }
    }
    // Also catches an option given with an empty string as its value.
    if (options.manifestPath.empty() || options.assetsDir.empty() || options.outDir.empty()) {
        std::fprintf(stderr, "tlm-placeholders: --manifest, --assets and --out are required\n");
        return 2;
    }
    // The steady clock never runs backwards, so a change of the system time cannot distort the
    // reported duration.
    const auto start = std::chrono::steady_clock::now();
    restools::BuildSummary s;
    std::string error;
    if (!restools::ResourceBuilder::build(options, s, error)) {
        std::fprintf(stderr, "tlm-placeholders: %s\n", error.c_str());
        return 1;
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf(
        "tlm-placeholders: %s: %zu sheets (%zu frames), %zu pictures, %zu fonts, %zu emitters, "
        "%zu effects, %zu music tracks, %zu lists; %zu art files, %zu files copied; %.1f s\n",
        options.outDir.c_str(), s.sheets, s.frames, s.pictures, s.fonts, s.emitters, s.effects,
        s.music, s.lists, s.artFiles, s.copiedFiles, seconds);
    return 0;
}
