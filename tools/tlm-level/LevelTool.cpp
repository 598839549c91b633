/*
 * Runs one command of the level tool, from its arguments to an exit status. run() answers a call
 * for help first and hands `lab` over to LevelLab; for the other commands parse() fills an
 * Options, the resource root is settled and the drawing is loaded as a document. `normalize` needs
 * nothing more, `play` gets the loader and the path, and `dump`, `render` and `check` work on a
 * LevelRecord loaded here. What a command produces goes to `out`, and what stops it goes to `err`.
 */
#include "tools/tlm-level/LevelTool.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "tools/tlm-level/LevelChecker.h"
#include "tools/tlm-level/LevelDocument.h"
#include "tools/tlm-level/LevelJson.h"
#include "tools/tlm-level/LevelLab.h"
#include "tools/tlm-level/LevelLoader.h"
#include "tools/tlm-level/LevelNormalizer.h"
#include "tools/tlm-level/LevelPlayer.h"
#include "tools/tlm-level/LevelRenderer.h"

namespace {

// parse() takes an option only with a command it belongs to, so the fields of other commands keep
// the defaults given here.
struct Options {
    std::string command;
    std::string file;
    bool raw = false;
    bool strict = false;
    // render
    std::string output;
    engine::Size frameSize{960, 640};
    bool debugDraw = false;
    bool wholePage = false;
    std::string resources;
    bool resourcesGiven = false;
    // play
    std::string replay;
    long frames = LevelPlayer::kDefaultFrames;
    bool noDraw = false;
};

// "WxH" in pixels, each side 1 to 8192.
bool parseSize(const std::string& text, engine::Size& size) {
    const size_t x = text.find('x');
    if (x == std::string::npos) {
        return false;
    }
    char* end = nullptr;
    const long width = std::strtol(text.c_str(), &end, 10);
    // The first number has to end exactly at the 'x': "960x640" splits into 960 and 640, while
    // "960 x640" is refused because the number stops at the blank.
    if (end != text.c_str() + x) {
        return false;
    }
    const long height = std::strtol(text.c_str() + x + 1, &end, 10);
    // A missing height falls to the range test: for "960x" strtol converts nothing, so `end`
    // stands on the terminating zero and the height is 0. `size` is written only after all tests,
    // so a refused text leaves the caller's value as it was.
    if (*end != '\0' || width < 1 || height < 1 || width > 8192 || height > 8192) {
        return false;
    }
    size = engine::Size(static_cast<float>(width), static_cast<float>(height));
    return true;
}

// False with `problem` set for a command line that is not one of the usages.
bool parse(const std::vector<std::string>& arguments, Options& options, std::string& problem) {
    if (arguments.empty()) {
        problem = "no command";
        return false;
    }
    options.command = arguments[0];
    if (options.command != "dump" && options.command != "check" && options.command != "render" &&
        options.command != "play" && options.command != "normalize") {
        problem = "unknown command '" + options.command + "'";
        return false;
    }
    for (size_t i = 1; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--raw" && options.command == "dump") {
            options.raw = true;
        } else if (argument == "--strict" && options.command == "check") {
            options.strict = true;
        } else if (argument == "-o" &&
                   (options.command == "render" || options.command == "normalize")) {
            if (i + 1 >= arguments.size()) {
                problem = "-o needs a file";
                return false;
            }
            // Moves `i` onto the value, so that the next round does not take it for an option or
            // for the level file. The other options with a value do the same.
            options.output = arguments[++i];
        } else if (argument == "--size" && options.command == "render") {
            if (i + 1 >= arguments.size() || !parseSize(arguments[i + 1], options.frameSize)) {
                problem = "--size needs WIDTHxHEIGHT in pixels, e.g. 960x640";
                return false;
            }
            ++i;
        } else if (argument == "--debug-draw" && options.command == "render") {
            options.debugDraw = true;
        } else if (argument == "--page" && options.command == "render") {
            options.wholePage = true;
        } else if (argument == "--replay" && options.command == "play") {
            if (i + 1 >= arguments.size()) {
                problem = "--replay needs a file";
                return false;
            }
            options.replay = arguments[++i];
        } else if (argument == "--no-draw" && options.command == "play") {
            options.noDraw = true;
        } else if (argument == "--frames" && options.command == "play") {
            char* end = nullptr;
            // A missing value becomes "", on which strtol converts nothing and leaves `end` at the
            // start. It so ends in the same message as "12a" or "0".
            const char* text = i + 1 < arguments.size() ? arguments[i + 1].c_str() : "";
            options.frames = std::strtol(text, &end, 10);
            if (end == text || *end != '\0' || options.frames < 1) {
                problem = "--frames needs a positive number";
                return false;
            }
            ++i;
        } else if (argument == "--resources") {
            if (i + 1 >= arguments.size()) {
                problem = "--resources needs a directory";
                return false;
            }
            options.resources = arguments[++i];
            // Noted apart from the text because run() treats the two cases differently: a
            // directory named by the user has to exist, the default one may be missing.
            options.resourcesGiven = true;
        } else if (argument.size() > 1 && argument[0] == '-') {
            // An option of another command ends here too, as the branches above test the command:
            // "--page" with `dump` is an unknown option for dump. A lone "-" is only one character
            // long and goes on as a file name.
            problem = "unknown option '" + argument + "' for " + options.command;
            return false;
        } else if (options.file.empty()) {
            options.file = argument;
        } else {
            problem = "more than one file";
            return false;
        }
    }
    // What is required is tested only after the loop, so the file and the options may come in any
    // order.
    if (options.file.empty()) {
        problem = "no level file";
        return false;
    }
    if (options.command == "normalize" && options.output.empty()) {
        problem = "normalize needs -o OUT.svg";
        return false;
    }
    if (options.command == "render" && options.output.empty()) {
        problem = "render needs -o OUT.png";
        return false;
    }
    return true;
}

