/*
 * Builds and drives what a level draws over its game: the pause column, tutorial pictures, the
 * level badge, and the win, game-over and help screens. prjLoadContent comes first, since it finds
 * the game node, loads the picture sheet and creates the dimmer and pause menu that the other
 * methods use unchecked. The full screens share winScreenNode, which one method makes when it is
 * absent and empties when it is present, so callers test it before calling. Buttons act on the
 * game node or name the next scene to the game manager. Delayed steps run as actions on the HUD or
 * its nodes, so they can fire after the player has moved on; members are set to null and
 * leavingLevel is raised so that such steps can tell.
 */
#include "game/hud/TQPRJHUD.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

#include "TQGameKit/application/TQGKGameManager.h"
#include "TQGameKit/services/TQAudioEngine.h"
#include "TQGameKit/services/TQTextLabels.h"
#include "TQGameKit/services/TQTextManager.h"
#include "TQGameKit/settings/TQSettingsManager.h"
#include "TQGameKit/ui/TQMenuItemSprite.h"
#include "TQGameKit/ui/TQMenuItemToggle.h"
#include "engine/actions/Actions.h"
#include "engine/director/Director.h"
#include "engine/renderer/Texture2D.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemToggle.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteBatchNode.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/text/LabelBMFont.h"
#include "game/level/TQPRJGameNode.h"
#include "game/progression/TLMWorldsManager.h"

namespace {

// Leaving the level fades through black for one second.
constexpr float kLeaveFadeSeconds = 1.0f;
// Slide time of the end screen's button menus and of the bonus badge. They start outside the
// window and move in by a relative distance, so the start offset and the move must stay equal.
constexpr float kSlideSeconds = 0.5f;
constexpr float kInGameFadeSeconds = 0.15f;
constexpr const char* kUISheet = "tlm_ui.plist";
constexpr const char* kUITexture = "tlm_ui.pvr.ccz";
// This is 0.375 * 255. showFocusBarsWithBackgroundOpacity casts it to a byte, which drops the
// fraction and leaves 95.
constexpr float kEndDimmerOpacity = 95.625f;
constexpr int kGameOverHeroZOrder = -9;
// Room left on each side of the level badge's text, together.
constexpr float kBadgeLabelMargin = 8.0f;
// Used both to build the win stars and, in isWinStarEarned, to recognise an earned one.
constexpr const char* kEarnedStarFrame = "tlm_ui_star_01.png";
constexpr const char* kPuzzleSound = "tlm_fx_objs_puzzle";
constexpr const char* kHappySound = "tlm_fx_tolmo_v_happy_00";
constexpr const char* kBonusSound = "tlm_fx_ui_bonus_unlocked";
// The game-over loop swaps these two on one sprite every tenth of a second.
constexpr const char* kEyeFrames[2] = {"tlm_ui_pic_gameover_tolmo_eye_sad_00.png",
                                       "tlm_ui_pic_gameover_tolmo_eye_sad_01.png"};
// Colours of the bonus levels by quarter (the level badge and the bonus badge).
const engine::Color3B kBonusColors[4] = {
    {196, 70, 255}, {5, 255, 255}, {118, 255, 90}, {255, 255, 5}};

TQSettingsManager* settings() {
    return TQSettingsManager::sharedManager();
}

engine::Size windowSize() {
    return engine::Director::getInstance()->getWinSize();
}

// Fast at first and slow at the end, so things arriving on screen settle gently into place.
engine::ActionInterval* easeOut(engine::ActionInterval* action) {
    return engine::EaseExponentialOut::create(action);
}

// The wrapped action starts only when the delay is over, so a relative move or a fade works from
// the node's state at that moment and not from its state when this was called.
engine::FiniteTimeAction* after(float seconds, engine::FiniteTimeAction* action) {
    return engine::Sequence::create({engine::DelayTime::create(seconds), action});
}

// A sprite of a sheet frame; an empty sprite when the frame is missing, so that layouts and
// buttons still work without the picture.
engine::Sprite* frameSprite(const std::string& frame) {
    engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName(frame);
    return sprite != nullptr ? sprite : engine::Sprite::create();
}

TQMenuItemSprite* frameButton(const std::string& frame, engine::MenuCallback callback) {
    // The callback is not moved here, because the fallback below may still need it.
    TQMenuItemSprite* item = TQMenuItemSprite::createWithSpriteFrameName(frame, callback);
    return item != nullptr
               ? item
               : TQMenuItemSprite::createWithSprite(frameSprite(frame), std::move(callback));
}

// Index 0 shows `first` and index 1 shows `second`; code that calls setSelectedIndex relies on
// this order. In the fallback the two pictures get no callback of their own, so only the toggle
// reports a tap.
engine::MenuItemToggle* frameToggle(const std::string& first, const std::string& second,
                                    engine::MenuCallback callback) {
    TQMenuItemToggle* toggle =
        TQMenuItemToggle::createWithOffSpriteFrameName(first, second, true, callback);
    if (toggle != nullptr) {
        return toggle;
    }
    return engine::MenuItemToggle::create(
        {frameButton(first, nullptr), frameButton(second, nullptr)}, std::move(callback));
}

// The sub-item picture of a toggle (a sprite item of this file).
engine::MenuItem* toggleImage(engine::MenuItemToggle* toggle, size_t index) {
    // An index past the end gives null, which loadPausePanel tests before it labels or measures
    // the picture.
    const auto& items = toggle->getSubItems();
    return index < items.size() ? items[index].get() : nullptr;
}

// Counts only the node's own scale, so set that scale before asking and leave out any scale of its
// parents.
float scaledHeight(const engine::Node* node) {
    return node->getContentSize().height * node->getScaleY();
}

// Only ever shrinks: a node that already fits keeps its scale. Any setScale after this call undoes
// the cap, so it has to come last.
void capWidth(engine::Node* node, float maxWidth) {
    const float width = node->getContentSize().width;
    if (width * node->getScale() > maxWidth && width > 0.0f) {
        node->setScale(maxWidth / width);
    }
}

// A button word fitted into the band under the icon of a labelled button (the pause panel's
// play, retry and exit): at the buttons' scale at most, on one line or, when one line would be too
// small to read, broken once at the space nearest its middle; centred in the band.
engine::Node* buttonLabel(engine::Node* button, const std::string& text) {
    // Takes the smallest of the normal label scale, the scale that fits the band's width and the
    // one that fits its height. A side of zero length is passed over, which avoids a division by
    // zero.
    const auto fitScale = [](engine::Node* label) {
        const engine::Size size = label->getContentSize();
        float scale = TQPRJHUD::kButtonLabelScale;
        if (size.width > 0.0f) {
            scale = std::min(scale, TQPRJHUD::kLabelBandWidth / size.width);
        }
        if (size.height > 0.0f) {
            scale = std::min(scale, TQPRJHUD::kLabelBandHeight / size.height);
        }
        return scale;
    };
    engine::Node* label = TQTextLabels::createText(text);
    float scale = fitScale(label);
    const float lineHeight = scale * label->getContentSize().height;
    const size_t middle = text.size() / 2;
    size_t space = std::string::npos;
    // Finds the space closest to the middle, counted in bytes. For "Back to menu" the size is 12
    // and the middle 6; the spaces at 4 and 7 are 2 and 1 away, so 7 wins and the lines become
    // "Back to" and "menu". On a tie the earlier space stays. The conditional subtractions keep
    // the unsigned distances from wrapping below zero.
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == ' ' && (space == std::string::npos ||
                               (i > middle ? i - middle : middle - i) <
                                   (space > middle ? space - middle : middle - space))) {
            space = i;
        }
    }
    // A word without a space stays on one line however small it gets.
    if (lineHeight < TQPRJHUD::kButtonLabelOneLineMin && space != std::string::npos) {
        std::string broken = text;
        broken[space] = '\n';
        engine::Node* twoLines = TQTextLabels::createText(broken);
        const float twoScale = fitScale(twoLines);
        // Half of the two-line height is the height of one of its lines. The broken text is taken
        // only if its letters come out larger than on a single line; a long second word can make
        // the break useless.
        if (twoScale * twoLines->getContentSize().height / 2.0f > lineHeight) {
            label = twoLines;
            scale = twoScale;
        }
    }
    label->setScale(scale);
    label->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    // The band is given in the button's own coordinates, because the label becomes its child and
    // moves with it.
    label->setPosition(TQPRJHUD::kLabelBandX + TQPRJHUD::kLabelBandWidth * 0.5f,
                       TQPRJHUD::kLabelBandY + TQPRJHUD::kLabelBandHeight * 0.5f);
    button->addChild(label);
    return label;
}

