/*
 * Turns the command line into a HostOptions in two stages. The first walks argv once: three tables
 * map simple options to members of HostOptions, and options with their own syntax have a branch
 * each. The second checks combinations after the walk, so the order in which options were given
 * does not matter to it. The first mistake ends parsing with a message, and the fields set up to
 * then keep their new values. The error string must arrive empty, because several branches read a
 * non-empty one as a more exact message already written.
 */
#include "desktop/HostOptions.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace {

// Accepts the text only if strtol consumes it to its end, so "12" passes while "", "abc" and "12x"
// fail. On failure `out` keeps its value, which lets callers pass an option field directly.
bool parseLong(const char* text, long minimum, long& out) {
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it on success, so an older error would
    // otherwise be taken for this one.
    errno = 0;
    const long value = std::strtol(text, &end, 10);
    if (errno != 0 || end == text || *end != '\0' || value < minimum) {
        return false;
    }
    out = value;
    return true;
}

// Splits at the first x: "960x640" gives "960" and "640". In "960x640x2" the second part is
// "640x2", which parseLong refuses because of the trailing text. Each side must lie between 1 and
// 16384, and `out` is written only when both do.
bool parseSize(const char* text, engine::Size& out) {
    const char* x = std::strchr(text, 'x');
    if (!x) {
        return false;
    }
    long width = 0;
    long height = 0;
    // The width is copied out because parseLong needs text that ends after the number; the height
    // already ends with the argument.
    const std::string widthText(text, x);
    if (!parseLong(widthText.c_str(), 1, width) || !parseLong(x + 1, 1, height) || width > 16384 ||
        height > 16384) {
        return false;
    }
    out = engine::Size(static_cast<float>(width), static_cast<float>(height));
    return true;
}

// Options that switch something on.
struct FlagOption {
    const char* name;
    // A pointer to member, so the table names the field and the parser applies it to the
    // HostOptions it was given. A new switch then needs only a table row and its help text.
    bool HostOptions::*field;
};
// Two rows may share a field, as --help and -h do.
constexpr FlagOption kFlagOptions[] = {{"--headless", &HostOptions::headless},
                                       {"--report", &HostOptions::report},
                                       {"--help", &HostOptions::help},
                                       {"-h", &HostOptions::help},
                                       {"--debug-draw", &HostOptions::debugDraw},
                                       {"--stop-at-end", &HostOptions::stopAtEnd},
                                       {"--verbose", &HostOptions::verbose},
                                       {"--no-draw", &HostOptions::noDraw},
                                       {"--watch", &HostOptions::watch}};

// Options whose value is kept as written.
struct TextOption {
    const char* name;
    std::string HostOptions::*field;
};
// The text is stored without a look at its content; the checks on directories and combinations
// come at the end of parseHostOptions.
const TextOption kTextOptions[] = {
    {"--level", &HostOptions::level},       {"--replay", &HostOptions::replayFile},
    {"--record", &HostOptions::recordFile}, {"--taps", &HostOptions::tapsFile},
    {"--data-dir", &HostOptions::dataDir},  {"--resources", &HostOptions::resourcesDir},
    {"--lang", &HostOptions::language}};

// Options whose value is a whole number of at least `minimum`; `need` says so when it is not.
struct NumberOption {
    const char* name;
    long HostOptions::*field;
    // Passed to parseLong as the lowest value allowed: --frames 0 is refused, so a frames field of
    // 0 means that the option was not given, while --seed 0 is valid.
    long minimum;
    const char* need;
};
constexpr NumberOption kNumberOptions[] = {
    {"--frames", &HostOptions::frames, 1, "--frames needs a positive number"},
    {"--seed", &HostOptions::seed, 0, "--seed needs a number of 0 or more"}};

// The table size is deduced from the array, so one function serves all three tables. The match is
// exact, and the pointer returned points into the table; null means that the caller should try the
// next kind of option.
template <typename Option, size_t N>
const Option* findOption(const Option (&table)[N], const std::string& arg) {
    for (const Option& option : table) {
        if (arg == option.name) {
            return &option;
        }
    }
    return nullptr;
}

