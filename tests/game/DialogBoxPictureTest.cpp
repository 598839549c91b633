// A dialog box with a title, a text and two buttons drawn through the GL backend with the built
// resources (baked fonts, the button sheet, the frame), as the player sees it; the picture is
// kept in the build tree for a look.

#include <gtest/gtest.h>

#include <string>

#include "TQGameKit/services/TQTextManager.h"
#include "TQGameKit/ui/TQDialogBox.h"
#include "TQGameKit/ui/TQDialogBoxManager.h"
#include "engine/platform/Device.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/text/BMFontConfiguration.h"
#include "tests/engine/GLTestSupport.h"
#include "tests/support/KitSingleInstances.h"

namespace {

class DialogBoxPictureTest : public engine::GLTest {
  protected:
    void SetUp() override {
        setUpGL(960, 640);
        if (IsSkipped()) {
            return;
        }
        engine::Director* director = engine::Director::getInstance();
        director->setFrameSize(engine::Size(960, 640));
        director->setDesignResolutionSize(engine::Size(480, 320),
                                          engine::ResolutionPolicy::FixedWidth);
        director->setContentScaleFactor(2);
        engine::FileUtils* files = engine::FileUtils::getInstance();
        files->setResourceRoot(TLM_BUILT_RESOURCES);
        files->setSearchPaths({"res_gfx_m", "res_common", "res_snd_ogg"});
    }
    void TearDown() override {
        // The kit's instances (dialog boxes, texts) too, while the GL context is still there.
        tlmtest::resetKitInstances();
        GLTest::TearDown();
    }

    // Draws a rating-style box in `language` over a blue scene and returns the picture.
    engine::Screenshot drawBox(const char* language, const std::string& file) {
        engine::Device::setLanguageCode(language);
        TQTextManager::purgeManager();
        TQTextManager* texts = TQTextManager::sharedManager();
        texts->load();
        engine::Scene* scene = engine::Scene::create();
        scene->addChild(engine::LayerColor::create(engine::Color4B(40, 90, 160, 255)));
        engine::Director::getInstance()->runWithScene(scene);
        drawFrame();
        TQDialogBox::createWithTitle(texts->getLine(9998), texts->getLine(10), 0.5f, nullptr, true,
                                     nullptr, true, nullptr, false, false);
        drawFrame();
        engine::Screenshot shot = drawFrame();
        EXPECT_TRUE(shot.saveToFile(std::string(TLM_TEST_OUTPUT_DIR) + "/" + file));
        return shot;
    }
};

TEST_F(DialogBoxPictureTest, TitleTextAndButtonsAreDrawnInTheMiddle) {
    struct Case {
        const char* language;
        const char* file;
    };
    for (const Case& c : {Case{"en", "dialog_box_en.png"}, Case{"ja", "dialog_box_ja.png"},
                          Case{"ar", "dialog_box_ar.png"}}) {
        SCOPED_TRACE(c.language);
        const engine::Screenshot shot = drawBox(c.language, c.file);
        TQDialogBox* box =
            dynamic_cast<TQDialogBox*>(TQDialogBoxManager::sharedManager()->getFirstObject());
        ASSERT_NE(box, nullptr);
        // Dark text pixels on the light frame around the window's centre, where the labels are.
        unsigned text = 0;
        unsigned frame = 0;
        for (unsigned y = 200; y < 440; ++y) {
            for (unsigned x = 60; x < 900; ++x) {
                const engine::Color4B p = shot.getPixel(x, y);
                text += (p.r + p.g + p.b < 150) ? 1 : 0;
                frame += (p.r > 200 && p.g > 200 && p.b > 200) ? 1 : 0;
            }
        }
        EXPECT_GT(text, 500u);
        EXPECT_GT(frame, 2000u);
        TQDialogBoxManager::sharedManager()->removeAllObjectsInQueue();
    }
}

}  // namespace
