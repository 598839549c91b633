#include "desktop/DesktopHost.h"

#include <cstdio>
#include <cstdlib>

#include <nlohmann/json.hpp>

#include "TQGameKit/settings/TQSettingsManager.h"
#include "desktop/DesktopPlatformBridge.h"
#include "engine/director/Director.h"
#include "engine/platform/Device.h"
#include "engine/platform/FileUtils.h"
#include "engine/renderer/RecordingRenderer.h"
#include "engine/scene/Scene.h"
#include "game/application/TQPRJApplication.h"

namespace {
constexpr float kFrameSeconds = 1.0f / 60.0f;
}

DesktopHost::DesktopHost(const HostOptions& options) : options(options) {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    if (!options.dataDir.empty()) {
        files->setWritablePath(options.dataDir);
    }
    files->setResourceRoot(options.resourcesDir.empty() ? std::string(TLM_DEFAULT_RESOURCES)
                                                        : options.resourcesDir);
    if (!options.language.empty()) {
        engine::Device::setLanguageCode(options.language);
    }
    srand48(options.seed);

    // A headless run never starts a browser; the link still goes to the log.
    DesktopPlatformBridge::Launcher launcher;
    if (options.headless) {
        launcher = [](const std::vector<std::string>&) { return true; };
    }
    bridge = std::make_unique<DesktopPlatformBridge>(std::string(), launcher);
    TQPlatformBridge::setCurrent(bridge.get());

    renderer = std::make_unique<engine::RecordingRenderer>();
    engine::Director* director = engine::Director::getInstance();
    director->setFrameSize(options.frameSize);
    director->setRenderer(renderer.get());
}

DesktopHost::~DesktopHost() {
    // The application's quit saves the settings and ends the single instances.
    delete application;
    application = nullptr;
    engine::Director::purgeInstance();
    TQPlatformBridge::setCurrent(nullptr);
}

int DesktopHost::runHeadless() {
    application = new TQPRJApplication();
    if (!application->run()) {
        std::fprintf(stderr, "tlm: the application did not start\n");
        return 1;
    }
    engine::Director* director = engine::Director::getInstance();
    long framesRun = 0;
    while (framesRun < options.frames && !director->isEndRequested()) {
        director->mainLoop(kFrameSeconds);
        ++framesRun;
    }
    if (options.report) {
        printReport(framesRun);
    }
    return 0;
}

void DesktopHost::printReport(long framesRun) const {
    engine::Director* director = engine::Director::getInstance();
    const engine::Scene* scene = director->getRunningScene();
    nlohmann::json report;
    report["scene"] = scene ? scene->getName() : std::string();
    report["frames"] = framesRun;
    report["launches"] = TQSettingsManager::sharedManager()->getInt("ncs_tqgk_alc");
    report["minutesPlayed"] = application ? application->getTimeSpentInApp() : 0;
    report["ended"] = director->isEndRequested();
    std::printf("%s\n", report.dump().c_str());
}
