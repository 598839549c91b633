/*
 * Measures how a level plays: it reruns recorded solutions, jittered and shifted variants of them
 * and trivial or random gestures, then judges the outcomes against fixed standards. LevelLab::run
 * parses the arguments and calls labLevel once for a single file, or once per level of a world
 * list. labLevel plays the solutions first, because their results decide the frame limits, chicken
 * aims and window points of a second, larger batch. That batch is tracked by two vectors, jobs and
 * slots, which must stay index for index alike. Everything measured goes into one JSON report,
 * which printSummary and the world table read back by key.
 */
#include "tools/tlm-level/LevelLab.h"

#include <tinyxml2.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <system_error>

#include <nlohmann/json.hpp>

#include "tools/tlm-level/LabInputs.h"
#include "tools/tlm-level/LabLayout.h"
#include "tools/tlm-level/LabRunner.h"
#include "tools/tlm-level/LevelDocument.h"
#include "tools/tlm-level/LevelLoader.h"
#include "tools/tlm-level/LevelTool.h"

namespace fs = std::filesystem;

namespace {

// The level standards (assets/levels/README.md).
constexpr double kRobustWins = 0.90;
// Share of jittered runs that must win with the same number of stars as the replay they came from.
// The failure texts in labLevel spell these limits out as literals ("needs 90% and 75%"), so a
// change here needs one there too.
constexpr double kRobustStars = 0.75;
// The check uses a strict "greater than": 20 wins in 200 random drags is exactly 10% and still
// passes, 21 fails.
constexpr double kRandomWinsAllowed = 0.10;
// Width in points, the left and right reach added together. A touch that can move 8 to the left
// and 12 to the right measures 20 and passes.
constexpr float kWindowNeeded = 20.0f;
// The largest reach tried on each side: enough to tell a window of 20 points and more.
constexpr float kWindowMaxReach = 24.0f;
// Compared with the number of pieces in the layout, not with the pieces a replay collects.
constexpr int kPiecesNeeded = 2;
// Layouts at or above this similarity are copies: the old world 1's known copies measure 0.66
// (4 and 11), 0.84 (13 and 16) and 0.87 (12 and b4).
constexpr double kLikenessThreshold = 0.65;
// Trivial play is held to the standard from this level of a world on.
constexpr int kTrivialFromLevel = 3;
// A tap this close to a chicken (points) is aimed at it.
constexpr float kAimRadius = 24.0f;
// A tap this far from the hero's start (points) is a tap on something else.
constexpr float kTapAwayFromHero = 24.0f;

// Settings of one call, with the defaults that hold when an option is not given. `file` and
// `world` exclude each other, which parse checks at its end. `workers` at 0 means that labLevel
// asks LabRunner for its default count.
struct Options {
    std::string file;
    std::string world;
    std::vector<std::string> replays;
    std::vector<std::string> replayDirs;
    long runs = 100;
    long drags = 200;
    uint64_t seed = 1;
    bool json = false;
    bool strict = false;
    bool windows = true;
    int workers = 0;
    std::string outDir;
};

// Reads the whole number that follows the option at `i`. On success `i` moves onto the number, so
// the caller's loop steps past it; on failure both `i` and `value` keep what they had.
bool number(const std::vector<std::string>& arguments, size_t& i, long low, long& value) {
    if (i + 1 >= arguments.size()) {
        return false;
    }
    // strtol stops at the first character it cannot use, and `end` shows where. "12x" leaves `end`
    // on the x and an empty text leaves it at the start; both are refused, as is a number below
    // `low`.
    char* end = nullptr;
    const char* text = arguments[i + 1].c_str();
    const long parsed = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || parsed < low) {
        return false;
    }
    value = parsed;
    ++i;
    return true;
}

// Fills `options` from the arguments after the first one, which the loop skips. On false,
// `problem` holds the message and `options` may be partly filled, so the caller must not go on
// with it.
bool parse(const std::vector<std::string>& arguments, Options& options, std::string& problem) {
    for (size_t i = 1; i < arguments.size(); ++i) {
        const std::string& a = arguments[i];
        long value = 0;
        // Returns false itself, so that a branch can set the message and leave the function in one
        // statement.
        auto needs = [&](const char* what) {
            problem = a + " needs " + what;
            return false;
        };
        // These four take the next argument as it stands, even when it begins with a dash.
        // --replay and --replays may be repeated and add up; for --world and --out the last one
        // wins.
        if (a == "--replay" || a == "--world" || a == "--out" || a == "--replays") {
            if (i + 1 >= arguments.size()) {
                return needs(a == "--out" || a == "--replays" ? "a directory" : "a file");
            }
            const std::string& v = arguments[++i];
            if (a == "--replay") {
                options.replays.push_back(v);
            } else if (a == "--world") {
                options.world = v;
            } else if (a == "--out") {
                options.outDir = v;
            } else {
                options.replayDirs.push_back(v);
            }
        } else if (a == "--runs") {
            if (!number(arguments, i, 0, options.runs)) {
                return needs("a number, 0 or more");
            }
        } else if (a == "--drags") {
            if (!number(arguments, i, 0, options.drags)) {
                return needs("a number, 0 or more");
            }
        } else if (a == "--seed") {
            // The seed is unsigned 64 bits while number() fills a long, so it passes through
            // `value`. The low bound of 0 keeps a negative number from turning into a huge seed.
            if (!number(arguments, i, 0, value)) {
                return needs("a number, 0 or more");
            }
            options.seed = static_cast<uint64_t>(value);
        } else if (a == "--workers") {
            if (!number(arguments, i, 1, value)) {
                return needs("a positive number");
            }
            options.workers = static_cast<int>(value);
        } else if (a == "--json") {
            options.json = true;
        } else if (a == "--strict") {
            options.strict = true;
        } else if (a == "--no-windows") {
            options.windows = false;
        } else if (a.size() > 1 && a[0] == '-') {
            // The size test lets a lone "-" through to the next branch, where it counts as a file
            // name.
            problem = "unknown option '" + a + "' for lab";
            return false;
        } else if (options.file.empty()) {
            options.file = a;
        } else {
            problem = "more than one file";
            return false;
        }
    }
    // The two tests are equal in both wrong cases: neither a file nor a world was given, or both
    // were. Whether `file` is empty then tells which message fits.
    if (options.file.empty() == options.world.empty()) {
        problem = options.file.empty() ? "no level file (or --world PLIST)"
                                       : "a level file or --world, not both";
        return false;
    }
    if (!options.world.empty() && !options.replays.empty()) {
        problem = "--world finds each level's replays itself; --replay is for one level";
        return false;
    }
    return true;
}

// --- Worlds, replays and the tutorial table -------------------------------------------------

struct World {
    // One world list. `number` stays 0 when the list's file name does not begin with "tlm_w",
    // which leaves the world without an all-stars achievement in the figures.
    std::string plist;
    int number = 0;
    std::vector<std::string> normal;
    std::vector<std::string> bonus;
    // Levels in the order a player meets them: each quarter's four, then its bonus level.
    std::vector<std::string> playOrder() const {
        // With 6 normal levels and 3 bonus levels the order is n1 n2 n3 n4 b1 n5 n6 b2 b3: a short
        // last quarter still gets its bonus level behind it.
        std::vector<std::string> order;
        for (size_t q = 0; q * 4 < normal.size(); ++q) {
            for (size_t i = q * 4; i < std::min(normal.size(), q * 4 + 4); ++i) {
                order.push_back(normal[i]);
            }
            if (q < bonus.size()) {
                order.push_back(bonus[q]);
            }
        }
        // Bonus levels beyond the last quarter go to the end, so that none is dropped. For 6
        // normal levels the rounded-up division (6 + 3) / 4 gives 2, and the loop starts at the
        // third bonus level.
        for (size_t q = (normal.size() + 3) / 4; q < bonus.size(); ++q) {
            order.push_back(bonus[q]);
        }
        return order;
    }
};

// Collects the strings of the array stored under `key`. A null `dict` or a missing key gives an
// empty list, and a key that occurs twice gives the names of both arrays.
std::vector<std::string> plistArray(const tinyxml2::XMLElement* dict, const char* key) {
    std::vector<std::string> names;
    for (const tinyxml2::XMLElement* e = dict ? dict->FirstChildElement() : nullptr; e;
         e = e->NextSiblingElement()) {
        // In a property list the value is the element that follows its key, not a child of it,
        // hence the step to the next sibling below.
        if (std::string(e->Name()) == "key" && e->GetText() && key == std::string(e->GetText())) {
            const tinyxml2::XMLElement* array = e->NextSiblingElement();
            for (const tinyxml2::XMLElement* s = array ? array->FirstChildElement("string")
                                                       : nullptr;
                 s; s = s->NextSiblingElement("string")) {
                // An empty string element is kept as "", so the levels after it keep their
                // positions and with them their numbers and quarters.
                names.emplace_back(s->GetText() ? s->GetText() : "");
            }
        }
    }
    return names;
}

