#include "engine/renderer/EGLOffscreenContext.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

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

}  // namespace

// The driver's threads (llvmpipe's rasterisers, its thread pool, the shader cache writer) must
// be gone once the display is terminated: threads left running at exit trip the sanitizers'
// exit-time leak check.
TEST(EGLOffscreenContextTest, TerminatingTheDisplayEndsTheDriversThreads) {
    const size_t before = threadCount();
    {
        EGLOffscreenContext context;
        if (!context.create(64, 64)) {
            GTEST_SKIP() << "EGL gives no OpenGL ES 2 context here: " << context.getLastError();
        }
        glClearColor(1, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        context.finish();
        EXPECT_FALSE(EGLOffscreenContext::terminateDisplay()) << "refused while a context lives";
        if (threadCount() == before) {
            GTEST_SKIP() << "this driver renders without threads of its own";
        }
    }
    ASSERT_TRUE(EGLOffscreenContext::terminateDisplay());
    EXPECT_EQ(threadCount(), before);

    // The display opens again for the next context.
    EGLOffscreenContext again;
    ASSERT_TRUE(again.create(16, 16)) << again.getLastError();
    again.destroy();
    EXPECT_TRUE(EGLOffscreenContext::terminateDisplay());
    EXPECT_EQ(threadCount(), before);
}
