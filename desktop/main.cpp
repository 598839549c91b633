// tlm: the desktop game and the headless runner.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "desktop/DesktopHost.h"
#include "desktop/HostOptions.h"
#include "desktop/StopSignals.h"
#include "engine/base/Log.h"

// Turns the command line into one run, windowed or headless, and into the exit code: 2 for
// unusable options, 0 after printing help, otherwise what the host returns.
int main(int argc, char** argv) {
    HostOptions options;
    std::string error;
    if (!parseHostOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "tlm: %s\n%s", error.c_str(), hostUsage());
        return 2;
    }
    if (options.help) {
        std::fputs(hostUsage(), stdout);
        return 0;
    }
    if (options.verbose) {
        engine::setLogThreshold(engine::LogLevel::Debug);
    } else if (options.headless) {
        engine::setLogThreshold(engine::LogLevel::Error);
    }
    installStopSignalHandlers();
    if (!options.headless) {
        DesktopHost host(options);
        return host.runWindow();
    }
    // Checked after the windowed branch, so a window may run without a frame count while a
    // headless run needs a positive one.
    if (options.frames <= 0) {
        std::fprintf(stderr, "tlm: --headless needs --frames N\n");
        return 2;
    }
    DesktopHost host(options);
    return host.runHeadless();
}