// False with `problem` set when the list cannot be parsed or names no normal level. A list without
// bonus levels is accepted.
bool readWorld(const std::string& plist, World& world, std::string& problem) {
    tinyxml2::XMLDocument document;
    if (document.LoadFile(plist.c_str()) != tinyxml2::XML_SUCCESS) {
        problem = plist + ": not a readable world list";
        return false;
    }
    const tinyxml2::XMLElement* root = document.RootElement();
    const tinyxml2::XMLElement* dict = root ? root->FirstChildElement("dict") : nullptr;
    world.plist = plist;
    world.normal = plistArray(dict, "normal");
    world.bonus = plistArray(dict, "bonus");
    const std::string stem = fs::path(plist).stem().string();
    // rfind with position 0 tests for a prefix. "tlm_w3" gives 3 from the text after the fifth
    // character; atoi gives 0 when no digits stand there.
    world.number = stem.rfind("tlm_w", 0) == 0 ? std::atoi(stem.c_str() + 5) : 0;
    if (world.normal.empty()) {
        problem = plist + ": no \"normal\" level list";
        return false;
    }
    return true;
}

// The folder above `from` that holds `relative`, "" when none does.
std::string findUp(const fs::path& from, const std::string& relative) {
    // The overloads that take an error code report trouble through it instead of throwing, so a
    // folder that cannot be looked into counts as not holding the file. The search begins with
    // `from` itself before it goes upward.
    std::error_code error;
    for (fs::path dir = fs::absolute(from, error); !dir.empty(); dir = dir.parent_path()) {
        if (fs::exists(dir / relative, error)) {
            return dir.string();
        }
        // The parent of a root folder is that same folder. Without this test the loop would never
        // end once it reaches the top.
        if (dir == dir.parent_path()) {
            break;
        }
    }
    return "";
}

// The world list naming `level`: a tlm_w*.plist beside it, else one of the source tree's.
bool findWorldOf(const fs::path& level, World& world) {
    std::vector<fs::path> candidates;
    std::error_code error;
    // Order matters: a list beside the level is preferred to one in the source tree, because the
    // first list that names the level ends the search.
    std::vector<fs::path> dirs = {level.parent_path()};
    const std::string root = findUp(level.parent_path(), "assets/res_common");
    if (!root.empty()) {
        dirs.push_back(fs::path(root) / "assets/res_common");
    }
    for (const fs::path& dir : dirs) {
        std::vector<fs::path> here;
        // With an error code, a folder that cannot be opened yields an iterator already at its
        // end, and the loop body does not run.
        for (const auto& entry : fs::directory_iterator(dir, error)) {
            const std::string name = entry.path().filename().string();
            if (name.rfind("tlm_w", 0) == 0 && entry.path().extension() == ".plist") {
                here.push_back(entry.path());
            }
        }
        // Directory iteration comes in no fixed order. Sorting makes the choice repeatable when
        // two lists name the same level.
        std::sort(here.begin(), here.end());
        for (const fs::path& plist : here) {
            World candidate;
            std::string problem;
            if (!readWorld(plist.string(), candidate, problem)) {
                continue;
            }
            // The comparison is on the full file name with its extension, the form in which the
            // lists are searched and the reports are keyed.
            const std::string name = level.filename().string();
            const std::vector<std::string> order = candidate.playOrder();
            if (std::find(order.begin(), order.end(), name) != order.end()) {
                world = candidate;
                return true;
            }
        }
    }
    return false;
}

// A level file of a world: beside its list, else in the source tree's assets/levels.
std::string levelFileOf(const World& world, const std::string& name) {
    // Returns "" when the level is in neither place. Callers have to test for that, since an empty
    // path would otherwise reach the reader.
    std::error_code error;
    const fs::path beside = fs::absolute(fs::path(world.plist).parent_path() / name, error);
    if (fs::is_regular_file(beside, error)) {
        return beside.lexically_normal().string();
    }
    const std::string root =
        findUp(fs::absolute(world.plist, error).parent_path(), "assets/levels");
    if (!root.empty() && fs::is_regular_file(fs::path(root) / "assets/levels" / name, error)) {
        return (fs::path(root) / "assets/levels" / name).string();
    }
    return "";
}

// A level's committed replays, by the rule of the README: for tlm_l<W>_<NN>.svg,
// l<W>_<NN>_three_stars.replay and l<W>_<NN>_one_star.replay of the first folder holding the
// three-star one among the --replays folders, replays/ beside the world list, and the tree's
// tests/fixtures/world<W> and tests/fixtures/world<W>_bonus.
std::vector<std::string> committedReplays(const std::string& levelFile,
                                          const std::vector<std::string>& extraDirs,
                                          const std::string& plist) {
    // For "tlm_l2_07.svg" the stem becomes "l2_07" and the world "2", so the fixture folders are
    // world2 and world2_bonus. A name that does not begin with "l" after the prefix has no world,
    // and the fixture folders are left out.
    std::string stem = fs::path(levelFile).stem().string();
    if (stem.rfind("tlm_", 0) == 0) {
        stem = stem.substr(4);
    }
    const size_t underscore = stem.find('_');
    const std::string world =
        stem.size() > 1 && stem[0] == 'l' ? stem.substr(1, underscore - 1) : std::string();
    // The order of `dirs` is the order of preference: the folders given on the command line can
    // override the replays beside the list, and those override the tree's fixtures.
    std::vector<fs::path> dirs(extraDirs.begin(), extraDirs.end());
    if (!plist.empty()) {
        dirs.push_back(fs::path(plist).parent_path() / "replays");
    }
    const std::string root = findUp(fs::path(levelFile).parent_path(), "tests/fixtures");
    if (!root.empty() && !world.empty()) {
        dirs.push_back(fs::path(root) / "tests/fixtures" / ("world" + world));
        dirs.push_back(fs::path(root) / "tests/fixtures" / ("world" + world + "_bonus"));
    }
    // The first folder holding the three-star replay is the level's: its replays only.
    std::vector<std::string> found;
    std::error_code error;
    for (const fs::path& dir : dirs) {
        // A folder that has just the one-star replay is passed over, so replays of two folders are
        // not mixed.
        if (!fs::is_regular_file(dir / (stem + "_three_stars.replay"), error)) {
            continue;
        }
        // The three-star replay comes first in the result. labLevel keeps the first of equally
        // good solutions, so this order can decide which one is measured.
        for (const char* suffix : {"_three_stars.replay", "_one_star.replay"}) {
            if (fs::is_regular_file(dir / (stem + suffix), error)) {
                found.push_back((dir / (stem + suffix)).string());
            }
        }
        break;
    }
    return found;
}

// One row of the tutorial table. A level uses the idea when it has at least one of the named
// object kinds or gestures; it does not need all of them.
struct Tutorial {
    int number = 0;
    std::string idea;
    std::vector<std::string> objects;
    std::vector<std::string> gestures;
};

// The tutorial table, assets/levels/tutorials.json of the tree the level lies in.
bool readTutorials(const fs::path& from, std::vector<Tutorial>& table, std::string& where) {
    // False when there is no table above `from` or it has no "tutorials" entry. labLevel then
    // leaves the tutorial standard out rather than failing it.
    const std::string root = findUp(from, "assets/levels/tutorials.json");
    if (root.empty()) {
        return false;
    }
    where = (fs::path(root) / "assets/levels/tutorials.json").string();
    std::ifstream in(where);
    // The last argument turns exceptions off. Broken JSON, or a file that did not open, then gives
    // a discarded value that is not an object and is caught by the next test.
    const nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
    if (!doc.is_object() || !doc.contains("tutorials")) {
        return false;
    }
    for (const nlohmann::json& t : doc["tutorials"]) {
        Tutorial tutorial;
        // value() gives the fallback when a key is absent, so a row may leave out fields; one
        // without objects and gestures is matched by no level.
        tutorial.number = t.value("number", -1);
        tutorial.idea = t.value("idea", "");
        tutorial.objects = t.value("objects", std::vector<std::string>());
        tutorial.gestures = t.value("gestures", std::vector<std::string>());
        table.push_back(tutorial);
    }
    return true;
}

// --- One level ------------------------------------------------------------------------------

struct Static {
    // A level as known without a full playthrough. `ideas` mixes object kinds and gesture names in
    // one set, because the tutorial check looks both up in the same way.
    LabLayout::Layout layout;
    LabLayout::Fingerprint print;
    std::set<std::string> ideas;  // object kinds and gestures the tutorial table names
};

