#pragma once

#include <memory>

#include "desktop/HostOptions.h"

namespace engine {
class RecordingRenderer;
}
class DesktopPlatformBridge;
class TQPRJApplication;

// Runs the application as the platform would: sets up files, language, random seed and the
// outside services, creates the one application object, and steps frames.
class DesktopHost {
  public:
    explicit DesktopHost(const HostOptions& options);
    ~DesktopHost();

    // Fixed 1/60 s frames until the requested count or until the application ends; returns the
    // process exit code.
    int runHeadless();

  private:
    void printReport(long framesRun) const;

    HostOptions options;
    std::unique_ptr<engine::RecordingRenderer> renderer;
    std::unique_ptr<DesktopPlatformBridge> bridge;
    TQPRJApplication* application = nullptr;
};