// A sprite into the end screens' batch when it shares the batch's sheet; otherwise (a missing
// frame) into the batch's parent at the same place, so that nothing is lost.
void addToBatch(engine::SpriteBatchNode* batch, engine::Sprite* sprite, int z) {
    if (batch != nullptr) {
        batch->addChild(sprite, z);
        // A refusal shows only in the sprite's parent, which is then not the batch.
        if (sprite->getParent() == batch) {
            return;
        }
        if (batch->getParent() != nullptr) {
            // The sprite's place was given relative to the batch, so the batch's position and z
            // are added to land at the same spot and depth in the parent. The batch must therefore
            // be in the tree before sprites are added, as both end screens arrange.
            sprite->setPosition(sprite->getPosition() + batch->getPosition());
            batch->getParent()->addChild(sprite, batch->getLocalZOrder() + z);
        }
    }
}

engine::SpriteBatchNode* endScreenBatch() {
    engine::SpriteBatchNode* batch = engine::SpriteBatchNode::create(kUITexture);
    return batch != nullptr ? batch : nullptr;
}

// Walks the menu's direct children, so for the pause menu it covers playerHelpButton as well,
// which is added after the column. Disabling the items keeps the menu visible while taps pass it
// by.
void setItemsEnabled(engine::Menu* menu, bool enabled) {
    for (const engine::RefPtr<engine::Node>& child : menu->getChildren()) {
        if (auto* item = dynamic_cast<engine::MenuItem*>(child.get())) {
            item->setEnabled(enabled);
        }
    }
}

// A menu at the origin (anchor (0, 0)) holding one item at `position`.
engine::Menu* oneItemMenu(engine::MenuItem* item) {
    // The item keeps its own place inside the menu. Callers run the slide on the menu, which
    // leaves the item free for an action of its own, such as the bonus badge's pulse.
    engine::Menu* menu = engine::Menu::createWithItems({item});
    menu->setAnchorPoint(engine::Vec2(0.0f, 0.0f));
    menu->setPosition(0.0f, 0.0f);
    return menu;
}

}  // namespace

TQPRJHUD* TQPRJHUD::createWithTarget(TQGKHUDDelegateProtocol* target) {
    return engine::createAutoreleased(new TQPRJHUD(),
                                      [&](TQPRJHUD* hud) { return hud->initWithTarget(target); });
}

TQPRJHUD::~TQPRJHUD() = default;

// Gives the centre of each item in a column, from 0 for the first and downward as negative values.
// Heights 40, 20 and 30 with padding 5 give 0, then -(20 + 5 + 10) = -35, then -35 - (10 + 5 + 15)
// = -65. An empty list gives an empty result.
std::vector<float> TQPRJHUD::stackDownward(const std::vector<float>& heights, float padding) {
    std::vector<float> centres;
    float y = 0.0f;
    for (size_t i = 0; i < heights.size(); ++i) {
        if (i > 0) {
            // Half of the item above, the gap, and half of this one: the space between edges is
            // then the padding whatever the heights are.
            y -= heights[i - 1] * 0.5f + padding + heights[i] * 0.5f;
        }
        centres.push_back(y);
    }
    return centres;
}

// --- Content -------------------------------------------------------------------------------------

void TQPRJHUD::prjLoadContent() {
    // Null when the target is of another type, so every use of gameNode in the button handlers and
    // end screens is preceded by a test.
    gameNode = dynamic_cast<TQPRJGameNode*>(getTarget());
    leavingLevel = false;
    // The default format applies to textures created afterwards, so it is set before the sheet
    // loads. Four bits a channel take half the memory of eight. The sheet in turn must be loaded
    // before the first frameSprite call below.
    engine::Texture2D::setDefaultPixelFormat(engine::PixelFormat::RGBA4444);
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(kUISheet);
    const engine::Size window = windowSize();

    // One picture serves the four corners, clockwise from the top left. For i = 2, `right` is true
    // and `top` is false, so the picture goes to the bottom right, turned by 180 degrees. Half of
    // the unturned size is used as the offset throughout, which relies on a square picture.
    const float rotations[4] = {0.0f, 90.0f, 180.0f, 270.0f};
    for (int i = 0; i < 4; ++i) {
        engine::Sprite* corner = frameSprite("tlm_ui_screen_corner.png");
        const engine::Size size = corner->getContentSize();
        const bool right = i == 1 || i == 2;
        const bool top = i < 2;
        corner->setRotation(rotations[i]);
        corner->setPosition(right ? window.width - size.width * 0.5f : size.width * 0.5f,
                            top ? window.height - size.height * 0.5f : size.height * 0.5f);
        addChild(corner, kScreenCornerZOrder);
    }

    dimmerLayer = engine::LayerColor::create(engine::Color4B(0, 0, 0, kDimmerOpacity));
    // Starts hidden and fully transparent, so the first opening of the pause panel has something
    // to fade from.
    dimmerLayer->setVisible(false);
    dimmerLayer->setOpacity(0);
    addChild(dimmerLayer, kDimmerZOrder);

    loadPausePanel();
}

void TQPRJHUD::loadPausePanel() {
    const engine::Size window = windowSize();
    // Index 0 is the pause picture, shown during play, and index 1 the play picture, shown while
    // the panel is open.
    pauseToggle = frameToggle("tlm_ui_btn_pause.png", "tlm_ui_btn_play.png",
                              [this](engine::Ref*) { btnTogglePause(); });
    retryButton = frameButton("tlm_ui_btn_retry.png", [this](engine::Ref*) { btnRetry(); });
    exitButton = frameButton("tlm_ui_btn_exit.png", [this](engine::Ref*) { btnExit(); });
    soundToggle = frameToggle("tlm_ui_btn_sound_off.png", "tlm_ui_btn_sound_on.png",
                              [this](engine::Ref*) { btnPauseToggleSound(); });
    // The picture tells the sound's state, as on the home page: the "on" speaker while sound
    // plays, the crossed one while muted.
    soundToggle->setSelectedIndex(TQAudioEngine::sharedEngine()->isMute() ? 0 : 1);
    helpButton = frameButton("tlm_ui_btn_help.png", [this](engine::Ref*) { btnPauseHelp(); });
    // During play the column shows just the pause toggle; btnTogglePause reveals the others.
    for (engine::MenuItem* item : std::initializer_list<engine::MenuItem*>{
             retryButton, exitButton, soundToggle, helpButton}) {
        item->setVisible(false);
    }
    pauseMenu = engine::Menu::createWithItems(
        {pauseToggle, retryButton, exitButton, soundToggle, helpButton});
    // The vertical places set here are replaced below by those of stackDownward, which can count
    // the toggle with its play picture.
    pauseMenu->alignItemsVerticallyWithPadding(kPauseMenuPadding);
    pauseMenu->setAnchorPoint(engine::Vec2(0.5f, 0.5f));

    TQTextManager* texts = TQTextManager::sharedManager();
    buttonLabel(exitButton, texts->getLine(15));
    retryLabel = buttonLabel(retryButton, texts->getLine(14));
    // The label goes onto the play picture itself and not onto the toggle, so it appears and
    // disappears with index 1.
    engine::MenuItem* play = toggleImage(pauseToggle, 1);
    if (play != nullptr) {
        buttonLabel(play, texts->getLine(13));
    }

    addChild(pauseMenu);
    // Top down, each button under the one before with the padding between them; the toggle
    // counts with its play picture, the one seen while the panel is open.
    const std::vector<engine::MenuItem*> column = {pauseToggle, retryButton, exitButton,
                                                   soundToggle, helpButton};
    std::vector<float> heights;
    for (engine::MenuItem* item : column) {
        const bool toggle = item == pauseToggle && play != nullptr;
        heights.push_back(toggle ? play->getContentSize().height : item->getContentSize().height);
    }
    const std::vector<float> centres = stackDownward(heights, kPauseMenuPadding);
    for (size_t i = 0; i < column.size(); ++i) {
        column[i]->setPositionY(centres[i]);
    }
    // The first centre is 0, so this point is the middle of the pause toggle: 25 from the left
    // edge and 30 below the top.
    pauseMenu->setPosition(25.0f, window.height - 30.0f);
    // The line in the gap under the exit button.
    const float exitBottom = pauseMenu->getPositionY() + exitButton->getPositionY() -
                             exitButton->getContentSize().height * 0.5f;
    separatorLine = frameSprite("tlm_ui_line.png");
    // Half the padding under the exit button is the middle of the gap above the sound toggle. The
    // line is a child of the HUD and not of the menu, which is why exitBottom includes the menu's
    // own y.
    separatorLine->setPosition(25.0f, exitBottom - kPauseMenuPadding * 0.5f);
    addChild(separatorLine);

    separatorLine->setVisible(false);
    for (engine::Node* node : std::initializer_list<engine::Node*>{
             retryButton, exitButton, separatorLine, soundToggle, helpButton}) {
        node->setOpacity(0);
    }

    playerHelpButton = frameButton("tlm_ui_btn_player_help.png",
                                   [this](engine::Ref*) { btnShowPlayerHelpScreen(); });
    // Added after the column is laid out, so it takes no row: it stands one button width to the
    // right of the pause toggle, at the same height.
    playerHelpButton->setPosition(
        pauseToggle->getPositionX() + playerHelpButton->getContentSize().width,
        pauseToggle->getPositionY());
    pauseMenu->addChild(playerHelpButton);
}