// What the lab knows of a level without playing it. The replays, when given, tell whether the
// player taps something other than the hero.
bool readStatic(LevelLoader& loader, const std::string& path,
                const std::vector<std::vector<TLMReplayInput>>& replays, Static& result) {
    // False when the loader cannot read the level; `result` is then untouched.
    LevelRecord record;
    if (!loader.loadInGame(path, record)) {
        return false;
    }
    result.layout = LabLayout::read(record);
    result.print = LabLayout::fingerprint(result.layout);
    for (const LabLayout::Object& object : result.layout.objects) {
        result.ideas.insert(object.kind);
    }
    // When the level shows a tutorial, the first gesture is not counted as play, and the loop over
    // the gestures starts at the second. The aiming and the window runs in labLevel skip it too.
    const bool tutorial = result.layout.tutorial >= 0;
    for (const std::vector<TLMReplayInput>& inputs : replays) {
        const std::vector<LabGesture> gestures = LabInputs::split(inputs);
        for (size_t g = tutorial ? 1 : 0; g < gestures.size(); ++g) {
            if (!gestures[g].isTap()) {
                continue;
            }
            // Measured from where the hero starts, not from where he is at the time of the tap.
            // With the hero at (100, 100), a tap at (120, 120) lies about 28 points away and
            // counts; one at (110, 110), about 14 away, does not.
            const engine::Vec2 d = gestures[g].inputs[0].point - result.layout.hero;
            if (std::sqrt(d.x * d.x + d.y * d.y) > kTapAwayFromHero) {
                // This word has to match the one used in the table's gestures, since the two are
                // compared as plain strings.
                result.ideas.insert("tap_chicken");
            }
        }
    }
    return true;
}

// The layouts of a world's levels, read once for all of them.
std::map<std::string, Static> readWorldStatics(const World& world,
                                               const std::vector<std::string>& replayDirs,
                                               const std::string& resources) {
    // Keyed by the file name as the world list gives it. A level that is missing or unreadable has
    // no entry, so a lookup must allow for its absence.
    std::map<std::string, Static> statics;
    LevelLoader loader(resources);
    for (const std::string& name : world.playOrder()) {
        const std::string file = levelFileOf(world, name);
        std::vector<std::vector<TLMReplayInput>> replays;
        for (const std::string& r : committedReplays(file, replayDirs, world.plist)) {
            std::vector<TLMReplayInput> inputs;
            std::string ignored;
            // A replay that cannot be loaded is passed over here, as it serves just to find
            // gestures. labLevel reports the same failure as an error when it tests the level
            // itself.
            if (TLMReplay::load(r, inputs, ignored)) {
                replays.push_back(std::move(inputs));
            }
        }
        Static level;
        if (!file.empty() && readStatic(loader, file, replays, level)) {
            statics[name] = std::move(level);
        }
    }
    return statics;
}

// What labLevel needs to know of a level's place in its world. It holds plain pointers to the
// world and its layouts and owns neither, so both must outlive the call.
struct LevelContext {
    std::string name;  // file name
    std::string path;  // absolute
    const World* world = nullptr;
    // The world's layouts, read beforehand (null: read them here).
    const std::map<std::string, Static>* worldStatics = nullptr;
    // It is also 0 for a level that no list names, where `bonus` stays false. labLevel holds such
    // a level to the trivial play standard.
    int index = 0;  // 1-based among the normal levels; 0 for a bonus level
    bool bonus = false;
};

// Zero runs give 0.0 instead of a division by zero. Where that would look like a bad result, the
// caller tests the number of runs first.
double share(long count, long total) {
    return total == 0 ? 0.0 : static_cast<double>(count) / static_cast<double>(total);
}

// Rounded to whole percent for reading: 0.896 prints as 90% although it is below a limit of 0.90.
// The standards compare the unrounded values.
std::string percent(double value) {
    char text[16];
    std::snprintf(text, sizeof text, "%.0f%%", value * 100.0);
    return text;
}

std::string fixed(double value, int digits) {
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", digits, value);
    return text;
}

// A counter line on the terminal that rewrites itself by returning to the start of the line. It
// keeps a reference to the stream, which must live as long as it does.
class Progress {
  public:
    // The test is on descriptor 2, the process's standard error, not on the stream passed in. When
    // that is a file or a pipe, no progress is written at all.
    explicit Progress(std::ostream& err, std::string label)
        : err(err), label(std::move(label)), terminal(::isatty(2) != 0) {}
    void operator()(size_t done, size_t total) const {
        // Every fifth run and the last one are shown, which keeps the output small while the count
        // still ends at the total.
        if (terminal && (done == total || done % 5 == 0)) {
            err << "\r" << label << ": " << done << "/" << total << " runs" << std::flush;
        }
    }
    void end() const {
        if (terminal) {
            // Blanks the line and returns to its start, so that the report does not begin behind
            // leftover text. Of the 24 extra blanks, 8 cover the fixed characters and 16 remain
            // for the digits of both numbers.
            err << "\r" << std::string(label.size() + 24, ' ') << "\r" << std::flush;
        }
    }

  private:
    std::ostream& err;
    std::string label;
    bool terminal;
};