// The directory exists (made if needed) and a file can be made in it: otherwise the game would
// run and lose every save. A probe file is made and removed again.
bool isWritableDirectory(const std::string& dir, std::string& why) {
    std::error_code ec;
    // The outcome of this call is not tested by itself. What decides is whether a directory is
    // there afterwards, which also covers one that existed before.
    std::filesystem::create_directories(dir, ec);
    if (!std::filesystem::is_directory(dir, ec)) {
        why = ec ? ec.message() : std::string("not a directory");
        return false;
    }
    const std::string probe = (std::filesystem::path(dir) / ".tlm-write-probe").string();
    // Really opening a file asks the file system itself, which a look at permission bits would not
    // do. Mode "w" empties a file that already has this name, and the probe is removed below.
    std::FILE* file = std::fopen(probe.c_str(), "w");
    if (file == nullptr) {
        why = std::strerror(errno);
        return false;
    }
    std::fclose(file);
    std::remove(probe.c_str());
    return true;
}

}  // namespace

// One string literal built from adjacent pieces, so the caller has nothing to free. It is not
// generated from the option tables: a new option, or another default frame size, has to be written
// here by hand as well.
const char* hostUsage() {
    return "usage: tlm [options]\n"
           "  --headless        run without a window (fixed 1/60 s frames)\n"
           "  --frames N        run N frames, then quit\n"
           "  --size WxH        frame size in pixels (default 960x640)\n"
           "  --data-dir DIR    keep settings and logs in DIR\n"
           "  --resources DIR   read the game's resources from DIR\n"
           "  --lang CODE       device language (en, fr, de, ru, ja, ...)\n"
           "  --seed N          seed of the random generator\n"
           "  --report          print a JSON report on standard output at exit\n"
           "  --screenshot FILE --at FRAME\n"
           "                    headless: write the picture after frame FRAME (from 0) as PNG;\n"
           "                    repeatable\n"
           "  --layout-at FRAME headless: the labels after frame FRAME and their layout faults in\n"
           "                    the report; repeatable\n"
           "  --debug-draw      draw the physics shapes over the game (F3 in the window)\n"
           "  --level NAME      start in the level NAME (a level of the resources or a path\n"
           "                    to an .svg or .svgz file)\n"
           "  --replay FILE     play the level with the inputs of a replay file (in the\n"
           "                    window too: stepping and slow motion apply)\n"
           "  --taps FILE       headless: touches of the whole run (run frames, window points)\n"
           "  --record FILE     window: write the inputs of the level played as a replay\n"
           "  --stop-at-end     end the run when the level is won or lost\n"
           "  --verbose         log warnings and details (headless runs log errors only)\n"
           "  --no-draw         headless: step the game without drawing it (the same game and\n"
           "                    report, faster; no screenshots)\n"
           "  --watch           with --level FILE: read the level again and restart it in\n"
           "                    place whenever it, or a sheet, picture or emitter file it\n"
           "                    uses, changes on disk\n"
           "  --help            show this text\n"
           "\n"
           "keys in the window with --level:\n"
           "  Esc         the back key          F11  full screen\n"
           "  F3          physics drawing       F4   object names and chicken states in it\n"
           "  Space       pause / resume the simulation (no pause panel)\n"
           "  . or Right  one frame while paused\n"
           "  1 2 3 4 5   speed x0.25 x0.5 x1 x2 x4\n"
           "  F5          restart the level     F6   start / stop recording a replay\n"
           "  F7          restart and play the last recording back\n"
           "  F8          run the level lab on the level with the last recording\n"
           "  F1 or H     show / hide these keys on screen\n";
}

