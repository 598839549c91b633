/*
 * Chooses between system-font and bitmap-font labels by asking the text manager for the current
 * alphabet on each call. Labels made earlier keep the font they were created with when the
 * alphabet changes.
 */
#include "TQGameKit/services/TQTextLabels.h"

#include "TQGameKit/services/TQTextManager.h"
#include "engine/text/LabelBMFont.h"
#include "engine/text/LabelTTF.h"

engine::Node* TQTextLabels::create(const std::string& text, Kind kind,
                                   engine::TextAlignment alignment) {
    TQTextManager* texts = TQTextManager::sharedManager();
    if (texts->currentAlphabetIsTTF()) {
        // One font and size serve both kinds here, so `kind` matters only for bitmap fonts.
        return engine::LabelTTF::create(text, TQTextManager::kSystemFontName,
                                        TQTextManager::kSystemFontSize, 0.0f, alignment);
    }
    const std::string font = kind == Kind::Title ? texts->getTitleFont() : texts->getTextFont();
    return engine::LabelBMFont::create(text, font, 0.0f, alignment);
}

void TQTextLabels::setString(engine::Node* label, const std::string& text) {
    // A cast across to the label interface; a null label gives null and is skipped too.
    if (engine::LabelProtocol* l = dynamic_cast<engine::LabelProtocol*>(label)) {
        l->setString(text);
    }
}

void TQTextLabels::preloadFonts() {
    TQTextManager* texts = TQTextManager::sharedManager();
    if (texts->currentAlphabetIsTTF()) {
        return;
    }
    engine::LabelBMFont::preloadFont(texts->getTitleFont());
    engine::LabelBMFont::preloadFont(texts->getTextFont());
}
