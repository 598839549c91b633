// The layer rules, read from the source tree: includes point down (engine <- TQGameKit <- game <-
// the hosts), and the include graph between the sub-folders of one layer has no cycle beyond the
// ones still known, which are listed here and may only go.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Sub-folder include edges that still lie on a cycle today, "from -> to" with one include that
// makes each. Breaking a cycle makes some of them stale: the test then fails until they are taken
// off this list, so that the list only shrinks. No edge may be added here.
const std::set<std::string> kKnownCycleEdges = {
    // engine/{actions, director, particles, platform, renderer, scene}: the headless host and the
    // file helpers live in engine/platform, which the renderers and the scene graph include
    // (engine/platform/HeadlessHost.cpp includes engine/scene/Scene.h).
    "engine/actions -> engine/scene",
    "engine/director -> engine/actions",
    "engine/director -> engine/renderer",
    "engine/director -> engine/scene",
    "engine/particles -> engine/platform",
    "engine/particles -> engine/renderer",
    "engine/particles -> engine/scene",
    "engine/platform -> engine/director",
    "engine/platform -> engine/renderer",
    "engine/platform -> engine/scene",
    "engine/renderer -> engine/particles",
    "engine/renderer -> engine/platform",
    "engine/scene -> engine/actions",
    "engine/scene -> engine/director",
    "engine/scene -> engine/platform",
    "engine/scene -> engine/renderer",
    // TQGameKit/{application, physics, services, ui}: TQRatingManager (services) opens a
    // TQDialogBox (ui); TQKitPopupQueues (ui) asks TQSocialGamingManager (services).
    "TQGameKit/application -> TQGameKit/physics",
    "TQGameKit/application -> TQGameKit/services",
    "TQGameKit/application -> TQGameKit/ui",
    "TQGameKit/physics -> TQGameKit/application",
    "TQGameKit/physics -> TQGameKit/services",
    "TQGameKit/services -> TQGameKit/application",
    "TQGameKit/services -> TQGameKit/ui",
    "TQGameKit/ui -> TQGameKit/application",
    "TQGameKit/ui -> TQGameKit/services",
    // game/{hud, level}: the level makes its HUD, and the HUD drives the level it shows.
    "game/hud -> game/level",
    "game/level -> game/hud",
};

// Top folders with their rank: a file may include its own layer and those of lower rank.
const std::map<std::string, int> kLayerRanks = {
    {"engine", 0}, {"TQGameKit", 1}, {"game", 2}, {"platform", 3}, {"desktop", 3}};
// The layers whose files are checked (the hosts sit on top and may include everything).
const char* const kCheckedLayers[] = {"engine", "TQGameKit", "game"};

// One include between two source files, where it is written.
struct Include {
    std::string from;  // root-relative file
    int line = 0;
    std::string to;  // root-relative file included
};

std::vector<std::string> split(const std::string& path) {
    std::vector<std::string> parts;
    for (const auto& part : fs::path(path)) {
        parts.push_back(part.generic_string());
    }
    return parts;
}

// The layer's sub-folder a file is in ("engine/scene"), or the layer itself for its top files.
std::string areaOf(const std::string& path) {
    const std::vector<std::string> parts = split(path);
    return parts.size() > 2 ? parts[0] + "/" + parts[1] : parts[0];
}

