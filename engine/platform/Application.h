#pragma once

namespace engine {

// The application as the platform sees it: one object that is told when launching has finished
// and when it goes to and comes back from the background. The game derives from it; the host
// (desktop, headless or the Android entry points) creates exactly one and delivers the events.
class Application {
  public:
    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // The live application, or null. A second one created while the first lives is refused (it
    // never becomes the instance, and a line goes to stderr).
    static Application* getInstance();

    // Sets up the game and runs its first scene; false stops the launch.
    virtual bool applicationDidFinishLaunching() = 0;
    // The application went to the background (animation should stop, state be saved).
    virtual void applicationDidEnterBackground() {}
    // The application is about to come back to the foreground.
    virtual void applicationWillEnterForeground() {}

    // Calls applicationDidFinishLaunching the first time; later calls return its first result
    // without calling it again.
    bool run();
    bool isLaunched() const { return launched; }

  private:
    bool launched = false;
    bool launchResult = false;
};

}  // namespace engine