// The level's path as the game's file search takes it: absolute.
std::string absolutePath(const std::string& file) {
    std::error_code error;
    // The overload with an error code does not throw; on failure the name is used as it was given.
    // lexically_normal() works on the text alone, turning "a/../b" into "b" without looking at the
    // disk.
    const std::filesystem::path path = std::filesystem::absolute(file, error);
    return error ? file : path.lexically_normal().string();
}

// `normalize`: the drawing rewritten into the form the game reads, with a line per change.
int normalizeDrawing(LevelDocument& document, const std::string& name, const std::string& output,
                     std::ostream& out, std::ostream& err) {
    std::vector<LevelNormalizer::Change> problems;
    // Changes the document in memory and lists each rewritten shape; what it has to say against
    // other shapes comes back in `problems`.
    const std::vector<LevelNormalizer::Change> changes =
        LevelNormalizer::normalize(document, problems);
    std::string error;
    std::string notice;
    // Writes before anything is reported, so that a failed write leaves no list of changes for a
    // drawing that was not saved.
    if (!LevelNormalizer::write(document, output, error, &notice)) {
        err << "tlm-level: " << error << "\n";
        return LevelTool::kExitFailed;
    }
    if (!notice.empty()) {
        err << name << ": warning: " << notice << "\n";
    }
    for (const LevelNormalizer::Change& change : changes) {
        out << name << ":" << change.line << ": " << change.message << "\n";
    }
    for (const LevelNormalizer::Change& problem : problems) {
        err << name << ":" << problem.line << ": warning: " << problem.message << "\n";
    }
    out << output << ": " << changes.size() << (changes.size() == 1 ? " shape" : " shapes")
        << " rewritten\n";
    return LevelTool::kExitOk;
}

}  // namespace

const char* LevelTool::usage() {
    return "usage: tlm-level dump FILE [--raw] [--resources DIR]\n"
           "       tlm-level check FILE [--strict] [--resources DIR]\n"
           "       tlm-level render FILE -o OUT.png [--size WxH] [--debug-draw] [--page] "
           "[--resources DIR]\n"
           "       tlm-level play FILE --replay R [--frames N] [--no-draw] [--resources DIR]\n"
           "       tlm-level normalize FILE -o OUT.svg\n"
           "       tlm-level lab FILE [--replay R]... [--runs N] [--drags N] [--seed S] [--json]\n"
           "                 [--strict] [--no-windows] [--workers N] [--out DIR]\n"
           "       tlm-level lab --world tlm_wN.plist [the same options but --replay]\n"
           "  dump    print the level as JSON: bodies as the game builds them (--raw: as the\n"
           "          level reader alone leaves them), sprites and settings\n"
           "  check   print a summary and a warning for each likely mistake; --strict fails\n"
           "          on warnings\n"
           "  render  write what the level's first frame shows as a PNG (default 960x640);\n"
           "          --debug-draw draws the physics shapes over it; --page shows the whole page\n"
           "  normalize  write the drawing with its physics shapes in the form the game reads\n"
           "          (absolute M, L, C, Z paths; circles and ellipses as Inkscape ellipses;\n"
           "          arcs, H, V, S, Q, T, polygons and lines made lines and curves)\n"
           "  play    play the level with the inputs of replay R (\"frame event [x y]\" lines)\n"
           "          until it is won or lost or N frames (default 3600) have run; print the\n"
           "          headless game's report as JSON; --no-draw steps the game without drawing\n"
           "          it (the same game, faster)\n"
           "  lab     play the level many times headless and report how it behaves (solutions,\n"
           "          robustness, trivial play, framing, dead ends, difficulty, likeness, stars,\n"
           "          tutorial); --strict fails (1) when a level standard fails\n"
           "  --resources DIR  the built resource root whose sprite sheets images name\n";
}