// Everything the lab measures of one level, as its JSON report.
nlohmann::json labLevel(const Options& options, const LevelContext& level,
                        const std::vector<std::string>& replayFiles, const std::string& resources,
                        std::ostream& err, int& exitCode) {
    // A steady clock does not jump when the system time is set, so the seconds in the report
    // cannot turn out negative.
    const auto started = std::chrono::steady_clock::now();
    // With kExitUsage the returned report is incomplete and lacks most keys. Both callers in run
    // test for that code before they print or store it.
    exitCode = LevelTool::kExitOk;
    nlohmann::json report;
    report["level"] = level.name;

    // Replays first: a missing or malformed one is the caller's mistake.
    std::vector<std::vector<TLMReplayInput>> replays;
    for (const std::string& file : replayFiles) {
        std::vector<TLMReplayInput> inputs;
        std::string problem;
        if (!TLMReplay::load(file, inputs, problem)) {
            err << "tlm-level: replay " << problem << "\n";
            exitCode = LevelTool::kExitUsage;
            return report;
        }
        replays.push_back(std::move(inputs));
    }
    // Loaded for its error text: it can say why a file cannot be read or parsed, while readStatic
    // below returns just true or false.
    LevelDocument document;
    std::string problem;
    if (!document.load(level.path, problem)) {
        err << "tlm-level: " << level.path << ": " << problem << "\n";
        exitCode = LevelTool::kExitUsage;
        return report;
    }

    // The layout of this level and of the others of its world.
    Static self;
    std::map<std::string, Static> others;
    std::vector<std::string> order;
    {
        // The block ends this loader's life before another one is made for the other levels.
        LevelLoader loader(resources);
        if (!readStatic(loader, level.path, replays, self)) {
            err << "tlm-level: " << level.path << ": the level reader cannot read it\n";
            exitCode = LevelTool::kExitUsage;
            return report;
        }
    }
    if (level.world != nullptr) {
        order = level.world->playOrder();
        // `read` is filled when the caller brought no layouts; otherwise it stays empty. The
        // reference that follows points to whichever of the two applies, so `read` must stay alive
        // as long as that reference is used.
        const std::map<std::string, Static> read =
            level.worldStatics ? std::map<std::string, Static>()
                               : readWorldStatics(*level.world, options.replayDirs, resources);
        const std::map<std::string, Static>& statics =
            level.worldStatics ? *level.worldStatics : read;
        for (const auto& [name, other] : statics) {
            // The level itself is left out, as its likeness to itself would be reported as a copy.
            if (name != level.name) {
                others[name] = other;
            }
        }
    } else {
        // A level of no world list is compared with the other levels of its folder.
        std::error_code error;
        std::vector<fs::path> files;
        for (const auto& entry :
             fs::directory_iterator(fs::path(level.path).parent_path(), error)) {
            const std::string extension = entry.path().extension().string();
            if ((extension == ".svg" || extension == ".svgz") &&
                entry.path().filename().string() != level.name) {
                files.push_back(entry.path());
            }
        }
        std::sort(files.begin(), files.end());
        LevelLoader loader(resources);
        for (const fs::path& file : files) {
            Static other;
            // A drawing without a hero is skipped, so other SVG files in the folder do not count
            // as levels. No replays are passed, so these entries carry object kinds but no
            // gestures.
            if (readStatic(loader, file.string(), {}, other) && other.layout.hasHero) {
                others[file.filename().string()] = std::move(other);
            }
        }
    }
    // Every trivial run but the one without input starts at the hero's position, so there would be
    // nothing to play from here on.
    if (!self.layout.hasHero) {
        err << "tlm-level: " << level.path << ": the level has no hero to play with\n";
        exitCode = LevelTool::kExitUsage;
        return report;
    }
    const bool tutorialShown = self.layout.tutorial >= 0;
    const int workers = options.workers > 0 ? options.workers : LabRunner::defaultWorkers();
    Progress progress(err, "lab " + level.name);
    // Holds `progress` by reference and serves both batches; the object must exist until the
    // second one is done.
    auto progressFn = [&progress](size_t done, size_t total) { progress(done, total); };

    // Solutions, with where the chickens are when each tap starts.
    std::vector<LabJob> jobs;
    // Kept beside `jobs` because that vector is cleared for the second batch. Index i means the
    // same replay in `replayFiles`, `solutionGestures`, `solved` and `solutions`.
    std::vector<std::vector<LabGesture>> solutionGestures;
    for (const std::vector<TLMReplayInput>& inputs : replays) {
        LabJob job;
        job.gestures = LabInputs::split(inputs);
        const long last = inputs.empty() ? 0 : inputs.back().frame;
        // Leaves 1800 frames after the last input for things to settle, and 3600 in any case. A
        // replay whose last input is at frame 1000 gets 3600, one ending at 2500 gets 4300.
        job.frameLimit = std::max(3600L, last + 1800);
        for (const LabGesture& g : job.gestures) {
            if (g.isTap()) {
                job.sampleFrames.push_back(g.startFrame());
            }
        }
        // Sorted and without repeats, so that a frame's position in this list is also the position
        // of its sample. The aiming below depends on that.
        std::sort(job.sampleFrames.begin(), job.sampleFrames.end());
        job.sampleFrames.erase(std::unique(job.sampleFrames.begin(), job.sampleFrames.end()),
                               job.sampleFrames.end());
        solutionGestures.push_back(job.gestures);
        jobs.push_back(job);
    }
    // The results are read as one per job, in the order of the jobs.
    const std::vector<nlohmann::json> solved =
        LabRunner::run(level.path, resources, self.layout.ground, jobs, workers, progressFn);

    nlohmann::json solutions = nlohmann::json::array();
    long longest = 0;
    int bestStars = 0;
    // Stays -1 when no replay wins with at least one star. The window runs and the robustness and
    // window standards are then left out.
    int bestSolution = -1;
    int fewestGestures = -1;
    long solutionOutside = 0;
    for (size_t i = 0; i < solved.size(); ++i) {
        const nlohmann::json& r = solved[i];
        const int gestures = LabInputs::playerGestureCount(solutionGestures[i], tutorialShown);
        // The fallbacks cover a run that came back without results: its state becomes "error",
        // which the later tests treat like any state other than "won".
        nlohmann::json s = {{"replay", replayFiles[i]},
                            {"state", r.value("state", "error")},
                            {"saved", r.value("saved", 0)},
                            {"lost", r.value("lost", 0)},
                            {"total", r.value("total", 0)},
                            {"pieces", r.value("pieces", 0)},
                            {"piecesTotal", r.value("piecesTotal", 0)},
                            {"stars", r.value("stars", 0)},
                            {"frames", r.value("frames", 0)},
                            {"gestures", gestures},
                            {"outsideFrames", r.value("outside", 0)},
                            {"outsideFirst", r.value("outsideFirst", -1)}};
        if (r.contains("error")) {
            s["error"] = r["error"];
        }
        solutions.push_back(s);
        // Counts the frames of all the replays, including those that do not win, and feeds the
        // framing standard.
        solutionOutside += r.value("outside", 0L);
        if (s["state"] == "won") {
            longest = std::max(longest, r.value("frames", 0L));
            if (fewestGestures < 0 || gestures < fewestGestures) {
                fewestGestures = gestures;
            }
            // A strict comparison: of two replays with equal stars the first one stays the best.
            if (r.value("stars", 0) > bestStars) {
                bestStars = r.value("stars", 0);
                bestSolution = static_cast<int>(i);
            }
            // Aim the taps on chickens.
            const nlohmann::json& samples = r["samples"];
            size_t sample = 0;
            std::vector<long> frames = jobs[i].sampleFrames;
            for (LabGesture& g : solutionGestures[i]) {
                // The tutorial's opening gesture is not aimed at a chicken. It is recognised by
                // its address, which is why the loop takes the gestures by reference; that also
                // lets the aim be written back.
                if (!g.isTap() || (tutorialShown && &g == &solutionGestures[i].front())) {
                    continue;
                }
                // Turns the tap's start frame into the index of its sample. A run may return fewer
                // samples than were asked for, hence the second test below, which leaves such a
                // tap without an aim.
                const auto at = std::find(frames.begin(), frames.end(), g.startFrame());
                sample = static_cast<size_t>(at - frames.begin());
                if (at == frames.end() || sample >= samples.size()) {
                    continue;
                }
                // Starting at the radius makes it the limit as well: a chicken 24 points away or
                // more is not picked. With distances 30, 10 and 7 the index moves to 1 and then to
                // 2.
                float nearest = kAimRadius;
                int index = 0;
                for (const nlohmann::json& c : samples[sample]) {
                    const engine::Vec2 p(c[0].get<float>(), c[1].get<float>());
                    const engine::Vec2 d = g.inputs[0].point - p;
                    const float distance = std::sqrt(d.x * d.x + d.y * d.y);
                    if (distance < nearest) {
                        nearest = distance;
                        // `aimChicken` is the chicken's place in the sample, and `aimOffset`
                        // points from the chicken to the finger. They are set before the gestures
                        // are handed to jitter below, so the jittered runs are built from aimed
                        // taps.
                        g.aimChicken = index;
                        g.aimOffset = d;
                    }
                    ++index;
                }
            }
        }
    }
    report["solutions"] = solutions;

    // Everything else in one batch over the workers.
    jobs.clear();
    // The random gestures are drawn here, before any job goes to a worker. The number of workers
    // therefore has no influence on what is played, and the same options and seed build the same
    // jobs.
    LabRandom random(options.seed);
    // Says what the job at the same index was for, since a result does not tell by itself. Each
    // push to `jobs` below needs its push to `slots`; one without the other would credit results
    // to the wrong test.
    struct Slot {
        std::string what;
        size_t solution = 0;
        size_t input = 0;
        int direction = 0;
    };
    std::vector<Slot> slots;
    // Twice the longest winning replay, but at least 2400 frames: a longest win of 1500 gives
    // 3000, one of 900 gives 2400. With no win at all it is 2400.
    const long limit = std::max(2400L, 2 * longest);
    for (size_t i = 0; i < solved.size(); ++i) {
        if (solutions[i]["state"] != "won") {
            continue;
        }
        // Each winning replay gets its own full set of runs, so two of them at the default of 100
        // add 200 jobs.
        for (long n = 0; n < options.runs; ++n) {
            LabJob job;
            job.gestures =
                LabInputs::jitter(solutionGestures[i], LabSlack(), random, tutorialShown);
            // 600 frames more than the replay itself took, room for a win that comes late because
            // of the jitter.
            job.frameLimit = solutions[i]["frames"].get<long>() + 600;
            jobs.push_back(job);
            slots.push_back({"robust", i, 0, 0});
        }
    }
    std::vector<TLMReplayInput> windowInputs;
    if (options.windows && bestSolution >= 0) {
        // The gestures are joined into one flat list of inputs, so that `k` can name a single
        // event in the jobs, the slots and the window report.
        windowInputs = LabInputs::join(solutionGestures[static_cast<size_t>(bestSolution)]);
        // The first two inputs belong to the gesture that closes the tutorial, so they get no
        // window.
        const size_t closer = tutorialShown ? 2 : 0;
        for (size_t k = closer; k < windowInputs.size(); ++k) {
            // The other kinds of input are passed over. In the window report the gaps do not
            // matter, as an event without runs is skipped there.
            if (windowInputs[k].kind != TLMReplayInput::Kind::Down &&
                windowInputs[k].kind != TLMReplayInput::Kind::Move) {
                continue;
            }
            // Two jobs per event, -1 to the left and 1 to the right, because the room on the two
            // sides can differ. An event with 6 points to the left and 15 to the right has a
            // window of 21.
            for (int direction : {-1, 1}) {
                LabJob job;
                job.kind = LabJob::Kind::Window;
                job.gestures = LabInputs::split(windowInputs);
                job.input = k;
                job.direction = direction;
                job.maxReach = kWindowMaxReach;
                job.frameLimit =
                    solutions[static_cast<size_t>(bestSolution)]["frames"].get<long>() + 600;
                jobs.push_back(job);
                slots.push_back({"window", static_cast<size_t>(bestSolution), k, direction});
            }
        }
    }
    // Adds one job and its slot together, which keeps the two vectors in step for the trivial
    // runs.
    auto trivial = [&](const char* what, std::vector<TLMReplayInput> inputs, long frames) {
        LabJob job;
        job.gestures = LabInputs::split(inputs);
        job.frameLimit = frames;
        jobs.push_back(job);
        slots.push_back({what, 0, 0, 0});
    };
    // No input at all, not even one to close a tutorial. The standard expects the level to be
    // still in its loading state after these 600 frames.
    trivial("none", {}, 600);
    trivial("tap", LabInputs::tapOn(self.layout.hero, tutorialShown), limit);
    // Without a door the drag's target is the hero's own x, so the runs still take place and the
    // report keeps its shape.
    const float doorX = self.layout.hasDoor ? self.layout.door.x : self.layout.hero.x;
    // The same drag at three speeds, as the outcome of a drag can depend on how fast it is. The
    // summary text counts the wins "of 3 speeds".
    for (long frames : {30L, 60L, 120L}) {
        trivial("door", LabInputs::dragTo(self.layout.hero, doorX, frames, tutorialShown), limit);
    }
    for (long n = 0; n < options.drags; ++n) {
        trivial("random", LabInputs::randomDrag(self.layout.hero, random, tutorialShown), limit);
    }
    // results[k] belongs to slots[k] and jobs[k]. `jobs` must be kept after the run, because the
    // dead end example is written from it.
    const std::vector<nlohmann::json> results =
        LabRunner::run(level.path, resources, self.layout.ground, jobs, workers, progressFn);
    progress.end();

    // Robustness.
    nlohmann::json robustness = nlohmann::json::array();
    // -1 means not measured, which differs from a measured share of 0. The difficulty figure
    // relies on the sign to tell them apart.
    double bestRobust = -1.0;
    double bestRobustStars = -1.0;
    for (size_t i = 0; i < solved.size(); ++i) {
        if (solutions[i]["state"] != "won") {
            continue;
        }
        long runs = 0;
        long won = 0;
        long sameStars = 0;
        for (size_t k = 0; k < results.size(); ++k) {
            if (slots[k].what != "robust" || slots[k].solution != i) {
                continue;
            }
            ++runs;
            if (results[k].value("state", "") == "won") {
                ++won;
                // Counted among the wins but divided by all runs. With 100 runs, 93 wins and 80 of
                // them at the replay's own star count, the shares are 0.93 and 0.80.
                sameStars += results[k].value("stars", 0) == solutions[i]["stars"] ? 1 : 0;
            }
        }
        robustness.push_back({{"replay", replayFiles[i]},
                              {"stars", solutions[i]["stars"]},
                              {"runs", runs},
                              {"wins", won},
                              {"winShare", share(won, runs)},
                              {"sameStarsShare", share(sameStars, runs)}});
        // Just the best replay's shares go on to the standard and the difficulty; the others are
        // listed in the report.
        if (static_cast<int>(i) == bestSolution && runs > 0) {
            bestRobust = share(won, runs);
            bestRobustStars = share(sameStars, runs);
        }
    }
    report["robustness"] = robustness;

    // Finger windows.
    nlohmann::json windows = nlohmann::json::array();
    // Negative until a window has been measured, and printed as "-" in the world table.
    float narrowest = -1.0f;
    for (size_t k = 0; k < windowInputs.size(); ++k) {
        float left = -1.0f;
        float right = -1.0f;
        bool capped = false;
        for (size_t s = 0; s < results.size(); ++s) {
            if (slots[s].what == "window" && slots[s].input == k) {
                // A result without a reach counts as 0, so a run that failed narrows the window
                // instead of hiding it.
                const float reach = results[s].value("reach", 0.0f);
                capped = capped || results[s].value("capped", false);
                (slots[s].direction < 0 ? left : right) = reach;
            }
        }
        // Still -1 means that no window run was made for this event: it was a kind that is not
        // tested, or belonged to the tutorial's gesture.
        if (left < 0.0f) {
            continue;
        }
        const TLMReplayInput& in = windowInputs[k];
        const float width = left + right;
        windows.push_back({{"frame", in.frame},
                           {"event", TLMReplay::kindName(in.kind)},
                           {"x", in.point.x},
                           {"y", in.point.y},
                           {"left", left},
                           {"right", right},
                           {"width", width}});
        if (narrowest < 0.0f || width < narrowest) {
            narrowest = width;
        }
    }
    // `measured` tells a reader whether `narrowest` can be used; without window runs it is -1 and
    // `points` is empty.
    report["windows"] = {{"points", windows},
                         {"narrowest", narrowest},
                         {"maxReach", kWindowMaxReach},
                         {"measured", options.windows && bestSolution >= 0}};

    // Trivial play and dead ends.
    long tapWins = 0;
    long doorRuns = 0;
    long doorWins = 0;
    long randomRuns = 0;
    long randomWins = 0;
    long deadEnds = 0;
    long lostEnds = 0;
    long stuckEnds = 0;
    std::string noInputState;
    std::string example;
    for (size_t k = 0; k < results.size(); ++k) {
        const nlohmann::json& r = results[k];
        const bool won = r.value("state", "") == "won";
        if (slots[k].what == "none") {
            noInputState = r.value("state", "error");
        } else if (slots[k].what == "tap") {
            tapWins += won ? 1 : 0;
        } else if (slots[k].what == "door") {
            ++doorRuns;
            doorWins += won ? 1 : 0;
        } else if (slots[k].what == "random") {
            ++randomRuns;
            randomWins += won ? 1 : 0;
            const std::string dead = r.value("deadEnd", "");
            if (!dead.empty()) {
                ++deadEnds;
                (dead == "lost" ? lostEnds : stuckEnds) += 1;
                // One example is enough: the first dead end is written and later ones are just
                // counted.
                if (example.empty()) {
                    std::error_code error;
                    const fs::path dir = options.outDir.empty()
                                             ? fs::temp_directory_path(error) / "tlm-lab"
                                             : fs::path(options.outDir);
                    fs::create_directories(dir, error);
                    const fs::path file =
                        dir / (fs::path(level.name).stem().string() + "_dead_end.replay");
                    // The opening line is a "#" comment that says what the replay shows. After it
                    // come the inputs of that very job, so the file can be played again.
                    std::ofstream outFile(file);
                    outFile << "# A random drag after which " << level.name
                            << " can no longer be won (" << dead << " at level frame "
                            << r.value("deadEndFrame", -1L) << ") and no end screen shows.\n";
                    for (const TLMReplayInput& in : LabInputs::join(jobs[k].gestures)) {
                        outFile << TLMReplay::formatLine(in) << "\n";
                    }
                    // The stream's state covers the opening as well as the writing. If either
                    // failed, `example` stays empty, and the next dead end tries again.
                    example = outFile ? file.string() : "";
                }
            }
        }
    }
    // 0 when no drags were asked for, so with --drags 0 the limit on random wins cannot be
    // exceeded.
    const double randomShare = share(randomWins, randomRuns);
    report["trivial"] = {
        {"noInput", {{"state", noInputState}, {"staysLoading", noInputState == "loading"}}},
        {"tapHero", {{"runs", 1}, {"wins", tapWins}, {"winShare", share(tapWins, 1)}}},
        {"dragToDoor",
         {{"runs", doorRuns}, {"wins", doorWins}, {"winShare", share(doorWins, doorRuns)}}},
        {"randomDrags", {{"runs", randomRuns}, {"wins", randomWins}, {"winShare", randomShare}}}};
    // Based on the random drags alone, so `runs` repeats their number. A dead end that is not
    // "lost" is counted as stuck.
    report["deadEnds"] = {
        {"runs", randomRuns}, {"deadEnds", deadEnds}, {"share", share(deadEnds, randomRuns)},
        {"lost", lostEnds},   {"stuck", stuckEnds},   {"example", example}};

    // Framing.
    const std::vector<LabLayout::FramingFault> framingFaults = LabLayout::framing(self.layout);
    nlohmann::json faults = nlohmann::json::array();
    for (const LabLayout::FramingFault& f : framingFaults) {
        faults.push_back(f.what + ": " + f.why);
    }
    report["framing"] = {
        {"screen",
         "3:2 at 480x320 (4:3 adds 40 points at the top, 16:9 about 40 at the left "
         "and 49 at the right; nothing is cut)"},
        {"margin", LabLayout::kMargin},
        {"faults", faults},
        {"solutionOutsideFrames", solutionOutside}};

    // Difficulty: gestures of the shortest solution, made harder by a rare random win and by a
    // solution that needs precision.
    const double robustFactor = bestRobust < 0.0 ? 1.0 : bestRobust;
    // Four gestures, 5% random wins and 90% robust runs give 4 * 0.95 * 1.1 = 4.18. Without a
    // winning replay the figure is 0, and without robustness runs the last factor is 1.
    const double difficulty =
        fewestGestures < 0 ? 0.0 : fewestGestures * (1.0 - randomShare) * (2.0 - robustFactor);
    report["difficulty"] = {{"gestures", fewestGestures},
                            {"randomWinShare", randomShare},
                            {"robustWinShare", bestRobust},
                            {"figure", difficulty}};

    // Likeness.
    std::string nearest;
    double nearestSimilarity = 0.0;
    std::vector<std::pair<double, std::string>> copies;
    for (const auto& [name, other] : others) {
        const double s = LabLayout::similarity(self.print, other.print);
        // The first level is taken whatever its similarity, so `nearest` has a name whenever there
        // was something to compare with. On a tie the name that sorts first stays.
        if (nearest.empty() || s > nearestSimilarity) {
            nearest = name;
            nearestSimilarity = s;
        }
        if (s >= kLikenessThreshold) {
            copies.emplace_back(s, name);
        }
    }
    // Sorting through reverse iterators puts the highest similarity first, so the failure text
    // names the closest copy at its start.
    std::sort(copies.rbegin(), copies.rend());
    nlohmann::json copiesJson = nlohmann::json::array();
    std::string copiesText;
    for (const auto& [s, name] : copies) {
        copiesJson.push_back({{"level", name}, {"similarity", s}});
        copiesText += (copiesText.empty() ? "" : ", ") + name + " (" + fixed(s, 2) + ")";
    }
    report["likeness"] = {{"nearest", nearest},
                          {"similarity", nearestSimilarity},
                          {"threshold", kLikenessThreshold},
                          {"copies", copiesJson},
                          {"compared", others.size()}};

    // Stars.
    report["stars"] = {{"pieces", self.layout.pieces},
                       {"reachable", LabLayout::reachableStars(self.layout.pieces)}};

    // Tutorial.
    std::vector<Tutorial> table;
    std::string tableFile;
    nlohmann::json tutorialReport = {{"shows", self.layout.tutorial}};
    std::string tutorialProblem;
    bool tutorialChecked = false;
    // Without a world there is no order of levels, and so no way to tell which ideas are new. The
    // check is then left out.
    if (level.world != nullptr &&
        readTutorials(fs::path(level.path).parent_path(), table, tableFile)) {
        tutorialChecked = true;
        // The ideas a player has met in the levels before this one. The loop stops at the level's
        // own name, and levels that could not be read add nothing.
        std::set<std::string> before;
        for (const std::string& name : order) {
            if (name == level.name) {
                break;
            }
            const auto other = others.find(name);
            if (other != others.end()) {
                before.insert(other->second.ideas.begin(), other->second.ideas.end());
            }
        }
        // True as soon as one object kind or gesture of the row is in the set.
        auto has = [](const std::set<std::string>& ideas, const Tutorial& t) {
            for (const std::string& o : t.objects) {
                if (ideas.count(o)) {
                    return true;
                }
            }
            for (const std::string& g : t.gestures) {
                if (ideas.count(g)) {
                    return true;
                }
            }
            return false;
        };
        std::vector<const Tutorial*> introduced;
        nlohmann::json introducedJson = nlohmann::json::array();
        for (const Tutorial& t : table) {
            // A row is introduced here when this level uses it and no earlier one does. If a row
            // names two object kinds and an earlier level had one of them, the idea is no longer
            // new.
            if (has(self.ideas, t) && !has(before, t)) {
                // Stores pointers into `table`, so nothing may be added to the table after this
                // loop has begun.
                introduced.push_back(&t);
                introducedJson.push_back({{"number", t.number}, {"idea", t.idea}});
            }
        }
        tutorialReport["introduces"] = introducedJson;
        const Tutorial* shown = nullptr;
        for (const Tutorial& t : table) {
            if (t.number == self.layout.tutorial) {
                shown = &t;
            }
        }
        const bool showsIntroduced =
            shown != nullptr &&
            std::find(introduced.begin(), introduced.end(), shown) != introduced.end();
        // Three mistakes, tested in this order: a tutorial number without a row, a tutorial whose
        // idea is not new here, and a new idea without a tutorial. A level that introduces two
        // ideas and shows either one passes.
        if (self.layout.tutorial >= 0 && shown == nullptr) {
            tutorialProblem = "shows tutorial " + std::to_string(self.layout.tutorial) +
                              ", which the table has not";
        } else if (shown != nullptr && !showsIntroduced) {
            tutorialProblem = "shows tutorial " + std::to_string(shown->number) + " (" +
                              shown->idea + "), an idea it does not introduce";
        } else if (!introduced.empty() && shown == nullptr) {
            tutorialProblem =
                "introduces " + introduced.front()->idea +
                " but shows no tutorial (tuto=" + std::to_string(introduced.front()->number) + ")";
        }
    }
    tutorialReport["checked"] = tutorialChecked;
    tutorialReport["problem"] = tutorialProblem;
    report["tutorial"] = tutorialReport;

    // The standards.
    nlohmann::json standards = nlohmann::json::array();
    // Adds a verdict and drops the reason when it passed, so callers can build the text without
    // testing first.
    auto standard = [&standards](const char* name, bool passed, const std::string& why) {
        standards.push_back({{"name", name}, {"passed", passed}, {"why", passed ? "" : why}});
    };
    {
        // Two conditions: some replay wins with three stars, and every replay given wins. A
        // one-star replay therefore does no harm as long as it wins. With no replays at all the
        // standard fails.
        bool ok = bestStars == 3;
        std::string why = ok ? "" : "no given replay wins with 3 stars";
        for (const nlohmann::json& s : solutions) {
            if (s["state"] != "won") {
                ok = false;
                why = s["replay"].get<std::string>() + " ends " + s["state"].get<std::string>();
            }
        }
        standard("solutions", ok, why);
    }
    // A standard that was not measured is left out of the list instead of being passed or failed.
    if (options.runs > 0 && bestSolution >= 0) {
        standard("robust", bestRobust >= kRobustWins && bestRobustStars >= kRobustStars,
                 "the 3-star replay wins " + percent(bestRobust) + " of jittered runs, " +
                     percent(bestRobustStars) + " with 3 stars (needs 90% and 75%)");
    }
    if (options.windows && bestSolution >= 0 && narrowest >= 0.0f) {
        std::string at;
        for (const nlohmann::json& w : windows) {
            // Exact comparison works here because `narrowest` was taken from one of these widths,
            // and a float survives being stored as a double unchanged.
            if (w["width"].get<float>() == narrowest) {
                at = w["event"].get<std::string>() + " at frame " +
                     std::to_string(w["frame"].get<long>());
                break;
            }
        }
        standard("finger-window", narrowest >= kWindowNeeded,
                 "the " + at + " of the 3-star replay has a finger window of " +
                     fixed(narrowest, 0) + " points in x (needs 20)");
    }
    // The first two normal levels of a world may be won by trivial play. Bonus levels, levels
    // without a world and normal levels from the third on may not.
    const bool trivialHeld = level.bonus || level.index == 0 || level.index >= kTrivialFromLevel;
    {
        std::vector<std::string> whys;
        // Held for the first levels too, unlike the three tests that follow.
        if (noInputState != "loading") {
            whys.push_back("with no input the level leaves the loading state (" + noInputState +
                           ")");
        }
        if (trivialHeld) {
            if (tapWins > 0) {
                whys.push_back("one tap on the hero wins");
            }
            if (doorWins > 0) {
                whys.push_back("one straight drag to the door wins (" + std::to_string(doorWins) +
                               " of " + std::to_string(doorRuns) + " speeds)");
            }
            if (randomShare > kRandomWinsAllowed) {
                whys.push_back("random single drags win " + percent(randomShare) +
                               " (10% allowed)");
            }
        }
        std::string why;
        for (const std::string& w : whys) {
            why += (why.empty() ? "" : "; ") + w;
        }
        standard("trivial", whys.empty(), why);
    }
    {
        std::string why;
        for (const LabLayout::FramingFault& f : framingFaults) {
            why += (why.empty() ? "" : "; ") + f.what + ": " + f.why;
        }
        // Frames off the screen during the solutions fail the standard even when the layout at
        // rest has no fault.
        if (solutionOutside > 0) {
            why += std::string(why.empty() ? "" : "; ") + std::to_string(solutionOutside) +
                   " frames with the hero or a chicken off the screen during the solutions";
        }
        standard("framing", why.empty(), why);
    }
    standard("pieces", self.layout.pieces >= kPiecesNeeded,
             std::to_string(self.layout.pieces) + " puzzle pieces (needs 2)");
    // A level with nothing to be compared with gets no verdict on likeness.
    if (!others.empty()) {
        standard("likeness", copies.empty(),
                 "its layout is a copy of " + copiesText + " (threshold " +
                     fixed(kLikenessThreshold, 2) + ")");
    }
    if (tutorialChecked) {
        standard("tutorial", tutorialProblem.empty(), tutorialProblem);
    }
    report["standards"] = standards;
    // `workers` is the number really used, not the 0 that stands for the default, so the report is
    // enough to repeat the run.
    report["settings"] = {{"runs", options.runs},
                          {"drags", options.drags},
                          {"seed", options.seed},
                          {"workers", workers},
                          {"windows", options.windows}};
    report["seconds"] =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    for (const nlohmann::json& s : standards) {
        // Without --strict a failed standard shows in the report but leaves the exit code at
        // success.
        if (!s["passed"].get<bool>() && options.strict) {
            exitCode = LevelTool::kExitFailed;
        }
    }
    return report;
}