// The quoted includes of the checked layers' sources that name a file of the tree: written from
// the root ("engine/scene/Node.h") or, if a file exists there, from the including file's folder.
std::vector<Include> readIncludes(const fs::path& root) {
    static const std::regex kInclude(R"(^\s*#\s*include\s*"([^"]+)\")");
    std::vector<Include> includes;
    for (const char* layer : kCheckedLayers) {
        if (!fs::is_directory(root / layer)) {
            continue;
        }
        std::vector<fs::path> files;
        for (const auto& entry : fs::recursive_directory_iterator(root / layer)) {
            const std::string ext = entry.path().extension().string();
            if (entry.is_regular_file() && (ext == ".h" || ext == ".cpp")) {
                files.push_back(entry.path());
            }
        }
        std::sort(files.begin(), files.end());
        for (const fs::path& file : files) {
            const std::string from = file.lexically_relative(root).generic_string();
            std::ifstream in(file);
            std::string text;
            int line = 0;
            while (std::getline(in, text)) {
                ++line;
                std::smatch match;
                if (!std::regex_search(text, match, kInclude)) {
                    continue;
                }
                const std::string written = match[1].str();
                std::string to;
                if (kLayerRanks.count(split(written).front()) != 0) {
                    to = fs::path(written).lexically_normal().generic_string();
                } else {
                    const fs::path beside = (file.parent_path() / written).lexically_normal();
                    if (!fs::exists(beside)) {
                        continue;  // a library's header
                    }
                    to = beside.lexically_relative(root).generic_string();
                }
                includes.push_back({from, line, to});
            }
        }
    }
    return includes;
}

std::string site(const Include& include) {
    return include.from + ":" + std::to_string(include.line) + " includes " + include.to;
}

// Every breach of the layer rules under `root`, one line each naming the includes; `known` are
// the sub-folder edges allowed to stay on a cycle for now.
std::vector<std::string> layerProblems(const fs::path& root, const std::set<std::string>& known) {
    std::vector<std::string> problems;
    std::map<std::string, std::vector<Include>> edges;  // "from -> to" of two areas
    std::map<std::string, std::set<std::string>> graph;
    for (const Include& include : readIncludes(root)) {
        const std::string fromLayer = split(include.from).front();
        const std::string toLayer = split(include.to).front();
        const auto toRank = kLayerRanks.find(toLayer);
        if (toRank == kLayerRanks.end()) {
            continue;
        }
        if (toRank->second > kLayerRanks.at(fromLayer)) {
            problems.push_back(site(include) + ": " + fromLayer + " may not include " + toLayer);
            continue;
        }
        const std::string from = areaOf(include.from);
        const std::string to = areaOf(include.to);
        if (toLayer == fromLayer && from != to) {
            edges[from + " -> " + to].push_back(include);
            graph[from].insert(to);
        }
    }

    // Strongly connected areas (Tarjan): an edge between two areas of one component lies on a
    // cycle.
    std::map<std::string, int> index;
    std::map<std::string, int> low;
    std::map<std::string, int> component;
    std::vector<std::string> stack;
    std::set<std::string> onStack;
    int counter = 0;
    int components = 0;
    std::function<void(const std::string&)> visit = [&](const std::string& v) {
        index[v] = low[v] = counter++;
        stack.push_back(v);
        onStack.insert(v);
        for (const std::string& w : graph[v]) {
            if (index.count(w) == 0) {
                visit(w);
                low[v] = std::min(low[v], low[w]);
            } else if (onStack.count(w) != 0) {
                low[v] = std::min(low[v], index[w]);
            }
        }
        if (low[v] == index[v]) {
            std::string w;
            do {
                w = stack.back();
                stack.pop_back();
                onStack.erase(w);
                component[w] = components;
            } while (w != v);
            ++components;
        }
    };
    std::vector<std::string> areas;
    for (const auto& entry : graph) {
        areas.push_back(entry.first);
    }
    for (const std::string& area : areas) {
        if (index.count(area) == 0) {
            visit(area);
        }
    }

    std::set<std::string> onCycle;
    for (const auto& [name, sites] : edges) {
        const std::string from = areaOf(sites.front().from);
        const std::string to = areaOf(sites.front().to);
        if (component[from] != component[to]) {
            continue;
        }
        onCycle.insert(name);
        if (known.count(name) == 0) {
            std::string problem = "new sub-folder cycle through " + name + ":";
            for (const Include& include : sites) {
                problem += "\n    " + site(include);
            }
            problems.push_back(problem);
        }
    }
    for (const std::string& name : known) {
        if (onCycle.count(name) == 0) {
            problems.push_back("known cycle edge " + name +
                               " is no longer on a cycle: take it off kKnownCycleEdges");
        }
    }
    return problems;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += line + "\n";
    }
    return text;
}

TEST(LayerIncludesTest, SourceTreeKeepsTheLayers) {
    const std::vector<std::string> problems = layerProblems(TLM_SOURCE_DIR, kKnownCycleEdges);
    EXPECT_TRUE(problems.empty()) << joined(problems);
}

// Small trees written for the case, each with one breach the check must name (or none).
TEST(LayerIncludesTest, NamesEachBreach) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> files;  // path, text
        std::set<std::string> known;
        std::vector<std::string> expected;  // what each problem, in order, contains
    };
    const Case kCases[] = {
        {"downward includes pass",
         {{"engine/scene/Node.h", "#pragma once\n"},
          {"TQGameKit/ui/Box.h", "#include \"engine/scene/Node.h\"\n"},
          {"game/hud/HUD.cpp", "#include \"TQGameKit/ui/Box.h\"\n#include <vector>\n"}},
         {},
         {}},
        {"engine includes the kit",
         {{"engine/scene/Node.cpp", "// the node\n#include \"TQGameKit/ui/Box.h\"\n"}},
         {},
         {"engine/scene/Node.cpp:2 includes TQGameKit/ui/Box.h: engine may not include TQGameKit"}},
        {"kit includes the game",
         {{"TQGameKit/ui/Box.cpp", "#include \"game/hud/HUD.h\"\n"}},
         {},
         {"TQGameKit/ui/Box.cpp:1 includes game/hud/HUD.h: TQGameKit may not include game"}},
        {"game includes a host",
         {{"game/hud/HUD.cpp", "#include \"desktop/Window.h\"\n"}},
         {},
         {"game/hud/HUD.cpp:1 includes desktop/Window.h: game may not include desktop"}},
        {"a relative include is followed",
         {{"TQGameKit/ui/Box.cpp", "#  include \"../../game/hud/HUD.h\"\n"},
          {"game/hud/HUD.h", "#pragma once\n"}},
         {},
         {"TQGameKit/ui/Box.cpp:1 includes game/hud/HUD.h"}},
        {"a new cycle names both includes",
         {{"engine/a/A.h", "#include \"engine/b/B.h\"\n"},
          {"engine/b/B.cpp", "\n#include \"engine/a/A.h\"\n"}},
         {},
         {"new sub-folder cycle through engine/a -> engine/b:\n    engine/a/A.h:1 includes "
          "engine/b/B.h",
          "new sub-folder cycle through engine/b -> engine/a:\n    engine/b/B.cpp:2 includes "
          "engine/a/A.h"}},
        {"a known cycle passes",
         {{"engine/a/A.h", "#include \"engine/b/B.h\"\n"},
          {"engine/b/B.cpp", "#include \"engine/a/A.h\"\n"}},
         {"engine/a -> engine/b", "engine/b -> engine/a"},
         {}},
        {"a broken cycle must leave the list",
         {{"engine/a/A.h", "#include \"engine/b/B.h\"\n"}, {"engine/b/B.cpp", "\n"}},
         {"engine/a -> engine/b", "engine/b -> engine/a"},
         {"known cycle edge engine/a -> engine/b is no longer on a cycle",
          "known cycle edge engine/b -> engine/a is no longer on a cycle"}},
    };
    int number = 0;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const fs::path root =
            fs::path(TLM_TEST_OUTPUT_DIR) / "layer_trees" / std::to_string(number++);
        fs::remove_all(root);
        for (const auto& [path, text] : c.files) {
            fs::create_directories((root / path).parent_path());
            std::ofstream(root / path) << text;
        }
        const std::vector<std::string> problems = layerProblems(root, c.known);
        ASSERT_EQ(problems.size(), c.expected.size()) << joined(problems);
        for (size_t i = 0; i < problems.size(); ++i) {
            EXPECT_NE(problems[i].find(c.expected[i]), std::string::npos) << problems[i];
        }
        fs::remove_all(root);
    }
}

}  // namespace
