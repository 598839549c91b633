#include "engine/platform/Application.h"

#include <cstdio>

namespace engine {

namespace {
Application* instance = nullptr;
}

Application::Application() {
    if (instance) {
        std::fprintf(stderr, "Application: a second application was created; it is ignored\n");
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
        launched = true;
        launchResult = applicationDidFinishLaunching();
    }
    return launchResult;
}

}  // namespace engine
