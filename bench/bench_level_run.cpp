// Cost of a whole level played without drawing: each world-1 level with a three-star replay
// (tests/fixtures/world1 and world1_bonus, whatever levels they hold) is started as `tlm
// --headless --no-draw` starts it (the application, the level by name with its world) and
// replayed to its end. Timed are the level's frames (from the first one its scene runs to the
// frame it is won or lost), the director's time outside drawing; the lower bound is the sum of
// the same frames' b2World::Step calls, by Box2D's own clock in the same run. The win frame
// includes the settings store's save (written atomically, with fsync, in a temporary data
// folder): on a slow disk it outweighs the rest of a short level.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "desktop/DesktopHost.h"
#include "desktop/HostOptions.h"
#include "engine/base/Log.h"
#include "game/replay/TLMLevelRun.h"

namespace {

namespace fs = std::filesystem;

struct LevelReplay {
    std::string level;   // "tlm_l1_09.svg"
    std::string replay;  // its three-star replay
};

// "l1_09_three_stars.replay" → "tlm_l1_09.svg".
std::vector<LevelReplay> findReplays() {
    std::vector<LevelReplay> found;
    const std::string suffix = "_three_stars.replay";
    for (const char* folder : {"world1", "world1_bonus"}) {
        std::error_code error;
        const fs::path dir = fs::path(TLM_FIXTURES_DIR) / folder;
        for (const fs::directory_entry& entry : fs::directory_iterator(dir, error)) {
            const std::string name = entry.path().filename().string();
            if (name.size() > suffix.size() &&
                name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0) {
                found.push_back({"tlm_" + name.substr(0, name.size() - suffix.size()) + ".svg",
                                 entry.path().string()});
            }
        }
    }
    std::sort(found.begin(), found.end(),
              [](const LevelReplay& a, const LevelReplay& b) { return a.level < b.level; });
    return found;
}

void BM_LevelRun(benchmark::State& state, const LevelReplay& run) {
    const fs::path dataDir = fs::temp_directory_path() / ("bench_level_run_" + run.level);
    double steps = 0;
    double frames = 0;
    double slowest = 0;
    for (auto _ : state) {
        std::error_code ignored;
        fs::remove_all(dataDir, ignored);
        HostOptions options;
        options.headless = true;
        options.noDraw = true;
        options.stopAtEnd = true;
        options.frames = 3600;
        options.level = run.level;
        options.replayFile = run.replay;
        options.dataDir = dataDir.string();
        options.resourcesDir = TLM_BUILT_RESOURCES;
        DesktopHost host(options);
        if (host.runHeadless() != 0 || host.getLevelRun() == nullptr ||
            !TLMLevelRun::isLevelOver()) {
            state.SkipWithError("the replay does not play the level to its end");
            return;
        }
        double seconds = 0;
        slowest = 0;
        for (double frame : host.getLevelRun()->getFrameSeconds()) {
            seconds += frame;
            slowest = std::max(slowest, frame);
        }
        state.SetIterationTime(seconds);
        steps = TLMLevelRun::getWorldStepSeconds();
        frames = static_cast<double>(host.getLevelRun()->getFrameSeconds().size());
    }
    fs::remove_all(dataDir);
    // Of the last run: the frames and the steps are the same in every run of a replay.
    state.counters["frames"] = frames;
    state.counters["stepsMs"] = steps * 1.0e3;
    state.counters["slowestMs"] = slowest * 1.0e3;
}

}  // namespace

int main(int argc, char** argv) {
    // As tlm --headless: errors only (no line about the missing sound device at every run).
    engine::setLogThreshold(engine::LogLevel::Error);
    const std::vector<LevelReplay> replays = findReplays();
    for (const LevelReplay& run : replays) {
        benchmark::RegisterBenchmark(("BM_LevelRun/" + run.level).c_str(), BM_LevelRun, run)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(3);
    }
    return bench::runBenchmarks(argc, argv, [&](const bench::RatioReporter& reporter) {
        double worst = 0;
        std::string worstLevel;
        for (const LevelReplay& run : replays) {
            const bench::RatioReporter::Result* result = reporter.find("BM_LevelRun/" + run.level);
            if (result == nullptr || result->counter("stepsMs") <= 0) {
                continue;
            }
            const double ratio = result->time / result->counter("stepsMs");
            std::printf(
                "ratio (level run %s / sum of its world steps, %.0f frames, slowest %.2f ms): "
                "%.2f\n",
                run.level.c_str(), result->counter("frames"), result->counter("slowestMs"), ratio);
            if (ratio > worst) {
                worst = ratio;
                worstLevel = run.level;
            }
        }
        if (!worstLevel.empty()) {
            std::printf("ratio (slowest level run, %s / sum of its world steps): %.2f\n",
                        worstLevel.c_str(), worst);
        }
    });
}
