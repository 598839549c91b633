/*
 * Gives UI tests a fixture in which screens can run without a window and their click sounds can be
 * read back as text. `SetUp` points the file paths at a temporary directory, loads the settings
 * and installs a recording audio player. A test then registers the frames it needs with
 * `addFrame`, steps the director with `frames` and compares `clicks` with what it expects.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../engine/FileTestSupport.h"
#include "TQGameKit/services/TQAudioEngine.h"
#include "TQGameKit/settings/TQSettingsManager.h"
#include "engine/audio/RecordingAudioPlayer.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/director/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/HeadlessHost.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/text/BMFontConfiguration.h"
#include "tests/support/KitSingleInstances.h"

// A headless host with a recording audio player, a settings store and a resource root of its
// own (the click sounds exist as empty files), and picture frames registered by hand.
class UiTest : public tlmtest::KitSingleInstancesTest {
  protected:
    // The paths are set before the settings load, so that the load runs against the test's own
    // directory.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        engine::FileUtils* files = engine::FileUtils::getInstance();
        files->setWritablePath(dir / "data");
        files->setResourceRoot(dir.getPath());
        files->setSearchPaths({"res_snd_ogg", "res_common"});
        for (const char* name : {"tlm_fx_ui_btn", "tlm_fx_other"}) {
            engine::test::writeText(dir / (std::string("res_snd_ogg/") + name + ".ogg"), "");
        }
        TQSettingsManager::sharedManager()->load();
        // The cast holds because the installed player is the one made here. `audio` does not own
        // it and must not be used once `TearDown` has ended the audio player.
        audio = static_cast<engine::RecordingAudioPlayer*>(
            engine::AudioPlayer::setInstance(std::make_unique<engine::RecordingAudioPlayer>()));
    }

    // A frame of `w` x `h` points on a texture of its own, under `name`.
    static void addFrame(const std::string& name, float w, float h) {
        engine::Texture2D* texture = engine::Texture2D::create();
        // A fraction is cut off for the texture but kept in the frame's rectangle, so pass whole
        // sizes.
        const unsigned pw = static_cast<unsigned>(w);
        const unsigned ph = static_cast<unsigned>(h);
        // Four bytes a pixel, all 255, make an opaque white picture: 10 x 20 needs 800 bytes.
        texture->initWithPixels(engine::PixelFormat::RGBA8888, pw, ph,
                                std::vector<uint8_t>(pw * ph * 4, 255));
        engine::SpriteFrameCache::getInstance()->addSpriteFrame(
            engine::SpriteFrame::create(texture, engine::Rect(0, 0, w, h)), name);
    }

    // The click sounds played, as "name pitch gain".
    std::vector<std::string> clicks() const {
        std::vector<std::string> out;
        for (const engine::AudioCall& call : audio->getCalls()) {
            if (call.type == engine::AudioCall::Type::PlayEffect) {
                // Keeps only the file name; a path without a slash is kept whole. A call for
                // "res_snd_ogg/tlm_fx_ui_btn.ogg" with pitch 1 and gain 0.5 becomes
                // "tlm_fx_ui_btn.ogg 1 0.5", as %g drops trailing zeros.
                const size_t slash = call.path.rfind('/');
                std::string name = call.path.substr(slash == std::string::npos ? 0 : slash + 1);
                char buffer[64];
                std::snprintf(buffer, sizeof buffer, " %g %g", call.pitch, call.gain);
                out.push_back(name + buffer);
            }
        }
        return out;
    }

    static void frames(int count) {
        for (int i = 0; i < count; ++i) {
            engine::Director::getInstance()->mainLoop(engine::HeadlessHost::kFrameTime);
        }
    }

    // Declared before the host, so the directory is removed only after the host is gone.
    engine::test::TempDirectory dir;
    engine::HeadlessHost host;
    engine::RecordingAudioPlayer* audio = nullptr;
};
