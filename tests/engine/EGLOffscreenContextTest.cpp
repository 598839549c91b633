#include "engine/renderer/EGLOffscreenContext.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

using engine::EGLOffscreenContext;

namespace {

size_t threadCount() {
    size_t count = 0;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task", error)) {
        (void)entry;
        ++count;
    }
    return count;
}

// What the child process found, as its exit status.
enum Outcome {
    kThreadsEnded = 0,
    kNoContext = 10,
    kNoDriverThreads = 11,
    kTerminatedWithALiveContext = 12,
    kNotTerminated = 13,
    kThreadsLeft = 14,
    kNoSecondContext = 15,
};

Outcome createDrawAndTerminate() {
    const size_t before = threadCount();
    {
        EGLOffscreenContext context;
        if (!context.create(64, 64)) {
            return kNoContext;
        }
        glClearColor(1, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        context.finish();
        if (EGLOffscreenContext::terminateDisplay()) {
            return kTerminatedWithALiveContext;
        }
        if (threadCount() == before) {
            return kNoDriverThreads;
        }
    }
    if (!EGLOffscreenContext::terminateDisplay()) {
        return kNotTerminated;
    }
    if (threadCount() != before) {
        return kThreadsLeft;
    }
    // The display opens again for the next context.
    EGLOffscreenContext again;
    if (!again.create(16, 16)) {
        return kNoSecondContext;
    }
    again.destroy();
    EGLOffscreenContext::terminateDisplay();
    return threadCount() == before ? kThreadsEnded : kThreadsLeft;
}

}  // namespace

// The driver's threads (llvmpipe's rasterisers and thread pool, the shader cache writer) must
// be gone once the display is terminated: threads left running at exit trip the sanitizers'
// exit-time leak check. Run in a child process on llvmpipe (sanitizer builds otherwise draw with
// the threadless softpipe), which ends without the exit-time checks.
TEST(EGLOffscreenContextTest, TerminatingTheDisplayEndsTheDriversThreads) {
    if (std::getenv("TLM_EMULATED") != nullptr) {
        GTEST_SKIP() << "under qemu-user the process's threads are the emulator's";
    }
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        setenv("GALLIUM_DRIVER", "llvmpipe", 1);
        ::_exit(createDrawAndTerminate());
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "the child died of signal " << WTERMSIG(status);
    const int outcome = WEXITSTATUS(status);
    if (outcome == kNoContext) {
        GTEST_SKIP() << "EGL gives no OpenGL ES 2 context here";
    }
    if (outcome == kNoDriverThreads) {
        GTEST_SKIP() << "this driver renders without threads of its own";
    }
    EXPECT_EQ(outcome, kThreadsEnded);
}