// --- Pause panel ---------------------------------------------------------------------------------

bool TQPRJHUD::isPausePanelOpen() const {
    // The separator's visibility is the flag for an open panel. It is shown and hidden together
    // with the panel's buttons; code that hides the line alone also makes showTuto, btnTuto and
    // closeLevelTutorial treat the panel as closed.
    return separatorLine != nullptr && separatorLine->isVisible();
}

// Starts or stops a slow pulse on the pause toggle, growing it to kRetryHintScale times its size
// and back. Repeated calls with the same value do nothing.
void TQPRJHUD::showRetryHint(bool shown) {
    // Without this test a second start would take a scale from the middle of a pulse as the base,
    // and the button would end up at the wrong size.
    if (shown == retryHintShown || pauseToggle == nullptr) {
        return;
    }
    retryHintShown = shown;
    pauseToggle->stopActionByTag(kRetryHintActionTag);
    if (!shown) {
        // The pulse may be stopped at any point of its swing, so the scale it began with is put
        // back by hand.
        pauseToggle->setScale(retryHintBaseScale);
        return;
    }
    retryHintBaseScale = pauseToggle->getScale();
    engine::Action* pulse = engine::RepeatForever::create(engine::Sequence::create(
        {engine::EaseSineInOut::create(
             engine::ScaleTo::create(kRetryHintPulseSeconds, retryHintBaseScale * kRetryHintScale)),
         engine::EaseSineInOut::create(
             engine::ScaleTo::create(kRetryHintPulseSeconds, retryHintBaseScale))}));
    // The tag sits on the outer, repeating action, so the pulse can be stopped without ending
    // other actions on the toggle.
    pulse->setTag(kRetryHintActionTag);
    pauseToggle->runAction(pulse);
}

// The game node owns the paused state. This asks it to toggle, then reads the state back and draws
// the panel to match, so the display cannot drift from the game.
void TQPRJHUD::btnTogglePause() {
    if (gameNode == nullptr) {
        return;
    }
    const uint32_t before = gameNode->getGameState();
    // A tap counts only while the level is loading, playing or paused. Once it is won or lost,
    // none of these bits alone is set and the panel stays as it is.
    if ((before & (kTQGKGameStateLoading | kTQGKGameStatePlaying | kTQGKGameStatePaused)) == 0) {
        return;
    }
    removeNodeBigLevelNumberForStart();
    gameNode->togglePause();

    engine::Node* panel[] = {retryButton, exitButton, separatorLine, soundToggle, helpButton};
    // Fades left from an earlier opening would go on changing the opacities set below.
    dimmerLayer->stopAllActions();
    for (engine::Node* node : panel) {
        node->stopAllActions();
    }
    const uint32_t now = gameNode->getGameState();
    if ((now & (kTQGKGameStatePaused | kTQGKGameStateGameOver | kTQGKGameStateWon)) != 0) {
        // The index is set from the game's state and not left to the tap, so the picture is right
        // for any caller.
        pauseToggle->setSelectedIndex(1);
        dimmerLayer->setVisible(true);
        for (engine::Node* node : panel) {
            node->setVisible(true);
        }
        if (pauseLevelLabel) {
            pauseLevelLabel->setVisible(true);
        }
        playerHelpButton->setVisible(false);
        dimmerLayer->runAction(easeOut(engine::FadeTo::create(0.5f, kDimmerOpacity)));
        // One fade per entry of `panel`, in the same order and each 0.085 seconds longer than the
        // last. The buttons start together and finish from the top down, and the level number
        // follows with 1.01.
        const float durations[] = {0.585f, 0.67f, 0.755f, 0.84f, 0.925f};
        for (int i = 0; i < 5; ++i) {
            // Each opening fades in from nothing (the panel kept its opacity when it closed).
            panel[i]->setOpacity(0);
            panel[i]->runAction(easeOut(engine::FadeIn::create(durations[i])));
        }
        if (pauseLevelLabel) {
            pauseLevelLabel->stopAllActions();
            pauseLevelLabel->runAction(easeOut(engine::FadeTo::create(1.01f, 127)));
        }
    } else {
        // Closing hides the nodes at once, without a fade.
        pauseToggle->setSelectedIndex(0);
        dimmerLayer->setVisible(false);
        for (engine::Node* node : panel) {
            node->setVisible(false);
        }
        if (pauseLevelLabel) {
            pauseLevelLabel->setVisible(false);
        }
        playerHelpButton->setVisible(true);
    }
}

void TQPRJHUD::btnPauseToggleSound() {
    TQAudioEngine* audio = TQAudioEngine::sharedEngine();
    audio->toggleMute();
    // The level is paused while this button can be reached: its music stays still.
    audio->pauseMusic();
}

void TQPRJHUD::btnPauseHelp() {
    // A value other than 0 means the help pages are already open, so a second tap cannot stack
    // another set.
    if (tutorialPage == 0) {
        showTuto(0, true);
    }
}

// --- Tutorials -----------------------------------------------------------------------------------

std::string TQPRJHUD::tutorialFrameName(int page) {
    // Page 3 gives "tlm_tuto_03.png". snprintf cuts the name to the buffer's size if a page number
    // is ever too long for it.
    char name[32];
    std::snprintf(name, sizeof name, "%s_%02d%s", "tlm_tuto", page, ".png");
    return name;
}

void TQPRJHUD::showTuto(int page, bool fromPause) {
    engine::Texture2D::setDefaultPixelFormat(engine::PixelFormat::RGBA4444);
    // frameButton looks the picture up by name, so the sheet has to be in the frame cache first.
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(kTutorialSheet);
    // Only one tutorial is up at a time: an earlier holder goes, together with its menu and its
    // dark layer.
    if (tutorialHolder) {
        tutorialHolder->removeFromParentAndCleanup(true);
    }
    tutorialFrame = tutorialFrameName(page);
    TQMenuItemSprite* picture =
        frameButton(tutorialFrame, [this](engine::Ref* item) { btnTuto(item); });
    picture->setAnimated(false);
    picture->setSFXPitch(2.0f);
    picture->setSFXGain(0.5f);
    engine::Menu* menu = engine::Menu::createWithItems({picture});
    const engine::Size window = windowSize();
    // The menu is at the window's centre and the picture at the menu's origin, which centres the
    // picture.
    menu->setPosition(window.width * 0.5f, window.height * 0.5f);
    picture->setPosition(0.0f, 0.0f);
    tutorialHolder = engine::Node::create();
    tutorialHolder->setAnchorPoint(engine::Vec2(0.0f, 0.0f));
    tutorialHolder->setPosition(0.0f, 0.0f);
    tutorialHolder->addChild(menu, kDimmerZOrder + 1);
    addChild(tutorialHolder.get());

    // tutorialPage tells the two uses apart. Opened from the pause panel, it counts from 1 and
    // btnTuto turns pages; for a level's own tutorial it is 0 and the first tap closes it.
    if (fromPause) {
        ++tutorialPage;
        // Drawn behind the picture although it is added later, because its z is one lower.
        tutorialHolder->addChild(engine::LayerColor::create(engine::Color4B(0, 0, 0, 124)),
                                 kDimmerZOrder);
        // The pause column is still under the picture and would otherwise react to taps.
        setItemsEnabled(pauseMenu, false);
    } else {
        tutorialPage = 0;
    }
    // Over a running level the play controls are hidden and the dimmer appears at full strength
    // with no fade; restoreLevelView undoes this. With the panel open, the dimmer is already up
    // and is left alone.
    if (!isPausePanelOpen()) {
        dimmerLayer->stopAllActions();
        dimmerLayer->setVisible(true);
        dimmerLayer->setOpacity(kDimmerOpacity);
        separatorLine->setVisible(false);
        pauseToggle->setVisible(false);
        playerHelpButton->setVisible(false);
    }
}

