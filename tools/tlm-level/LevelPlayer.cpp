/*
 * Plays one level from a replay in the loader's headless host and prints a one-line JSON report.
 * The replay is parsed before the host is touched, then the scene is made, filled from the level
 * file and run, and a TLMLevelRun wraps each frame step until the level is over or the frames are
 * used up.
 */
#include "tools/tlm-level/LevelPlayer.h"

#include <cstdlib>
#include <vector>

#include <nlohmann/json.hpp>

#include "TQGameKit/application/TQGKGameManager.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/RefPtr.h"
#include "engine/platform/HeadlessHost.h"
#include "engine/scene/Scene.h"
#include "game/level/TQPRJGameNode.h"
#include "game/progression/TLMWorldsManager.h"
#include "game/replay/TLMLevelRun.h"
#include "tools/tlm-level/LevelLoader.h"
#include "tools/tlm-level/LevelTool.h"

int LevelPlayer::play(LevelLoader& loader, const std::string& path, const std::string& replayPath,
                      long frames, bool noDraw, std::ostream& out, std::ostream& err) {
    std::vector<TLMReplayInput> inputs;
    std::string problem;
    // An empty replay path is allowed and leaves the inputs empty, so the level runs without any.
    if (!replayPath.empty() && !TLMReplay::load(replayPath, inputs, problem)) {
        err << "tlm-level: replay " << problem << "\n";
        return LevelTool::kExitUsage;
    }
    // The game's default seed: the same replay plays the same way every time.
    srand48(0);
    engine::HeadlessHost& host = loader.getHost();
    if (noDraw) {
        host.director().setRenderer(nullptr);
    }
    engine::RefPtr<engine::Scene> scene = TQPRJGameNode::scene();
    auto* level =
        scene ? dynamic_cast<TQPRJGameNode*>(TQGKGameManager::sharedManager()->getCurrentGameNode())
              : nullptr;
    if (level == nullptr) {
        err << "tlm-level: the level scene cannot be made\n";
        return LevelTool::kExitFailed;
    }
    // Read before the scene enters, as the game manager does: an empty level at the entry would
    // be reported with a dialog box.
    level->loadWorldWithFileName(path);
    host.runScene(scene.get());

    TLMLevelRun run(std::move(inputs));
    long framesRun = 0;
    while (framesRun < frames) {
        run.beforeFrame();
        host.step(1);
        run.afterFrame();
        ++framesRun;
        // Checked after the count goes up, so the frame that ends the level is included in the
        // report.
        if (TLMLevelRun::isLevelOver()) {
            break;
        }
    }
    nlohmann::json report;
    report["scene"] = "TQPRJGameNode";
    report["frames"] = framesRun;
    run.addToReport(report);
    out << report.dump() << "\n";

    // The scene's reference is dropped before the pool is drained, so that objects held only by
    // the two are released here, ahead of the purge of the worlds manager.
    scene = nullptr;
    engine::AutoreleasePool::current().drain();
    TLMWorldsManager::purgeManager();
    // Winning, losing and running out of frames all exit with this status; the outcome is left to
    // the report.
    return LevelTool::kExitOk;
}
