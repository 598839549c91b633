#pragma once

// The one place where tests end the engine's single instances, in one order: work handed over
// from other threads dropped, scenes first (the director's purge ends them while every service
// still exists), then the caches and what they hold, then the audio player, the notices, the
// store and the files last, and the process-wide settings back to their start values. Tests
// derive their fixture from `SingleInstancesTest` (calling its TearDown last) or call
// `resetEngineInstances` where they need a fresh start in the middle of a test.

#include <gtest/gtest.h>

#include "engine/audio/AudioPlayer.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/base/NotificationCenter.h"
#include "engine/director/Director.h"
#include "engine/particles/EmitterCache.h"
#include "engine/platform/Device.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/text/BMFontConfiguration.h"

namespace tlmtest {

inline void resetEngineInstances() {
    engine::MainThreadQueue::getInstance()->clear();
    engine::AutoreleasePool::current().drain();
    engine::Director::purgeInstance();
    engine::AutoreleasePool::current().drain();
    engine::SpriteFrameCache::destroyInstance();
    engine::EmitterCache::purge();
    engine::TextureCache::destroyInstance();
    engine::AutoreleasePool::current().drain();
    engine::BMFontConfiguration::purgeCache();
    engine::AudioPlayer::end();
    engine::AudioPlayer::setScheduler(nullptr);
    engine::NotificationCenter::purgeInstance();
    engine::KeyValueStore::purgeInstance();
    engine::FileUtils::destroyInstance();
    engine::Device::setLanguageCode("");
    engine::Texture2D::setDefaultPixelFormat(engine::PixelFormat::RGBA8888);
}

class SingleInstancesTest : public ::testing::Test {
  protected:
    // In the constructor, so that members of the derived fixture (a host, a director) are made
    // on a fresh start.
    SingleInstancesTest() { resetEngineInstances(); }
    void TearDown() override { resetEngineInstances(); }
};

}  // namespace tlmtest