// Reads the keys that labLevel writes, so a key renamed there must be renamed here. It must not be
// given the incomplete report of a usage error, as indexing a const JSON object with an absent key
// is undefined.
void printSummary(const nlohmann::json& r, std::ostream& out) {
    const std::string name = r["level"];
    out << name << ":\n";
    for (const nlohmann::json& s : r["solutions"]) {
        out << "  solution   " << fs::path(s["replay"].get<std::string>()).filename().string()
            << ": " << s["state"].get<std::string>() << ", saved " << s["saved"] << "/"
            << s["total"] << ", lost " << s["lost"] << ", pieces " << s["pieces"] << "/"
            << s["piecesTotal"] << ", " << s["stars"] << " stars, " << s["frames"] << " frames, "
            << s["gestures"] << " gestures\n";
    }
    for (const nlohmann::json& s : r["robustness"]) {
        out << "  robust     " << fs::path(s["replay"].get<std::string>()).filename().string()
            << ": " << percent(s["winShare"]) << " of " << s["runs"] << " jittered runs win, "
            << percent(s["sameStarsShare"]) << " with " << s["stars"] << " stars\n";
    }
    if (r["windows"]["measured"].get<bool>()) {
        out << "  window     narrowest finger window " << fixed(r["windows"]["narrowest"], 0)
            << " points in x over " << r["windows"]["points"].size() << " points";
        for (const nlohmann::json& w : r["windows"]["points"]) {
            // Stops at the first event with the narrowest width; others with the same width are
            // not shown.
            if (w["width"] == r["windows"]["narrowest"]) {
                out << " (" << w["event"].get<std::string>() << " at frame " << w["frame"] << ", -"
                    << fixed(w["left"], 0) << "/+" << fixed(w["right"], 0) << ")";
                break;
            }
        }
        out << "\n";
    }
    const nlohmann::json& t = r["trivial"];
    out << "  trivial    no input: " << t["noInput"]["state"].get<std::string>()
        << "; tap on hero: " << percent(t["tapHero"]["winShare"])
        << "; drag to door: " << percent(t["dragToDoor"]["winShare"]) << "; "
        << t["randomDrags"]["runs"] << " random drags: " << percent(t["randomDrags"]["winShare"])
        << " win\n";
    out << "  framing    " << r["framing"]["faults"].size() << " faults at the 3:2 screen, "
        << r["framing"]["solutionOutsideFrames"] << " frames off screen in the solutions\n";
    for (const nlohmann::json& f : r["framing"]["faults"]) {
        out << "             " << f.get<std::string>() << "\n";
    }
    const nlohmann::json& d = r["deadEnds"];
    out << "  dead ends  " << percent(d["share"]) << " of random runs (" << d["lost"] << " lost, "
        << d["stuck"] << " stuck)";
    if (!d["example"].get<std::string>().empty()) {
        out << ", e.g. " << d["example"].get<std::string>();
    }
    out << "\n";
    out << "  difficulty " << fixed(r["difficulty"]["figure"], 2) << " ("
        << r["difficulty"]["gestures"] << " gestures, random wins "
        << percent(r["difficulty"]["randomWinShare"]) << ")\n";
    if (!r["likeness"]["nearest"].get<std::string>().empty()) {
        out << "  likeness   nearest " << r["likeness"]["nearest"].get<std::string>()
            << ", similarity " << fixed(r["likeness"]["similarity"], 2) << "\n";
    }
    out << "  stars      " << r["stars"]["pieces"] << " pieces: stars reachable";
    for (const nlohmann::json& s : r["stars"]["reachable"]) {
        out << " " << s;
    }
    out << "\n";
    if (r["tutorial"]["checked"].get<bool>()) {
        out << "  tutorial   shows " << r["tutorial"]["shows"] << ", introduces";
        if (r["tutorial"]["introduces"].empty()) {
            out << " nothing new";
        }
        for (const nlohmann::json& i : r["tutorial"]["introduces"]) {
            out << " " << i["number"] << " (" << i["idea"].get<std::string>() << ")";
        }
        out << "\n";
    }
    std::string failed;
    for (const nlohmann::json& s : r["standards"]) {
        if (!s["passed"].get<bool>()) {
            out << "  FAILED     " << s["name"].get<std::string>() << " (" << name
                << "): " << s["why"].get<std::string>() << "\n";
        }
    }
    out << "  (" << fixed(r["seconds"], 1) << " s)\n";
}

}  // namespace