void TQPRJHUD::btnTuto(engine::Ref* item) {
    // The help from the pause panel has two pages. showTuto leaves the count at 1 with page 0 up;
    // the first tap makes it 2 and shows page 1, "tlm_tuto_01.png"; the second makes it 3, which
    // is past the limit, and closes the help.
    if (tutorialPage != 0) {
        ++tutorialPage;
        if (tutorialPage <= 2) {
            tutorialFrame = tutorialFrameName(tutorialPage - 1);
            // The picture is changed in place, so the holder, menu and dark layer live on from
            // page to page.
            if (auto* picture = dynamic_cast<TQMenuItemSprite*>(item)) {
                picture->setDisplayFrameNamed(tutorialFrame);
            }
            return;
        }
        setItemsEnabled(pauseMenu, true);
    } else {
        // The badge with the level's number waits until the level's own tutorial has been tapped
        // away.
        showLevelNumber();
    }
    dropTutorialPicture();
    // The panel was there before the help opened, so its dimmer and buttons stay.
    if (isPausePanelOpen()) {
        return;
    }
    restoreLevelView();
}

void TQPRJHUD::dropTutorialPicture() {
    // Tested before the count is reset below; the other way round, the pause menu would stay
    // disabled after the help.
    if (tutorialPage != 0) {
        setItemsEnabled(pauseMenu, true);
    }
    tutorialPage = 0;
    tutorialFrame.clear();
    if (tutorialHolder) {
        // This can run from the tap handler of the very picture being removed. The local reference
        // keeps the holder alive until removal is done, and the member is cleared first so that
        // nothing finds a holder on its way out.
        engine::RefPtr<engine::Node> holder = tutorialHolder;
        tutorialHolder = nullptr;
        holder->removeFromParentAndCleanup(true);
    }
}

void TQPRJHUD::closeLevelTutorial() {
    // Leaves the help of the pause panel alone, which has a page count above 0. Unlike a tap in
    // btnTuto, closing this way does not bring up the level number.
    if (!tutorialHolder || tutorialPage != 0) {
        return;
    }
    dropTutorialPicture();
    if (!isPausePanelOpen()) {
        restoreLevelView();
    }
}

void TQPRJHUD::restoreLevelView() {
    // A fade still running toward the dimmer's full strength would fight the fade-out. Hide comes
    // after the fade, so the layer is gone only once it is transparent.
    dimmerLayer->stopAllActions();
    dimmerLayer->runAction(
        engine::Sequence::create({engine::FadeOut::create(0.5f), engine::Hide::create()}));
    pauseMenu->setVisible(true);
    pauseToggle->setVisible(true);
    for (engine::Node* node : std::initializer_list<engine::Node*>{
             retryButton, exitButton, separatorLine, soundToggle, helpButton}) {
        // Hiding the separator here also keeps isPausePanelOpen false.
        node->setVisible(false);
    }
    playerHelpButton->setVisible(true);
}

// --- Level number --------------------------------------------------------------------------------

void TQPRJHUD::createLabelNumberForPauseWithWorldNumber(const std::string& romanNumeral,
                                                        const std::string& displayNumber,
                                                        uint16_t /*index*/,
                                                        const std::string& levelName) {
    // "II" and "16" give "II-16", the text used on both the small pause label and the large badge.
    const std::string text = romanNumeral + "-" + displayNumber;
    const std::string font = TQTextManager::sharedManager()->getTextFont();
    // The label is made once; any later call leaves it and the badge unchanged, even with other
    // numbers.
    if (pauseLevelLabel) {
        return;
    }
    pauseLevelText = text;
    pauseLevelLabel = engine::LabelBMFont::create(text, font, 0.0f, engine::TextAlignment::Center);
    pauseLevelLabel->setScale(0.7f);
    pauseLevelLabel->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    pauseLevelLabel->setVisible(false);
    pauseLevelLabel->setOpacity(127);
    pauseLevelLabel->setPosition(23.0f, 14.5f);
    // Has to follow setScale. A text 60 wide is 42 at scale 0.7, over the limit, so its scale
    // drops to 30 / 60 = 0.5; one 40 wide is 28 and keeps 0.7.
    capWidth(pauseLevelLabel.get(), 30.0f);
    addChild(pauseLevelLabel.get(), pauseMenu->getLocalZOrder() + 1);

    if (bigLevelNumberNode) {
        return;
    }
    const engine::Size window = windowSize();
    bigLevelNumberNode = engine::Node::create();
    // The node's opacity does not pass to its children, which start from different values (the
    // shadow from 84). showLevelNumber therefore fades them one by one.
    bigLevelNumberNode->setCascadeOpacityEnabled(false);
    bigLevelNumberNode->setVisible(false);
    bigLevelNumberNode->setPosition(window.width * 0.5f, window.height * 0.5f);
    addChild(bigLevelNumberNode.get(), kBigLevelNumberZOrder);

    // The children share one z, so the order of adding is the order of drawing: shadow, tile,
    // empty stars, earned stars, text.
    engine::Sprite* shadow = frameSprite("tlm_ui_btn_lvl_back_lock.png");
    shadow->setColor(engine::Color3B::black());
    shadow->setOpacity(84);
    shadow->setScale(1.5f);
    bigLevelNumberNode->addChild(shadow);

    const bool bonus = TLMWorldsManager::isBonus(levelName);
    engine::Sprite* back = frameSprite("tlm_ui_btn_lvl_back.png");
    engine::Color3B color = engine::Color3B::black();
    if (bonus) {
        // "tlm_l<w>_b<n>.svg": bonus level n of its world, from 1.
        const size_t at = levelName.rfind("_b");
        // The last "_b" is used, and atoi stops at the first character that is not a digit:
        // "tlm_l2_b3.svg" gives 3. A name without the marker counts as 1.
        const int number = at == std::string::npos ? 1 : std::atoi(levelName.c_str() + at + 2);
        // Number 3 takes entry 2 of the table. The clamp keeps odd numbers inside it: 0 takes the
        // first colour and 7 the last.
        color = kBonusColors[std::clamp(number - 1, 0, 3)];
    }
    back->setColor(color);
    bigLevelNumberNode->addChild(back);

    engine::Sprite* empty = frameSprite("tlm_ui_btn_lvl_stars_e0000.png");
    empty->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    bigLevelNumberNode->addChild(empty);
    const int stars =
        settings()->getInt(TLMWorldsManager::levelKey(levelName, TLMWorldsManager::kStarsSuffix));
    // With a stored count outside 1 to 3, only the empty stars show. A count of 2 selects
    // "tlm_ui_btn_lvl_stars_e0002.png", drawn over them.
    if (stars >= 1 && stars <= 3) {
        char frame[48];
        std::snprintf(frame, sizeof frame, "%s_btn_lvl_stars_e00%02d%s", "tlm_ui", stars, ".png");
        engine::Sprite* earned = frameSprite(frame);
        earned->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        bigLevelNumberNode->addChild(earned);
    }
    engine::LabelBMFont* label =
        engine::LabelBMFont::create(text, font, 0.0f, engine::TextAlignment::Center);
    label->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    // A bonus tile has a bright colour and needs dark text; a normal tile is tinted black and
    // keeps the font's own colour.
    if (bonus) {
        label->setColor(engine::Color3B::black());
    }
    // Inside the tile's rim, two-digit levels too ("II-16").
    capWidth(label, back->getContentSize().width - kBadgeLabelMargin);
    bigLevelNumberNode->addChild(label);
}

void TQPRJHUD::showLevelNumber() {
    // The badge greets only a first attempt. btnRetry raises this counter, and leaving through
    // exit, next or the bonus badge sets it back to 0.
    if (settings()->getTempInt(kRetriesKey) != 0 || !bigLevelNumberNode) {
        return;
    }
    bigLevelNumberNode->setVisible(true);
    for (const engine::RefPtr<engine::Node>& child : bigLevelNumberNode->getChildren()) {
        child->runAction(after(kBigLevelNumberSeconds,
                               easeOut(engine::FadeTo::create(kBigLevelNumberFadeSeconds, 0))));
    }
    // The removal is timed for the end of the children's fade. It runs on the badge itself, so if
    // a pause or the help screen removes the badge earlier, this action goes with it.
    bigLevelNumberNode->runAction(
        after(kBigLevelNumberSeconds + kBigLevelNumberFadeSeconds,
              engine::CallFunc::create([this] { removeNodeBigLevelNumberForStart(); })));
}