bool parseHostOptions(int argc, const char* const* argv, HostOptions& options, std::string& error) {
    // Each --screenshot FILE is followed by its --at FRAME before the next one and the end.
    auto screenshotLacksFrame = [&] {
        if (!options.screenshots.empty() && options.screenshots.back().frame < 0) {
            error = "--screenshot " + options.screenshots.back().path + " needs --at FRAME";
            return true;
        }
        return false;
    };
    // Starts at 1 because argv[0] is the program.
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Options that take a value read the next argument.
        // Another option in the value's place is a forgotten value, not the value.
        auto value = [&](const char*& out) {
            if (i + 1 >= argc || std::strncmp(argv[i + 1], "--", 2) == 0) {
                error = arg + " needs a value" +
                        (i + 1 < argc ? std::string(", not the option ") + argv[i + 1] : "");
                return false;
            }
            out = argv[++i];
            return true;
        };
        const char* text = nullptr;
        // The tables are tried first; the named branches below handle options that fill a list or
        // need their own parser.
        if (const FlagOption* flag = findOption(kFlagOptions, arg)) {
            options.*(flag->field) = true;
        } else if (const TextOption* option = findOption(kTextOptions, arg)) {
            if (!value(text)) {
                return false;
            }
            options.*(option->field) = text;
        } else if (const NumberOption* number = findOption(kNumberOptions, arg)) {
            if (!value(text) || !parseLong(text, number->minimum, options.*(number->field))) {
                // An error already set comes from value() and says that the value is missing; an
                // empty one means that the number itself was refused.
                error = error.empty() ? number->need : error;
                return false;
            }
        } else if (arg == "--screenshot") {
            if (!value(text)) {
                return false;
            }
            // Asked before the push, while back() is still the previous picture. "--screenshot
            // a.png --screenshot b.png" therefore fails with a message naming a.png.
            if (screenshotLacksFrame()) {
                return false;
            }
            options.screenshots.push_back(HostScreenshot{text, -1});
        } else if (arg == "--at") {
            // A frame of 0 or more means that the last picture already has its --at, so a second
            // --at for the same picture is refused.
            if (options.screenshots.empty() || options.screenshots.back().frame >= 0) {
                error = "--at FRAME follows a --screenshot FILE";
                return false;
            }
            // Writes straight into the waiting entry, which stays at -1 if the number is refused.
            if (!value(text) || !parseLong(text, 0, options.screenshots.back().frame)) {
                error = error.empty() ? "--at needs a frame number of 0 or more" : error;
                return false;
            }
        } else if (arg == "--layout-at") {
            long frame = 0;
            if (!value(text) || !parseLong(text, 0, frame)) {
                error = error.empty() ? "--layout-at needs a frame number of 0 or more" : error;
                return false;
            }
            options.layoutFrames.push_back(frame);
        } else if (arg == "--size") {
            if (!value(text) || !parseSize(text, options.frameSize)) {
                error = error.empty() ? "--size needs WIDTHxHEIGHT in pixels, e.g. 960x640" : error;
                return false;
            }
        } else {
            error = "unknown option " + arg;
            return false;
        }
    }
    // The last --screenshot has no successor to trigger the check in the loop, so it is checked
    // here.
    if (screenshotLacksFrame()) {
        return false;
    }
    // Passing an error code keeps is_directory from throwing; a failed look counts as no
    // directory.
    std::error_code ec;
    if (!options.resourcesDir.empty() && !std::filesystem::is_directory(options.resourcesDir, ec)) {
        error = "--resources " + options.resourcesDir + ": no such directory";
        return false;
    }
    // This check acts on the disk: the directory is created if needed, and it remains even if a
    // later check fails. `error` first receives the bare reason, which the next line wraps in the
    // full message.
    if (!options.dataDir.empty() && !isWritableDirectory(options.dataDir, error)) {
        error = "--data-dir " + options.dataDir + " cannot be written: " + error;
        return false;
    }
    // A replay needs something that enters a level: either --level or the touches of --taps.
    if (!options.replayFile.empty() && options.level.empty() && options.tapsFile.empty()) {
        error = "--replay FILE plays a --level NAME (or the level --taps enter)";
        return false;
    }
    if (options.watch && options.level.empty()) {
        error = "--watch watches the file of a --level NAME";
        return false;
    }
    if (!options.tapsFile.empty() && !options.headless) {
        error = "--taps FILE is for --headless runs";
        return false;
    }
    if (!options.recordFile.empty() && options.headless) {
        error = "--record FILE records the window's inputs (not with --headless)";
        return false;
    }
    // Pictures need drawing, so --no-draw excludes them as well as the window.
    if (options.noDraw && (!options.headless || !options.screenshots.empty())) {
        error = "--no-draw is for --headless runs without --screenshot";
        return false;
    }
    if (!options.layoutFrames.empty() && !options.headless) {
        error = "--layout-at works with --headless";
        return false;
    }
    for (const HostScreenshot& shot : options.screenshots) {
        if (!options.headless) {
            error = "--screenshot works with --headless";
            return false;
        }
        // Frames count from 0, so --frames 10 runs 0 to 9 and --at 10 is refused. Without --frames
        // the field is 0 and there is no upper limit to compare with.
        if (options.frames > 0 && shot.frame >= options.frames) {
            error = "--at " + std::to_string(shot.frame) + " is not among the " +
                    std::to_string(options.frames) + " frames run";
            return false;
        }
    }
    return true;
}