int LevelTool::run(const std::vector<std::string>& arguments, const std::string& defaultResources,
                   std::ostream& out, std::ostream& err) {
    Options options;
    std::string problem;
    // Help wins wherever it stands, even among arguments that would otherwise be a usage error,
    // and for `lab` as well.
    for (const std::string& argument : arguments) {
        if (argument == "--help" || argument == "-h") {
            out << usage();
            return kExitOk;
        }
    }
    // Has to branch off before parse(), which does not know this command and would refuse it.
    if (!arguments.empty() && arguments[0] == "lab") {
        std::string root = defaultResources;
        for (size_t i = 1; i + 1 < arguments.size(); ++i) {
            if (arguments[i] == "--resources") {
                // No break here, so the last of several --resources counts.
                root = arguments[i + 1];
            }
        }
        std::vector<std::string> rest;
        for (size_t i = 0; i < arguments.size(); ++i) {
            // The option and its directory are taken out because the root is passed to LevelLab on
            // its own. A --resources at the very end has no directory to go with it and stays in
            // `rest`.
            if (arguments[i] == "--resources" && i + 1 < arguments.size()) {
                ++i;
                continue;
            }
            rest.push_back(arguments[i]);
        }
        std::error_code error;
        if (!root.empty() && std::filesystem::is_directory(root, error)) {
            root = absolutePath(root);
        } else {
            // An empty root stands for none. Unlike for the commands below, a directory that does
            // not exist is no usage error here.
            root.clear();
        }
        return LevelLab::run(rest, root, out, err);
    }
    if (!parse(arguments, options, problem)) {
        err << "tlm-level: " << problem << "\n" << usage();
        return kExitUsage;
    }
    std::string resources = options.resourcesGiven ? options.resources : defaultResources;
    std::error_code error;
    if (options.resourcesGiven && !std::filesystem::is_directory(resources, error)) {
        err << "tlm-level: " << resources << ": no such directory\n";
        return kExitUsage;
    }
    if (!options.resourcesGiven && !std::filesystem::is_directory(resources, error)) {
        // A default root that does not exist is dropped without a word, and the level is loaded
        // without resources.
        resources.clear();
    }
    if (!resources.empty()) {
        resources = absolutePath(resources);
    }

    const std::string path = absolutePath(options.file);
    LevelDocument document;
    // Loads by the absolute path, but the messages use options.file, so that the user sees the
    // name as it was typed.
    if (!document.load(path, problem)) {
        err << "tlm-level: " << options.file << ": " << problem << "\n";
        return kExitFailed;
    }

    // Works on the drawing alone, so it returns before a loader is made and also serves for
    // drawings the game cannot read yet.
    if (options.command == "normalize") {
        return normalizeDrawing(document, options.file, options.output, out, err);
    }

    LevelLoader loader(resources);
    if (options.command == "play") {
        return LevelPlayer::play(loader, path, options.replay, options.frames, options.noDraw, out,
                                 err);
    }
    LevelRecord level;
    // && binds tighter than ?:, so only `dump --raw` takes the raw read. `render` and `check` get
    // the level as the game's scene builds it, and so does a plain `dump`.
    const bool loaded = options.command == "dump" && options.raw ? loader.loadRaw(path, level)
                                                                 : loader.loadInGame(path, level);
    if (!loaded) {
        err << "tlm-level: " << options.file << ": the level reader cannot read it"
            << (level.loadError.empty() ? std::string() : ": " + level.loadError) << "\n";
        return kExitFailed;
    }

    if (options.command == "dump") {
        out << LevelJson::write(LevelJson::levelToJson(level));
        return kExitOk;
    }
    if (options.command == "render") {
        if (!LevelRenderer::render(level, options.frameSize, options.debugDraw, options.wholePage,
                                   options.output, problem)) {
            err << "tlm-level: " << problem << "\n";
            return kExitFailed;
        }
        out << options.output << "\n";
        return kExitOk;
    }

    // Only `check` is left here: parse() lets five commands through, and the other four have
    // returned by now.
    const std::vector<LevelChecker::Warning> warnings = LevelChecker::check(document, level);
    out << LevelChecker::summary(options.file, level, warnings.size()) << "\n";
    for (const LevelChecker::Warning& warning : warnings) {
        out << options.file;
        if (warning.line > 0) {
            out << ":" << warning.line;
        }
        out << ": warning: " << warning.message << "\n";
    }
    // Notes are printed but not counted: they are neither in the summary's number nor a reason for
    // --strict to fail.
    for (const LevelChecker::Warning& note : LevelChecker::notes(document)) {
        out << options.file << ":" << note.line << ": note: " << note.message << "\n";
    }
    return options.strict && !warnings.empty() ? kExitFailed : kExitOk;
}
