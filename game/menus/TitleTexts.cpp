/*
 * Fills placeholders in text lines, and fits and marks nodes for the title pages; the three
 * functions are independent and keep no state.
 */
#include "game/menus/TitleTexts.h"

#include "engine/actions/Actions.h"
#include "engine/scene/Sprite.h"

namespace TitleTexts {

std::string format(const std::string& line, const std::vector<std::string>& values) {
    std::string result;
    size_t used = 0;
    for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] != '%' || i + 1 >= line.size()) {
            result += line[i];
            continue;
        }
        const char kind = line[i + 1];
        if (kind == '%') {
            result += '%';
            ++i;
        } else if (kind == 's' || kind == 'd') {
            // Too few values: "%s of %d" with one value reaches "%d" with used = 1 and gives back
            // the whole line, not the half-filled result.
            if (used >= values.size()) {
                return line;
            }
            result += values[used++];
            ++i;
        } else {
            // A percent sign before another character stays as text, and that character is handled
            // in the next pass.
            result += line[i];
        }
    }
    return used == values.size() ? result : line;
}

void shrinkToWidth(engine::Node* node, float maxWidth) {
    if (node == nullptr) {
        return;
    }
    const float width = node->getContentSize().width * node->getScaleX();
    if (width > maxWidth && width > 0.0f) {
        // A node 300 wide at scale 0.6 covers 180; for a limit of 90 its scale becomes 0.3.
        node->setScale(maxWidth / width * node->getScaleX());
    }
}

engine::Sprite* addBlinkingMark(engine::Node* parent, float xFactor, float yFactor) {
    engine::Sprite* mark = engine::Sprite::createWithSpriteFrameName("tlm_ui_btn_exclam.png");
    if (mark == nullptr || parent == nullptr) {
        return nullptr;
    }
    const engine::Size size = mark->getContentSize();
    mark->setPosition(xFactor * size.width, yFactor * size.height);
    mark->runAction(engine::RepeatForever::create(engine::Blink::create(2.0f, 2)));
    parent->addChild(mark);
    return mark;
}

}  // namespace TitleTexts
