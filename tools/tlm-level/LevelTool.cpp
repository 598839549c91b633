#include "tools/tlm-level/LevelTool.h"

#include <filesystem>
#include <system_error>

#include "tools/tlm-level/LevelChecker.h"
#include "tools/tlm-level/LevelDocument.h"
#include "tools/tlm-level/LevelJson.h"
#include "tools/tlm-level/LevelLoader.h"

namespace {

struct Options {
    std::string command;
    std::string file;
    bool raw = false;
    bool strict = false;
    std::string resources;
    bool resourcesGiven = false;
};

// False with `problem` set for a command line that is not one of the usages.
bool parse(const std::vector<std::string>& arguments, Options& options, std::string& problem) {
    if (arguments.empty()) {
        problem = "no command";
        return false;
    }
    options.command = arguments[0];
    if (options.command != "dump" && options.command != "check") {
        problem = "unknown command '" + options.command + "'";
        return false;
    }
    for (size_t i = 1; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--raw" && options.command == "dump") {
            options.raw = true;
        } else if (argument == "--strict" && options.command == "check") {
            options.strict = true;
        } else if (argument == "--resources") {
            if (i + 1 >= arguments.size()) {
                problem = "--resources needs a directory";
                return false;
            }
            options.resources = arguments[++i];
            options.resourcesGiven = true;
        } else if (argument.size() > 1 && argument[0] == '-') {
            problem = "unknown option '" + argument + "' for " + options.command;
            return false;
        } else if (options.file.empty()) {
            options.file = argument;
        } else {
            problem = "more than one file";
            return false;
        }
    }
    if (options.file.empty()) {
        problem = "no level file";
        return false;
    }
    return true;
}

// The level's path as the game's file search takes it: absolute.
std::string absolutePath(const std::string& file) {
    std::error_code error;
    const std::filesystem::path path = std::filesystem::absolute(file, error);
    return error ? file : path.lexically_normal().string();
}

}  // namespace

const char* LevelTool::usage() {
    return "usage: tlm-level dump FILE [--raw] [--resources DIR]\n"
           "       tlm-level check FILE [--strict] [--resources DIR]\n"
           "  dump    print the level as JSON: bodies as the game builds them (--raw: as the\n"
           "          level reader alone leaves them), sprites and settings\n"
           "  check   print a summary and a warning for each likely mistake; --strict fails\n"
           "          on warnings\n"
           "  --resources DIR  the built resource root whose sprite sheets images name\n";
}

int LevelTool::run(const std::vector<std::string>& arguments, const std::string& defaultResources,
                   std::ostream& out, std::ostream& err) {
    Options options;
    std::string problem;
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
        resources.clear();
    }
    if (!resources.empty()) {
        resources = absolutePath(resources);
    }

    const std::string path = absolutePath(options.file);
    LevelDocument document;
    if (!document.load(path, problem)) {
        err << "tlm-level: " << options.file << ": " << problem << "\n";
        return kExitFailed;
    }

    LevelLoader loader(resources);
    LevelRecord level;
    const bool loaded = options.command == "dump" && options.raw ? loader.loadRaw(path, level)
                                                                 : loader.loadInGame(path, level);
    if (!loaded) {
        err << "tlm-level: " << options.file << ": the level reader cannot read it\n";
        return kExitFailed;
    }

    if (options.command == "dump") {
        out << LevelJson::write(LevelJson::levelToJson(level));
        return kExitOk;
    }

    const std::vector<LevelChecker::Warning> warnings = LevelChecker::check(document, level);
    out << LevelChecker::summary(options.file, level, warnings.size()) << "\n";
    for (const LevelChecker::Warning& warning : warnings) {
        out << options.file;
        if (warning.line > 0) {
            out << ":" << warning.line;
        }
        out << ": warning: " << warning.message << "\n";
    }
    for (const LevelChecker::Warning& note : LevelChecker::notes(document)) {
        out << options.file << ":" << note.line << ": note: " << note.message << "\n";
    }
    return options.strict && !warnings.empty() ? kExitFailed : kExitOk;
}