const char* LevelLab::usage() {
    return "       tlm-level lab FILE [--replay R]... [--runs N] [--drags N] [--seed S] [--json]\n"
           "                 [--strict] [--no-windows] [--workers N] [--out DIR]\n"
           "       tlm-level lab --world tlm_wN.plist [the same options but --replay]\n";
}

// `out` receives the report and `err` the messages and progress, so JSON output can be piped on
// without other text in it. Returns a usage error for bad arguments or unreadable input, and
// kExitFailed just when --strict is set.
int LevelLab::run(const std::vector<std::string>& arguments, const std::string& resources,
                  std::ostream& out, std::ostream& err) {
    Options options;
    std::string problem;
    if (!parse(arguments, options, problem)) {
        // The usage text begins with seven blanks, so that its further lines stand under the first
        // one. Skipping six of them leaves a single blank after "usage:".
        err << "tlm-level: " << problem << "\nusage:" << (usage() + 6);
        return LevelTool::kExitUsage;
    }
    std::error_code error;
    if (options.world.empty()) {
        const fs::path path = fs::absolute(options.file, error).lexically_normal();
        if (!fs::is_regular_file(path, error)) {
            err << "tlm-level: " << options.file << ": no such file\n";
            return LevelTool::kExitUsage;
        }
        for (const std::string& r : options.replays) {
            if (!fs::is_regular_file(r, error)) {
                err << "tlm-level: replay " << r << ": no such file\n";
                return LevelTool::kExitUsage;
            }
        }
        // Declared outside the `if` because `level` keeps a pointer to it that labLevel uses
        // later.
        World world;
        LevelContext level;
        level.name = path.filename().string();
        level.path = path.string();
        if (findWorldOf(path, world)) {
            level.world = &world;
            const auto at = std::find(world.normal.begin(), world.normal.end(), level.name);
            // findWorldOf succeeds when the name is in the play order, so a level missing from the
            // normal list must be a bonus level.
            level.bonus = at == world.normal.end();
            level.index = level.bonus ? 0 : static_cast<int>(at - world.normal.begin()) + 1;
        }
        int code = 0;
        const nlohmann::json report =
            labLevel(options, level, options.replays, resources, err, code);
        // The reason has already gone to `err`, and the report is incomplete, so nothing is
        // printed.
        if (code == LevelTool::kExitUsage) {
            return code;
        }
        if (options.json) {
            out << report.dump(2) << "\n";
        } else {
            printSummary(report, out);
        }
        return code;
    }

    // A whole world.
    World world;
    if (!readWorld(options.world, world, problem)) {
        err << "tlm-level: " << problem << "\n";
        return LevelTool::kExitUsage;
    }
    nlohmann::json levels = nlohmann::json::array();
    int exitCode = LevelTool::kExitOk;
    const std::vector<std::string> order = world.playOrder();
    // The layouts are read once and shared through `worldStatics`. Otherwise labLevel would read
    // the whole world again for each of its levels.
    const std::map<std::string, Static> statics =
        readWorldStatics(world, options.replayDirs, resources);
    for (const std::string& name : order) {
        LevelContext level;
        level.worldStatics = &statics;
        level.name = name;
        level.path = levelFileOf(world, name);
        level.world = &world;
        const auto at = std::find(world.normal.begin(), world.normal.end(), name);
        level.bonus = at == world.normal.end();
        level.index = level.bonus ? 0 : static_cast<int>(at - world.normal.begin()) + 1;
        // A listed level without a file ends the whole run, because the star totals and the
        // correlation below need every level. Summaries printed before it stay on the output.
        if (level.path.empty()) {
            err << "tlm-level: " << name << " of " << options.world << ": no such level file\n";
            return LevelTool::kExitUsage;
        }
        level.path = fs::absolute(level.path, error).lexically_normal().string();
        const std::vector<std::string> replays =
            committedReplays(level.path, options.replayDirs, world.plist);
        int code = 0;
        nlohmann::json report = labLevel(options, level, replays, resources, err, code);
        if (code == LevelTool::kExitUsage) {
            return code;
        }
        // A failed standard is remembered and the loop goes on, so one failing level does not hide
        // the results of the rest.
        if (code != LevelTool::kExitOk) {
            exitCode = code;
        }
        // Added here and not in labLevel, so a single level's JSON lacks these two keys. The world
        // figures below read them.
        report["index"] = level.index;
        report["bonus"] = level.bonus;
        if (!options.json) {
            printSummary(report, out);
        }
        levels.push_back(report);
    }

    // The world's figures.
    const size_t quarters = (world.normal.size() + 3) / 4;
    // Takes the last entry of `reachable` as the highest, which relies on that list being in
    // rising order and not empty.
    auto maxStars = [](const nlohmann::json& r) {
        return r["stars"]["reachable"].back().get<int>();
    };
    // Returns a pointer into `levels`, which stays valid because no report is added after this
    // point.
    auto find = [&levels](const std::string& name) -> const nlohmann::json* {
        for (const nlohmann::json& r : levels) {
            if (r["level"] == name) {
                return &r;
            }
        }
        return nullptr;
    };
    int total = 0;
    nlohmann::json perQuarter = nlohmann::json::array();
    nlohmann::json bonusOpens = nlohmann::json::array();
    bool everyBonus = true;
    for (size_t q = 0; q < quarters; ++q) {
        int stars = 0;
        // A quarter's bonus level opens when every normal level of the quarter can give three
        // stars. One that cannot is enough to close it, and `short3` collects the culprits for the
        // message.
        bool opens = true;
        std::string short3;
        for (size_t i = q * 4; i < std::min(world.normal.size(), q * 4 + 4); ++i) {
            const nlohmann::json* r = find(world.normal[i]);
            const int best = r ? maxStars(*r) : 0;
            stars += best;
            if (best != 3) {
                opens = false;
                short3 += (short3.empty() ? "" : ", ") + world.normal[i] + " gives at most " +
                          std::to_string(best) + (best == 1 ? " star" : " stars");
            }
        }
        if (q < world.bonus.size()) {
            const nlohmann::json* r = find(world.bonus[q]);
            // The stars of a bonus level count just when it can open. Four levels with 3 stars
            // each and a bonus with 3 give 15; if one of the four gives at most 2, the quarter has
            // 11.
            stars += r && opens ? maxStars(*r) : 0;
            bonusOpens.push_back({{"bonus", world.bonus[q]}, {"opens", opens}, {"why", short3}});
            everyBonus = everyBonus && opens;
        }
        perQuarter.push_back(stars);
        total += stars;
    }
    // Three stars for each level in the play order, bonus levels included. A single bonus level
    // that stays closed therefore keeps the total below this and the all-stars achievement out of
    // reach.
    const int possible = static_cast<int>(order.size()) * 3;
    // The achievements the world's stars decide: its all-stars one and the bonus unlock.
    static const char* kAllStars[] = {"tolmo.ach.0004", "tolmo.ach.0005", "tolmo.ach.0006",
                                      "tolmo.ach.0013"};
    nlohmann::json achievements = nlohmann::json::array();
    // The bounds also protect the array index: the table has four entries, and a list with another
    // kind of name has number 0.
    if (world.number >= 1 && world.number <= 4) {
        achievements.push_back({{"id", kAllStars[world.number - 1]},
                                {"when", "the world's levels hold every star"},
                                {"earnable", total == possible}});
    }
    bool anyBonus = false;
    for (const nlohmann::json& b : bonusOpens) {
        anyBonus = anyBonus || b["opens"].get<bool>();
    }
    achievements.push_back(
        {{"id", "tolmo.ach.0008"}, {"when", "a win opens a bonus level"}, {"earnable", anyBonus}});
    // Level number and difficulty of the normal levels, at matching positions. Bonus levels have
    // index 0 and would distort the ranking, so they are left out.
    std::vector<double> numbers;
    std::vector<double> difficulties;
    for (const nlohmann::json& r : levels) {
        if (!r["bonus"].get<bool>()) {
            numbers.push_back(r["index"].get<double>());
            difficulties.push_back(r["difficulty"]["figure"].get<double>());
        }
    }
    const double correlation = LabLayout::rankCorrelation(numbers, difficulties);
    // Whether each bonus level is harder than every normal level of its quarter.
    nlohmann::json bonusHarder = nlohmann::json::array();
    // A bonus level beyond the last quarter has no normal levels to be measured against and gets
    // no entry.
    for (size_t q = 0; q < world.bonus.size() && q < quarters; ++q) {
        const nlohmann::json* bonus = find(world.bonus[q]);
        double hardest = 0.0;
        for (size_t i = q * 4; i < std::min(world.normal.size(), q * 4 + 4); ++i) {
            if (const nlohmann::json* r = find(world.normal[i])) {
                hardest = std::max(hardest, r->at("difficulty").at("figure").get<double>());
            }
        }
        const double own = bonus ? bonus->at("difficulty").at("figure").get<double>() : 0.0;
        // Strictly greater, so a bonus level as hard as the hardest of its quarter is reported as
        // not above it.
        bonusHarder.push_back({{"bonus", world.bonus[q]},
                               {"difficulty", own},
                               {"hardestOfQuarter", hardest},
                               {"harder", own > hardest}});
    }
    nlohmann::json figures = {
        {"bonusHarder", bonusHarder},   {"starsReachable", total},
        {"starsPossible", possible},    {"starsPerQuarter", perQuarter},
        {"bonus", bonusOpens},          {"everyBonusOpens", everyBonus},
        {"achievements", achievements}, {"difficultyRankCorrelation", correlation}};
    // In JSON mode the summaries were held back in the loop, so the output is this one document
    // and can be parsed as a whole.
    if (options.json) {
        out << nlohmann::json({{"world", options.world}, {"levels", levels}, {"figures", figures}})
                   .dump(2)
            << "\n";
        return exitCode;
    }
    out << "\n" << options.world << "\n";
    out << "level      frames  robust(win/3*)  window  trivial(none/tap/door/random)  dead  "
           "difficulty  nearest (similarity)  failed\n";
    for (const nlohmann::json& r : levels) {
        char line[512];
        // The best solution's figures: the first replay with the most stars.
        std::string frames = "-";
        int best = 0;
        for (const nlohmann::json& s : r["solutions"]) {
            // A strict comparison from 0: the first replay with the most stars gives the frames,
            // and a win without stars leaves the dash.
            if (s["state"] == "won" && s["stars"].get<int>() > best) {
                best = s["stars"].get<int>();
                frames = std::to_string(s["frames"].get<long>());
            }
        }
        std::string robust = "-";
        for (const nlohmann::json& s : r["robustness"]) {
            // Picks the robustness entry by its star count, which leads to the same replay as
            // above: entries are in replay order and the first match is taken. Without runs the
            // dash stays.
            if (s["stars"].get<int>() == best && s["runs"].get<long>() > 0) {
                robust = percent(s["winShare"]) + "/" + percent(s["sameStarsShare"]);
                break;
            }
        }
        const std::string window =
            r["windows"]["narrowest"].get<double>() < 0 ? "-" : fixed(r["windows"]["narrowest"], 0);
        const nlohmann::json& t = r["trivial"];
        // Reads like "ok/0%/0%/4%": no input, tap on the hero, drag to the door, random drags.
        // "PLAYS" marks a level that leaves the loading state by itself.
        const std::string trivial =
            std::string(t["noInput"]["staysLoading"].get<bool>() ? "ok" : "PLAYS") + "/" +
            percent(t["tapHero"]["winShare"]) + "/" + percent(t["dragToDoor"]["winShare"]) + "/" +
            percent(t["randomDrags"]["winShare"]);
        std::string failed;
        for (const nlohmann::json& s : r["standards"]) {
            if (!s["passed"].get<bool>()) {
                failed += (failed.empty() ? "" : ",") + s["name"].get<std::string>();
            }
        }
        // The widths match the header line printed above, so a change to one column has to be made
        // in both. snprintf cuts a row that would not fit the buffer.
        std::snprintf(
            line, sizeof line, "%-10s %6s  %-14s  %6s  %-29s  %4s  %10s  %-10s (%s)  %s\n",
            fs::path(r["level"].get<std::string>()).stem().string().c_str(), frames.c_str(),
            robust.c_str(), window.c_str(), trivial.c_str(),
            percent(r["deadEnds"]["share"]).c_str(), fixed(r["difficulty"]["figure"], 2).c_str(),
            fs::path(r["likeness"]["nearest"].get<std::string>()).stem().string().c_str(),
            fixed(r["likeness"]["similarity"], 2).c_str(), failed.empty() ? "-" : failed.c_str());
        out << line;
    }
    out << "stars reachable: " << total << " of " << possible << "; per quarter";
    for (const nlohmann::json& q : perQuarter) {
        out << " " << q;
    }
    out << "\n";
    for (const nlohmann::json& b : bonusOpens) {
        // The reason is the list collected per quarter, for instance a level name followed by
        // "gives at most 2 stars".
        out << "bonus " << b["bonus"].get<std::string>() << ": "
            << (b["opens"].get<bool>() ? "can open"
                                       : "CANNOT open (" + b["why"].get<std::string>() + ")")
            << "\n";
    }
    for (const nlohmann::json& a : achievements) {
        out << "achievement " << a["id"].get<std::string>() << " (" << a["when"].get<std::string>()
            << "): " << (a["earnable"].get<bool>() ? "can be earned" : "CANNOT be earned") << "\n";
    }
    for (const nlohmann::json& b : bonusHarder) {
        out << "bonus " << b["bonus"].get<std::string>() << ": difficulty "
            << fixed(b["difficulty"], 2) << (b["harder"].get<bool>() ? ", above" : ", NOT above")
            << " its quarter's hardest " << fixed(b["hardestOfQuarter"], 2) << "\n";
    }
    // Compares the order of the levels with the order of their difficulties, so the size of the
    // steps between them plays no part.
    out << "difficulty rank correlation with level number: " << fixed(correlation, 2) << "\n";
    return exitCode;
}