void TQPRJHUD::removeNodeBigLevelNumberForStart() {
    if (!bigLevelNumberNode) {
        return;
    }
    // Kept alive until this call ends: the badge's own action may be what calls it.
    engine::RefPtr<engine::Node> badge = bigLevelNumberNode;
    // Cleared before the removal, so a nested call ends at the test above.
    bigLevelNumberNode = nullptr;
    badge->removeFromParentAndCleanup(true);
}

// --- Full screens --------------------------------------------------------------------------------

void TQPRJHUD::showFocusBarsWithBackgroundOpacity(float opacity) {
    // The bars stay set until the full screen is emptied, so a second call neither adds another
    // pair nor restarts the fade.
    if (upperFocusBar != nullptr || lowerFocusBar != nullptr) {
        return;
    }
    if (winScreenNode == nullptr) {
        createOrReplaceNodeWinScreenOrGameOverScreenOrPlayerHelpScreen();
    }
    pauseMenu->setVisible(false);
    dimmerLayer->setVisible(true);
    dimmerLayer->setOpacity(0);
    dimmerLayer->stopAllActions();
    // The clamp comes before the cast because converting a float outside a byte's range is
    // undefined.
    dimmerLayer->runAction(easeOut(
        engine::FadeTo::create(0.5f, static_cast<uint8_t>(std::clamp(opacity, 0.0f, 255.0f)))));

    const engine::Size window = windowSize();
    // The two heights add up to the window's. In a window 320 high the lower bar is 170 and rises
    // from -170 to 0, while the upper one is 150 and drops from 320 to 170: they meet 10 above the
    // middle.
    const float lowerHeight = window.height * 0.5f + 10.0f;
    const float upperHeight = window.height * 0.5f - 10.0f;
    lowerFocusBar =
        engine::LayerColor::create(engine::Color4B(0, 0, 0, 255), window.width, lowerHeight);
    lowerFocusBar->setPosition(0.0f, -lowerHeight);
    winScreenNode->addChild(lowerFocusBar, -10);
    upperFocusBar =
        engine::LayerColor::create(engine::Color4B(0, 0, 0, 255), window.width, upperHeight);
    upperFocusBar->setPosition(0.0f, window.height);
    winScreenNode->addChild(upperFocusBar, -12);
    for (auto [bar, dy] :
         {std::pair{lowerFocusBar, lowerHeight}, std::pair{upperFocusBar, -upperHeight}}) {
        bar->setOpacity(0);
        bar->runAction(easeOut(engine::FadeIn::create(0.5f)));
        bar->runAction(easeOut(engine::MoveBy::create(0.5f, engine::Vec2(0.0f, dy))));
    }
}

void TQPRJHUD::hideFocusBars() {
    // Does nothing unless both bars exist. The bars slide back out by their own heights but remain
    // children of winScreenNode, and the members stay set until that node is emptied.
    if (upperFocusBar == nullptr || lowerFocusBar == nullptr) {
        return;
    }
    dimmerLayer->runAction(engine::FadeOut::create(0.5f));
    for (auto [bar, dy] : {std::pair{lowerFocusBar, -lowerFocusBar->getContentSize().height},
                           std::pair{upperFocusBar, upperFocusBar->getContentSize().height}}) {
        bar->stopAllActions();
        bar->runAction(easeOut(engine::FadeOut::create(0.5f)));
        bar->runAction(easeOut(engine::MoveBy::create(0.5f, engine::Vec2(0.0f, dy))));
    }
}

void TQPRJHUD::hideInGameHudElements() {
    // Also ends the retry hint's pulse, which would otherwise go on under the end screen.
    pauseToggle->stopAllActions();
    pauseToggle->runAction(engine::FadeOut::create(kInGameFadeSeconds));
    // A transparent item can still take taps, so fading out is not enough.
    pauseToggle->setEnabled(false);
    separatorLine->setVisible(false);
    if (playerHelpButton != nullptr) {
        playerHelpButton->stopAllActions();
        playerHelpButton->runAction(engine::FadeOut::create(kInGameFadeSeconds));
        playerHelpButton->setEnabled(false);
    }
}

void TQPRJHUD::setSpriteTolmoSelection(engine::Sprite* sprite) {
    // The first sprite is kept; null and any later sprite are ignored. Both end screens hide it.
    if (sprite == nullptr || spriteTolmoSelection) {
        return;
    }
    spriteTolmoSelection = sprite;
    addChild(sprite, kTolmoSelectionZOrder);
}

// --- Win and game-over screens -------------------------------------------------------------------

void TQPRJHUD::createOrReplaceNodeWinScreenOrGameOverScreenOrPlayerHelpScreen() {
    // Works as a switch: with a screen present it empties that screen and forgets it, and with
    // none it makes one. A caller that needs a screen must therefore call it only while
    // winScreenNode is null, or it would wipe the one in use.
    if (winScreenNode != nullptr) {
        // The emptied node stays in the HUD; the next full screen makes a new one.
        winScreenNode->removeAllChildrenWithCleanup(true);
        winScreenNode = nullptr;
        // These members point to children that have just been removed. Null tells the animation
        // steps and getters that they are gone, and lets showFocusBarsWithBackgroundOpacity build
        // new bars.
        upperFocusBar = nullptr;
        lowerFocusBar = nullptr;
        gameOverEyeSprite = nullptr;
        for (engine::Sprite*& star : winStars) {
            star = nullptr;
        }
        puzzleCountLabel = nullptr;
        endExitButton = nullptr;
        endRetryButton = nullptr;
        endNextButton = nullptr;
        bonusBadge = nullptr;
        bonusLetter = nullptr;
        return;
    }
    winScreenNode = engine::Node::create();
    winScreenNode->setVisible(true);
    addChild(winScreenNode);
}

void TQPRJHUD::createNodeWinScreenOrGameOver() {
    // A picture left under the end screen would still take its taps.
    dropTutorialPicture();
    hideInGameHudElements();
    if (winScreenNode == nullptr) {
        createOrReplaceNodeWinScreenOrGameOverScreenOrPlayerHelpScreen();
    }
    showFocusBarsWithBackgroundOpacity(kEndDimmerOpacity);
    addEndButtons();
}

void TQPRJHUD::addEndButtons() {
    const engine::Size window = windowSize();

    TQMenuItemSprite* exit =
        frameButton("tlm_ui_btn_exit.png", [this](engine::Ref*) { btnExit(); });
    buttonLabel(exit, TQTextManager::sharedManager()->getLine(15));
    const engine::Size exitSize = exit->getContentSize();
    engine::Menu* exitMenu = oneItemMenu(exit);
    // Starts one button height above its resting place, and the action brings it back by that
    // height. With a window 320 high and a button of 40 it starts at 335, out of sight, and stops
    // at 295, its top 5 below the edge.
    exitMenu->setPosition(25.0f, window.height - 5.0f - exitSize.height * 0.5f + exitSize.height);
    exitMenu->runAction(
        easeOut(engine::MoveBy::create(kSlideSeconds, engine::Vec2(0.0f, -exitSize.height))));
    winScreenNode->addChild(exitMenu);
    endExitButton = exit;

    TQMenuItemSprite* retry =
        frameButton("tlm_ui_btn_retry_big.png", [this](engine::Ref*) { btnRetry(); });
    const engine::Size retrySize = retry->getContentSize();
    engine::Menu* retryMenu = oneItemMenu(retry);
    // The same idea from the left: a button 60 wide starts at 30 - 5 - 60 = -35 and stops at 25,
    // so its outer 5 units stay past the window's edge.
    retryMenu->setPosition(retrySize.width * 0.5f - 5.0f - retrySize.width,
                           retrySize.height * 0.5f - 5.0f);
    retryMenu->runAction(
        easeOut(engine::MoveBy::create(kSlideSeconds, engine::Vec2(retrySize.width, 0.0f))));
    winScreenNode->addChild(retryMenu);
    endRetryButton = retry;

    const std::string level = gameNode != nullptr ? gameNode->getFilesName() : std::string();
    const bool won = gameNode != nullptr && gameNode->getGameState() == kTQGKGameStateWon;
    // The next button appears if the level's content is unlocked, if the level has just been won,
    // or on a bonus level. Otherwise endNextButton stays null.
    if (TLMWorldsManager::sharedManager()->isContentUnlockedForLevelName(level) || won ||
        TLMWorldsManager::isBonus(level)) {
        TQMenuItemSprite* next =
            frameButton("tlm_ui_btn_next_big.png", [this](engine::Ref*) { btnNext(); });
        const engine::Size nextSize = next->getContentSize();
        engine::Menu* nextMenu = oneItemMenu(next);
        // The mirror of the retry button: in a window 480 wide, a button of 60 goes from 515 to
        // 455, again 5 past the edge.
        nextMenu->setPosition(window.width - nextSize.width * 0.5f + 5.0f + nextSize.width,
                              nextSize.height * 0.5f - 5.0f);
        nextMenu->runAction(
            easeOut(engine::MoveBy::create(kSlideSeconds, engine::Vec2(-nextSize.width, 0.0f))));
        winScreenNode->addChild(nextMenu);
        endNextButton = next;
    }
}

