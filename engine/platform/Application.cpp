/*
 * Keeps the first live application reachable and runs its launch callback once, remembering the
 * result.
 */
#include "engine/platform/Application.h"

#include <cstdio>
#include "engine/base/Log.h"

namespace engine {

namespace {
Application* instance = nullptr;
}

Application::Application() {
    if (instance) {
        log(LogLevel::Warning, "Application: a second application was created; it is ignored");
        return;
    }
    instance = this;
}

Application::~Application() {
    if (instance == this) {
        instance = nullptr;
    }
}

Application* Application::getInstance() {
    return instance;
}

bool Application::run() {
    if (!launched) {
        // Set before the callback, so a nested run() returns false instead of launching again.
        launched = true;
        launchResult = applicationDidFinishLaunching();
    }
    return launchResult;
}

}  // namespace engine
