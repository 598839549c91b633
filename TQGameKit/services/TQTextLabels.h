#pragma once

#include <string>

#include "engine/scene/Node.h"
#include "engine/text/LabelProtocol.h"

// The labels of the text manager's convention: when the current alphabet needs system fonts
// (TQTextManager::currentAlphabetIsTTF), a system-font label "Helvetica" at size 23; otherwise
// a bitmap-font label in the title font (titles) or the text font (everything else).
class TQTextLabels {
  public:
    enum class Kind { Title, Text };

    // An autoreleased label node; it also is an engine::LabelProtocol (see setString).
    static engine::Node* create(const std::string& text, Kind kind,
                                engine::TextAlignment alignment = engine::TextAlignment::Center);
    static engine::Node* createTitle(const std::string& text) { return create(text, Kind::Title); }
    static engine::Node* createText(
        const std::string& text, engine::TextAlignment alignment = engine::TextAlignment::Center) {
        return create(text, Kind::Text, alignment);
    }
    // Changes the text of a label made here; nothing for other nodes.
    static void setString(engine::Node* label, const std::string& text);
    // Loads the title and text fonts of the current alphabet (nothing for system fonts), so that
    // labels made later read no file.
    static void preloadFonts();
};