engine::Sprite* TQPRJHUD::getWinStar(int index) const {
    // Null for an index outside 0 to 2, and for a valid one while no win screen is up.
    return index >= 0 && index < 3 ? winStars[index] : nullptr;
}

bool TQPRJHUD::isWinStarEarned(int index) const {
    const engine::Sprite* star = getWinStar(index);
    // Judges by the frame the star shows at present, so it is false when there is no win screen or
    // the earned frame is not in the cache.
    const engine::SpriteFrame* earned =
        engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(kEarnedStarFrame);
    return star != nullptr && earned != nullptr && star->isFrameDisplayed(earned);
}

void TQPRJHUD::showWinScreen() {
    // Comes first because it makes winScreenNode, to which the batch and labels below are added.
    createNodeWinScreenOrGameOver();
    if (spriteTolmoSelection) {
        spriteTolmoSelection->setVisible(false);
    }
    TQAudioEngine::sharedEngine()->replaceBGM("tlm_bgm_win", true, false);
    endScreen = "win";

    const engine::Size window = windowSize();
    engine::SpriteBatchNode* batch = endScreenBatch();
    if (batch != nullptr) {
        winScreenNode->addChild(batch);
    }
    // Without a game node the screen shows a one-star win.
    const uint16_t stars = gameNode != nullptr ? gameNode->getFinalStarsCount() : 1;
    winScreenStars = stars;
    winScreenChickens = 0;

    auto star = [](bool earned) {
        return frameSprite(earned ? kEarnedStarFrame : "tlm_ui_star_00.png");
    };
    // The left star is earned on any win, the middle one from two stars and the right one with
    // three.
    engine::Sprite* middle = star(stars >= 2);
    engine::Sprite* left = star(true);
    engine::Sprite* right = star(stars == 3);
    const engine::Vec2 middlePosition(
        window.width * 0.5f, window.height * 0.5f - 0.7f * middle->getContentSize().height);
    middle->setPosition(middlePosition);
    left->setPosition(middlePosition - engine::Vec2(left->getContentSize().width, 0.0f));
    right->setPosition(middlePosition + engine::Vec2(middle->getContentSize().width, 0.0f));
    winStars[0] = left;
    winStars[1] = middle;
    winStars[2] = right;
    // The stars grow in one after another, 0.225 seconds apart and 0.5 seconds long, so the last
    // is done at 1.4. The pulse delays begin at 1.45, which keeps two scale actions from working
    // on one star.
    const float entries[3] = {0.45f, 0.675f, 0.9f};
    const float pulses[3] = {1.45f, 1.5f, 1.55f};
    for (int i = 0; i < 3; ++i) {
        engine::Sprite* s = winStars[i];
        // Scale 0 hides a star until its entry begins.
        s->setScale(0.0f);
        addToBatch(batch, s, 0);
        s->runAction(after(entries[i], easeOut(engine::ScaleTo::create(0.5f, 1.0f))));
        // -1440 degrees is four whole turns, so the star ends upright.
        s->runAction(after(entries[i], engine::EaseElasticOut::create(
                                           engine::RotateTo::create(0.5f, -1440.0f), 0.5f)));
        if (stars == 3) {
            s->runAction(
                after(pulses[i],
                      engine::RepeatForever::create(engine::Sequence::create(
                          {engine::EaseExponentialIn::create(engine::ScaleTo::create(0.375f, 1.2f)),
                           easeOut(engine::ScaleTo::create(0.375f, 1.0f)),
                           engine::DelayTime::create(0.5f)}))));
        }
    }

    // Counting sounds of rising pitch and gain, one per star earned.
    std::vector<void (TQPRJHUD::*)()> counts = {&TQPRJHUD::winScreenAnimationBlock01};
    // Any count other than 2 or 3 leaves just the first sound.
    if (stars == 2) {
        counts.push_back(&TQPRJHUD::winScreenAnimationBlock02);
    } else if (stars == 3) {
        counts.push_back(&TQPRJHUD::winScreenAnimationBlock03);
        counts.push_back(&TQPRJHUD::winScreenAnimationBlock04);
    }
    for (size_t i = 0; i < counts.size(); ++i) {
        // Copied for the lambda, since `counts` is gone by the time the action runs. The sounds
        // come at 0.375, 0.75 and 1.125 seconds.
        auto block = counts[i];
        runAction(after(0.375f * static_cast<float>(i + 1),
                        engine::CallFunc::create([this, block] { (this->*block)(); })));
    }

    engine::Sprite* puzzle = frameSprite("tlm_ui_puzzle.png");
    puzzle->setScale(0.66f);
    puzzle->setOpacity(0);
    puzzle->setPosition(window.width * 0.5f,
                        middlePosition.y - 0.6f * left->getContentSize().height + 6.0f);
    addToBatch(batch, puzzle, 0);
    char count[32];
    // Reads "3/5" for three pieces of five, and "0/0" without a game node.
    std::snprintf(count, sizeof count, "%i/%i",
                  gameNode != nullptr ? gameNode->getPuzzleCount() : 0,
                  gameNode != nullptr ? gameNode->getPuzzleTotalCount() : 0);
    engine::LabelBMFont* label = engine::LabelBMFont::create(
        count, TQTextManager::sharedManager()->getTextFont(), 0.0f, engine::TextAlignment::Center);
    label->setScale(0.5f);
    label->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    label->setOpacity(0);
    // The puzzle already has its scale of 0.66, so this uses its drawn height: a picture 50 high
    // counts 33, and the label's centre goes 35 below the puzzle's.
    label->setPosition(window.width * 0.5f, puzzle->getPositionY() - scaledHeight(puzzle) - 2.0f);
    winScreenNode->addChild(label);
    puzzleCountLabel = label;
    for (engine::Node* node : std::initializer_list<engine::Node*>{puzzle, label}) {
        node->runAction(after(1.5f, easeOut(engine::FadeTo::create(0.5f, 168))));
    }

    engine::Sprite* hero = frameSprite("tlm_ui_pic_win_tolmo_00.png");
    const engine::Size heroSize = hero->getContentSize();
    const engine::Vec2 heroTarget = middlePosition + engine::Vec2(0.0f, 0.45f * heroSize.height);
    hero->setPosition(heroTarget.x - heroSize.width, -0.75f * heroSize.height);
    hero->setRotation(-90.0f);
    // The stars have z 0 in the batch, so the hero, one lower, stands behind them. It starts below
    // and to the left, on its side, and is turned upright during its move.
    addToBatch(batch, hero, middle->getLocalZOrder() - 1);
    hero->runAction(after(1.5f, easeOut(engine::MoveTo::create(0.5f, heroTarget))));
    hero->runAction(after(1.5f, easeOut(engine::RotateTo::create(0.5f, 0.0f))));
    runAction(after(1.5f, engine::CallFunc::create([this] { winScreenAnimationBlock05(); })));

    // Two stars bring in the picture on the left, and three add the one on the right. Within the
    // batch their low z values put them behind the hero.
    if (stars >= 2) {
        engine::Sprite* chicken = frameSprite("tlm_ui_pic_win_chicken_00.png");
        const engine::Size size = chicken->getContentSize();
        const engine::Vec2 target =
            left->getPosition() + engine::Vec2(-0.075f * size.width, 0.333f * size.height);
        chicken->setPosition(-size.width, 0.5f * size.height);
        chicken->setRotation(-90.0f);
        addToBatch(batch, chicken, -12);
        ++winScreenChickens;
        chicken->runAction(after(2.0f, easeOut(engine::MoveTo::create(0.5f, target))));
        chicken->runAction(after(2.0f, easeOut(engine::RotateTo::create(0.5f, 0.0f))));
    }
    if (stars == 3) {
        engine::Sprite* chicken = frameSprite("tlm_ui_pic_win_chicken_01.png");
        const engine::Size size = chicken->getContentSize();
        const engine::Vec2 target =
            right->getPosition() + engine::Vec2(0.1f * size.width, 0.333f * size.height);
        chicken->setPosition(window.width + size.width, 0.5f * size.height);
        chicken->setRotation(90.0f);
        addToBatch(batch, chicken, -11);
        ++winScreenChickens;
        // Starts at 1.75, between the hero at 1.5 and the left picture at 2.0.
        chicken->runAction(after(1.75f, easeOut(engine::MoveTo::create(0.5f, target))));
        chicken->runAction(after(1.75f, easeOut(engine::RotateTo::create(0.5f, 0.0f))));
    }
}

