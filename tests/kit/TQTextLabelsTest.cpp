/*
 * Checks which kind of label the factory builds for the loaded language: a system font label for
 * Arabic, a bitmap font label with the matching font file for Russian.
 */
#include "TQGameKit/services/TQTextLabels.h"

#include <gtest/gtest.h>

#include <string>

#include "TQGameKit/services/TQTextManager.h"
#include "UiTestSupport.h"
#include "engine/platform/Device.h"
#include "engine/text/LabelBMFont.h"
#include "engine/text/LabelTTF.h"

namespace {

class TQTextLabelsTest : public UiTest {
  protected:
    // The order matters: load() reads the file under the resource root and picks the column for
    // the device language, so both are set first.
    static void loadLanguage(const std::string& language) {
        TQTextManager::purgeManager();
        engine::FileUtils::getInstance()->setResourceRoot(std::string(TLM_FIXTURES_DIR) +
                                                          "/text_all_languages");
        engine::Device::setLanguageCode(language);
        TQTextManager::sharedManager()->load();
    }
};

TEST_F(TQTextLabelsTest, ArabicUsesTheSystemFontOthersTheBitmapFonts) {
    loadLanguage("ar");
    engine::Node* title = TQTextLabels::createTitle("مرحبا");
    engine::LabelTTF* ttf = dynamic_cast<engine::LabelTTF*>(title);
    ASSERT_NE(ttf, nullptr);
    EXPECT_EQ(ttf->getFontName(), "Helvetica");
    EXPECT_FLOAT_EQ(ttf->getFontSize(), 23.0f);
    EXPECT_TRUE(ttf->getRendering().lineIsRightToLeft.at(0));
    // The helper takes a plain node, so callers can change the text without knowing which label
    // class they were given.
    TQTextLabels::setString(title, "نص");
    EXPECT_EQ(ttf->getString(), "نص");

    loadLanguage("ru");
    // Labels built after the reload follow the new language.
    engine::LabelBMFont* russianTitle =
        dynamic_cast<engine::LabelBMFont*>(TQTextLabels::createTitle("Толмо"));
    ASSERT_NE(russianTitle, nullptr);
    EXPECT_EQ(russianTitle->getFntFile(), "tqfc_title_ru.fnt");
    engine::LabelBMFont* russianText =
        dynamic_cast<engine::LabelBMFont*>(TQTextLabels::createText("Толмо"));
    ASSERT_NE(russianText, nullptr);
    EXPECT_EQ(russianText->getFntFile(), "tqfc_text_ru.fnt");
}

}  // namespace