void TQPRJHUD::winScreenAnimationBlock01() {
    // The action can fire after btnRetry, btnExit or btnNext has raised leavingLevel; the sound is
    // then skipped. The other counting steps test the same flag.
    if (!leavingLevel) {
        TQAudioEngine::sharedEngine()->playEffect(kPuzzleSound, 0.5f, 0.0f, 0.5f, false);
    }
}

void TQPRJHUD::winScreenAnimationBlock02() {
    if (!leavingLevel) {
        TQAudioEngine::sharedEngine()->playEffect(kPuzzleSound, 0.75f, 0.0f, 0.5f, false);
    }
}

void TQPRJHUD::winScreenAnimationBlock03() {
    if (!leavingLevel) {
        // The middle step of a three-star count: like the second step of a two-star count but with
        // 0.75 as its gain, because a louder one follows in block 04.
        TQAudioEngine::sharedEngine()->playEffect(kPuzzleSound, 0.75f, 0.0f, 0.75f, false);
    }
}

void TQPRJHUD::winScreenAnimationBlock04() {
    if (!leavingLevel) {
        TQAudioEngine::sharedEngine()->playEffect(kPuzzleSound, 1.0f, 0.0f, 1.0f, false);
    }
}

void TQPRJHUD::winScreenAnimationBlock05() {
    TQAudioEngine::sharedEngine()->playEffect(kHappySound, 1.0f, 0.0f, 0.2f, false);
}

void TQPRJHUD::showBonusUnlockedForQuarter(uint16_t quarter) {
    // Usable with or without an end screen: a holder is made only if there is none, so the
    // existing screen keeps its contents.
    if (winScreenNode == nullptr) {
        createOrReplaceNodeWinScreenOrGameOverScreenOrPlayerHelpScreen();
    }
    // Kept for btnGoToBonusLevel, which looks up the level's name only when the badge is tapped.
    bonusQuarter = quarter;
    const engine::Size window = windowSize();
    TQMenuItemSprite* badge =
        frameButton("tlm_ui_btn_lvl_back_lock.png", [this](engine::Ref*) { btnGoToBonusLevel(); });
    // The remainder keeps the index inside the table, so quarter 5 takes colour 1. The colour
    // agrees with the level badge, where bonus level n uses entry n - 1.
    badge->setColor(kBonusColors[quarter % 4]);
    // Quarter q opens bonus level q + 1: quarter 0 shows "A".
    engine::LabelBMFont* letter = engine::LabelBMFont::create(
        TLMWorldsManager::bonusLetterForIndex(quarter + 1),
        TQTextManager::sharedManager()->getTextFont(), 0.0f, engine::TextAlignment::Center);
    letter->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    letter->setPosition(badge->getContentSize().width * 0.5f,
                        badge->getContentSize().height * 0.5f);
    capWidth(letter, badge->getContentSize().width - kBadgeLabelMargin);
    badge->addChild(letter);
    bonusLetter = letter;
    const float h = badge->getContentSize().height;
    // Placed one window height above its resting place; the menu then slides down by that height.
    // In a window 320 high a badge of 40 starts at 615 and ends at 295. The pulse runs on the
    // badge and the slide on the menu, so they do not interfere.
    badge->setPosition(window.width - h * 0.5f - 5.0f, 2.0f * window.height - h * 0.5f - 5.0f);
    badge->runAction(engine::RepeatForever::create(engine::Sequence::create(
        {engine::EaseExponentialIn::create(engine::ScaleTo::create(0.5f, 0.9f)),
         easeOut(engine::ScaleTo::create(0.5f, 1.0f))})));
    engine::Menu* menu = oneItemMenu(badge);
    winScreenNode->addChild(menu);
    menu->runAction(after(
        1.0f, easeOut(engine::MoveBy::create(kSlideSeconds, engine::Vec2(0.0f, -window.height)))));
    bonusBadge = badge;
    // The slide ends at 1.5 seconds, so the sound starts after the badge has landed.
    runAction(after(2.0f, engine::CallFunc::create([this] { showBonusAnimationBlock02(); })));
}

std::string TQPRJHUD::getBonusBadgeLetter() const {
    // Empty while no bonus badge is up.
    return bonusLetter != nullptr ? bonusLetter->getString() : std::string();
}

void TQPRJHUD::showBonusAnimationBlock01() {
    // Tested on each round of the loop, so a loop already running falls silent once the level is
    // being left.
    if (!leavingLevel) {
        TQAudioEngine::sharedEngine()->playEffect(kBonusSound, 0.8f, 0.0f, 0.15f, false);
    }
}

void TQPRJHUD::showBonusAnimationBlock02() {
    // Keeps the loop from starting at all if the player left during the two-second wait.
    if (leavingLevel) {
        return;
    }
    runAction(engine::RepeatForever::create(
        engine::Sequence::create({engine::CallFunc::create([this] { showBonusAnimationBlock01(); }),
                                  engine::DelayTime::create(1.0f)})));
}

void TQPRJHUD::btnGoToBonusLevel() {
    // With both counters at 0 the bonus level opens as a first attempt, so its number badge is
    // shown.
    settings()->setTempInt(0, kRetriesKey);
    settings()->setTempInt(0, kHelpOfferRetriesKey);
    TQGKGameManager::sharedManager()->replaceWithSceneName(
        TLMWorldsManager::sharedManager()->getCurrentWorldBonusLevelNameForQuarter(bonusQuarter),
        true, kLeaveFadeSeconds, engine::Color3B::black());
}

void TQPRJHUD::showGameOverScreen() {
    if (spriteTolmoSelection) {
        spriteTolmoSelection->setVisible(false);
    }
    createNodeWinScreenOrGameOver();
    TQAudioEngine::sharedEngine()->replaceBGM("tlm_bgm_gameover", true, false);
    endScreen = "gameover";

    const engine::Size window = windowSize();
    engine::Sprite* hero = frameSprite("tlm_ui_pic_gameover_tolmo_00.png");
    const float h = hero->getContentSize().height;
    engine::Node* holder = endScreenBatch();
    // A plain node stands in when the batch cannot be made, so the move and the sprites below work
    // the same way.
    if (holder == nullptr) {
        holder = engine::Node::create();
    }
    holder->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    // The sprites sit on the holder's origin, centred. At -h / 2 the hero's top edge is level with
    // the window's bottom, out of sight; at h / 2 its bottom edge rests there. The x is 0.625 of
    // the window's width.
    holder->setPosition(window.width * 0.5f * 1.25f, -h * 0.5f);
    // In front of the focus bars (z -10 and -12), which would hide the hero.
    winScreenNode->addChild(holder, kGameOverHeroZOrder);
    holder->runAction(after(0.5f, easeOut(engine::MoveTo::create(
                                      0.5f, engine::Vec2(window.width * 0.5f * 1.25f, h * 0.5f)))));
    // Tells the two kinds of holder apart again: a batch goes through addToBatch, a plain node
    // takes the sprite directly.
    auto* batch = dynamic_cast<engine::SpriteBatchNode*>(holder);
    auto add = [&](engine::Sprite* sprite) {
        sprite->setPosition(0.0f, 0.0f);
        if (batch != nullptr) {
            addToBatch(batch, sprite, 0);
        } else {
            holder->addChild(sprite);
        }
    };
    // The parts share one position and one z, so the order of adding decides what lies on top; the
    // hero has to come first.
    add(hero);
    engine::Sprite* mouth = frameSprite("tlm_ui_pic_gameover_tolmo_mouth_00.png");
    add(mouth);
    // Scale and move run side by side for 0.2 seconds, and each returns to where it began, so the
    // mouth does not drift as the loop repeats.
    mouth->runAction(engine::RepeatForever::create(engine::Spawn::create(
        {engine::Sequence::create({engine::ScaleTo::create(0.1f, 0.95f, 1.0f),
                                   engine::ScaleTo::create(0.1f, 1.0f, 1.0f)}),
         engine::Sequence::create({engine::MoveBy::create(0.1f, engine::Vec2(0.0f, 2.0f)),
                                   engine::MoveBy::create(0.1f, engine::Vec2(0.0f, -2.0f))})})));
    engine::Sprite* tear = frameSprite("tlm_ui_pic_gameover_tolmo_tear_00.png");
    tear->setOpacity(0);
    add(tear);
    // A three-second loop: fade in, fall by half a window height at growing speed, vanish at once,
    // go back. The tear is hidden before Place moves it, so the jump is not seen. The first fall
    // starts at (0, 0) and later ones at (0, 6).
    tear->runAction(engine::RepeatForever::create(engine::Sequence::create(
        {engine::FadeTo::create(1.0f, 255),
         engine::EaseExponentialIn::create(
             engine::MoveBy::create(2.0f, engine::Vec2(0.0f, -window.height * 0.5f))),
         engine::FadeTo::create(0.0f, 0), engine::Place::create(engine::Vec2(0.0f, 6.0f))})));
    gameOverEyeSprite = frameSprite(kEyeFrames[0]);
    add(gameOverEyeSprite);

    // Each pair of eyes shows for a tenth of a second. The loop runs on the HUD and not on the
    // sprite, so it does not end when the sprite is removed.
    runAction(engine::RepeatForever::create(engine::Sequence::create(
        {engine::DelayTime::create(0.1f),
         engine::CallFunc::create([this] { showGameOverAnimationBlock01(); }),
         engine::DelayTime::create(0.1f),
         engine::CallFunc::create([this] { showGameOverAnimationBlock02(); })})));
}

void TQPRJHUD::showGameOverAnimationBlock01() {
    // The loop can outlive the sprite; emptying the full screen sets this member to null.
    if (gameOverEyeSprite != nullptr) {
        gameOverEyeSprite->setSpriteFrame(std::string(kEyeFrames[0]));
    }
}

void TQPRJHUD::showGameOverAnimationBlock02() {
    if (gameOverEyeSprite != nullptr) {
        gameOverEyeSprite->setSpriteFrame(std::string(kEyeFrames[1]));
    }
}

// --- Player help screen --------------------------------------------------------------------------

void TQPRJHUD::btnShowPlayerHelpScreen() {
    showPlayerHelpScreen();
}

void TQPRJHUD::showPlayerHelpScreen() {
    // Guards against opening twice. playerHelpScreenExitsWithDuration clears the flag when the
    // screen starts to leave.
    if (playerHelpScreenShown) {
        return;
    }
    playerHelpScreenShown = true;
    dropTutorialPicture();
    if (gameNode != nullptr) {
        // endAnimationExitPlayerHelpScreen resumes the game with gamePlay once the screen is gone.
        gameNode->gamePause();
    }
    removeNodeBigLevelNumberForStart();
    // Also makes winScreenNode when there is none, so it has to run before the help screen is
    // added to that node.
    showFocusBarsWithBackgroundOpacity(204.0f);
    if (!playerHelpScreen) {
        playerHelpScreen = PlayerHelpScreen::createForHUD(true, this);
    }
    if (winScreenNode != nullptr && playerHelpScreen) {
        // The help screen is made once and used again. A node has one parent at a time, so it
        // leaves a former one first; passing false keeps its actions and callbacks.
        playerHelpScreen->removeFromParentAndCleanup(false);
        winScreenNode->addChild(playerHelpScreen.get());
        playerHelpScreen->enterHelpScreen();
    }
}

void TQPRJHUD::cancelPlayerHelpScreen() {
    // Closes the screen from code, handing over its own cancel button as the item. Before the
    // first opening there is nothing to close.
    if (playerHelpScreen) {
        playerHelpScreen->exitHelpScreen(playerHelpScreen->getCancelButton());
    }
}

void TQPRJHUD::playerHelpScreenExitsWithDuration(float seconds) {
    // Lets one exit through per opening. A second run of the closing step would find no full
    // screen to empty and would make a new one instead.
    if (!playerHelpScreenShown) {
        return;
    }
    playerHelpScreenShown = false;
    hideFocusBars();
    // The bars leave at once, while the emptying of the screen waits `seconds`, leaving time for
    // the help screen's own exit.
    scheduleOnce([this](float) { endAnimationExitPlayerHelpScreen(); }, "exitPlayerHelpScreen",
                 seconds);
}

void TQPRJHUD::playerHelpScreenUseHelp() {
    if (gameNode != nullptr) {
        gameNode->launchPlayerHelp();
    }
    // Read when the exit ends: the pause controls then stay hidden while the help plays.
    playerHelpLaunchedFromScreen = true;
}

void TQPRJHUD::endAnimationExitPlayerHelpScreen() {
    // Without launched help, the pause toggle and help button return with a fade and are enabled
    // again. The menu that holds them was hidden by showFocusBarsWithBackgroundOpacity, so it has
    // to be shown too.
    if (!playerHelpLaunchedFromScreen) {
        for (engine::MenuItem* item :
             std::initializer_list<engine::MenuItem*>{pauseToggle, playerHelpButton}) {
            item->setOpacity(0);
            item->runAction(engine::FadeIn::create(kInGameFadeSeconds));
            item->setEnabled(true);
        }
        pauseMenu->setVisible(true);
    }
    playerHelpLaunchedFromScreen = false;
    // hideFocusBars may still be fading the dimmer. That fade must stop before the opacity is set,
    // or it would pull the new value down again.
    dimmerLayer->stopAllActions();
    dimmerLayer->setVisible(false);
    dimmerLayer->setOpacity(kDimmerOpacity);
    // The help screen is kept for a later opening; it leaves the emptied holder first.
    if (playerHelpScreen) {
        playerHelpScreen->removeFromParentAndCleanup(false);
    }
    // The screen still exists here, so this call empties it and clears the focus bars, ready for
    // the next full screen.
    createOrReplaceNodeWinScreenOrGameOverScreenOrPlayerHelpScreen();
    if (gameNode != nullptr) {
        gameNode->gamePlay();
    }
}

// --- Leaving the level ---------------------------------------------------------------------------

void TQPRJHUD::btnRetry() {
    // Stays raised until prjLoadContent lowers it, silencing the queued win sounds that test it.
    leavingLevel = true;
    // A count above 0 keeps showLevelNumber from showing the badge again on the next attempt.
    settings()->addToTempInt(1, kRetriesKey);
    settings()->addToTempInt(1, kHelpOfferRetriesKey);
    if (gameNode != nullptr) {
        // The time is recorded before the content is reset, while the finished attempt is still in
        // place.
        gameNode->recordGlobalTimeSpentInLevel();
        gameNode->resetContent();
    }
}

void TQPRJHUD::btnExit() {
    leavingLevel = true;
    // Leaving for the title ends the run of attempts, so the next level opened starts from 0.
    settings()->setTempInt(0, kRetriesKey);
    settings()->setTempInt(0, kHelpOfferRetriesKey);
    TQGKGameManager::sharedManager()->replaceWithSceneName(
        TLMWorldsManager::kTitleSceneName, true, kLeaveFadeSeconds, engine::Color3B::black());
}

void TQPRJHUD::btnNext() {
    leavingLevel = true;
    settings()->setTempInt(0, kRetriesKey);
    settings()->setTempInt(0, kHelpOfferRetriesKey);
    const std::string level = gameNode != nullptr ? gameNode->getFilesName() : std::string();
    const std::string next = TLMWorldsManager::sharedManager()->getNextScreenAfterLevelName(level);
    TQGKGameManager* game = TQGKGameManager::sharedManager();
    // Goes back to the title scene in three cases: the next screen is a world and not a level, the
    // level just played was a bonus level, or nothing follows. Otherwise the next level loads
    // directly.
    if (TLMWorldsManager::isWorld(next) || TLMWorldsManager::isBonus(level) || next.empty()) {
        if (TLMWorldsManager::isWorld(next)) {
            // Set only when a world comes next; after a bonus level with an ordinary level next,
            // or at the end, the title opens without it.
            settings()->setTempInt(1, kTitlePageKey);
        }
        game->replaceWithSceneName(TLMWorldsManager::kTitleSceneName, true, kLeaveFadeSeconds,
                                   engine::Color3B::black());
        return;
    }
    game->replaceWithSceneName(next, true, kLeaveFadeSeconds, engine::Color3B::black());
}
