/*
 * Runs one level: builds its scene and layers, places the objects and decorations, turns touches
 * into hero drags and chicken taps, and decides when the attempt is won or lost. sceneWithLayer
 * joins the layer to its HUD, which the other methods reach through getPRJHUD and do without when
 * it is null. Once the level is loaded, prjLoadedWorldLogic sets the chicken and puzzle counts,
 * picks the opening picture and starts the timer. From then on levelStarted separates waiting from
 * playing, and prjUpdate turns it into the game state. The saved and lost counts lead to gameWin
 * or gameOver, which report the end before they pass to the base class.
 */
#include "game/level/TQPRJGameNode.h"

#include <box2d/b2_body.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "TQGameKit/application/TQGKGameManager.h"
#include "TQGameKit/application/TQRandom.h"
#include "TQGameKit/physics/TQB2Node.h"
#include "TQGameKit/services/TQAnalytics.h"
#include "TQGameKit/services/TQAudioEngine.h"
#include "TQGameKit/services/TQSocialGamingNotification.h"
#include "TQGameKit/settings/TQSettingsManager.h"
#include "TQGameKit/sprites/TQSpriteOpaque.h"
#include "TQGameKit/terrain/TQFilledPolygonBatchNode.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/particles/EmitterCache.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteBatchNode.h"
#include "engine/scene/SpriteFrameCache.h"
#include "game/hud/TQPRJHUD.h"
#include "game/objects/Chicken.h"
#include "game/objects/TLMObjectTypes.h"
#include "game/objects/Tolmo.h"
#include "game/progression/TLMLevelRecords.h"
#include "game/progression/TLMWorldsManager.h"

namespace {

// Share of the extra width (window width times the excess of the aspect ratio) the layer moves
// right on wide screens.
constexpr float kWideScreenShiftFactor = 0.25f;

constexpr const char* kObjsSheet = "tlm_objs.pvr.ccz";
constexpr const char* kTolmoSheet = "tlm_tolmo.pvr.ccz";
constexpr const char* kAisSheet = "tlm_ais.pvr.ccz";
constexpr const char* kFirefliesFile = "tlm_em_firefly.plist";
constexpr const char* kFifteenSecondsTimerKey = "tlm_fifteen_seconds_timer";

// Z orders of the layer's own children, back to front: the hero's batch at 100 is drawn over the
// ground at 96 and under the front objects at 102.
constexpr int kSkyZ = 0;
constexpr int kCloudsZ = 1;
constexpr int kBackFirefliesZ = 93;
constexpr int kDecoZ = 94;
constexpr int kBackObjsZ = 95;
constexpr int kGroundZ = 96;
constexpr int kAisZ = 98;
constexpr int kTolmoZ = 100;
constexpr int kFrontObjsZ = 102;
constexpr int kFrontFirefliesZ = 103;
// Z orders within their parents after the load: puzzle pieces and geysers behind the other
// objects, the door behind everything.
constexpr int kPuzzleZ = -900;
constexpr int kDoorZ = -999;
constexpr int kGeyserZ = -900;
constexpr int kGeysersourceZ = -899;

// Width of the texture rectangle of the sky and the clouds: wide enough to repeat across any
// level.
constexpr float kRepeatedTextureWidth = 131078.0f;
// 480 points in 100 seconds is a drift of 4.8 points a second.
constexpr float kCloudsDriftPoints = 480.0f;
constexpr float kCloudsDriftSeconds = 100.0f;
// The longest random delay before a decoration loop starts, seconds.
constexpr float kDecorationMaxDelay = 1.5f;
constexpr uint8_t kLightDimOpacity = 125;

// A missing key and an empty value both return an empty string; `present` tells them apart.
std::string text(const engine::ValueMap& parameters, const char* key, bool& present) {
    const auto found = parameters.find(key);
    present = found != parameters.end();
    return present ? found->second.asString() : std::string();
}

// The format must take a string, an int and a string in that order: "%s%02d%s" with "tlm_sky_", 3
// and ".pvr.ccz" gives "tlm_sky_03.pvr.ccz". A result longer than 95 characters is cut off.
std::string formatName(const char* format, const char* prefix, int number, const char* suffix) {
    char name[96];
    std::snprintf(name, sizeof name, format, prefix, number, suffix);
    return name;
}

engine::TexParams repeatAcross() {
    engine::TexParams params;
    params.minFilter = engine::TextureFilter::Linear;
    params.magFilter = engine::TextureFilter::Linear;
    // The picture repeats sideways only; clamping the other axis keeps linear filtering from
    // blending the top row into the bottom one.
    params.wrapS = engine::TextureWrap::Repeat;
    params.wrapT = engine::TextureWrap::ClampToEdge;
    return params;
}

// The sprite's picture repeated across the whole level width.
void repeatHorizontally(engine::Sprite* sprite) {
    if (sprite->getTexture() != nullptr) {
        sprite->getTexture()->setTexParameters(repeatAcross());
    }
    engine::Rect rect = sprite->getTextureRect();
    // A rectangle wider than the texture makes its coordinates run past 1, where the repeat wrap
    // fills the rest with copies.
    rect.size.width = kRepeatedTextureWidth;
    sprite->setTextureRect(rect);
}

// Returns null when the batch cannot be created, so callers test the result before they add it as
// a child.
engine::SpriteBatchNode* makeBatch(const char* sheet) {
    engine::SpriteBatchNode* batch = engine::SpriteBatchNode::create(sheet);
    if (batch != nullptr) {
        batch->setScale(1.0f);
    }
    return batch;
}

// The front fireflies, made from the back ones' description: bigger, fewer, faster and fainter,
// placed at `position` (they rise from the bottom edge) and spread by `spread` either way.
engine::EmitterDescription frontFirefliesOf(const engine::EmitterDescription& back,
                                            const engine::Vec2& position,
                                            const engine::Vec2& spread) {
    engine::EmitterDescription front = back;
    front.position = position;
    front.posVar = spread;
    front.startSize *= 4.0f;
    // This value is a marker and not a size: multiplied by 4 it would no longer be recognised.
    if (front.endSize != engine::EmitterDescription::kStartSizeEqualToEndSize) {
        front.endSize *= 4.0f;
    }
    // The cast rounds down: 25 back particles give 12 front ones.
    front.totalParticles = static_cast<unsigned>(back.totalParticles * 0.5f);
    front.gravity = front.gravity * 1.5f;
    front.startColor.a = 0.5f;
    front.startColorVar.a = 0.75f;
    front.endColor.a = 0.0f;
    front.endColorVar.a = 0.0f;
    return front;
}

}  // namespace

engine::Scene* TQPRJGameNode::scene() {
    return sceneWithLayer(create());
}

// Null in gives null out. A level whose HUD cannot be created still gets its scene, and the layer
// then runs without one.
engine::Scene* TQPRJGameNode::sceneWithLayer(TQPRJGameNode* layer) {
    if (layer == nullptr) {
        return nullptr;
    }
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(layer);
    TQPRJHUD* hud = TQPRJHUD::createWithTarget(layer);
    if (hud != nullptr) {
        scene->addChild(hud, kHUDZOrder);
        layer->setHUD(hud);
    }
    layer->setKeypadEnabled(true);

    const engine::Director* director = engine::Director::getInstance();
    const engine::Size frame = director->getFrameSize();
    // A frame height of 0 would make the division below meaningless; the layer then keeps its
    // position.
    if (frame.height > 0.0f) {
        const float ratio = frame.width / frame.height;
        if (ratio > kDesignAspectRatio) {
            const float width = director->getWinSize().width;
            // Example: a ratio 0.2 above the design one in a window 600 points wide moves the
            // layer 600 * 0.2 * 0.25 = 30 points. createStyle takes the layer's x into account
            // when it places the sky.
            layer->setPosition(width * (ratio - kDesignAspectRatio) * kWideScreenShiftFactor, 0.0f);
        }
    }
    return scene;
}

TQPRJGameNode* TQPRJGameNode::create() {
    return engine::createAutoreleased(new TQPRJGameNode(),
                                      [](TQPRJGameNode* node) { return node->init(); });
}

TQPRJGameNode::~TQPRJGameNode() = default;

// Null when there is no HUD or when it is of another class, so the result is tested before use.
TQPRJHUD* TQPRJGameNode::getPRJHUD() const {
    return dynamic_cast<TQPRJHUD*>(getHUD());
}

engine::Sprite* TQPRJGameNode::getHeroSelectionRing() const {
    const TQPRJHUD* hud = getPRJHUD();
    return hud != nullptr ? hud->getSpriteTolmoSelection() : nullptr;
}

// The HUD keeps the ring, not this layer; without a HUD the call does nothing.
void TQPRJGameNode::setHeroSelectionRing(engine::Sprite* ring) {
    if (TQPRJHUD* hud = getPRJHUD()) {
        hud->setSpriteTolmoSelection(ring);
    }
}

// --- Counters ------------------------------------------------------------------------------------

void TQPRJGameNode::closeDoor() {
    // With 3 chickens, 3 saved is a win, 2 saved and 1 lost is a game over, and 2 saved with none
    // lost changes nothing. The second branch is needed when the loss came before the last save:
    // at the time of the loss too few chickens were accounted for.
    if (savedChickensCount >= chickensCount) {
        gameWin();
    } else if (canNoLongerBeWon()) {
        gameOver();
    }
}

void TQPRJGameNode::increaseSavedChickensCount(uint16_t count) {
    // Saving a chicken only counts it; the win is decided in closeDoor.
    savedChickensCount = static_cast<uint16_t>(savedChickensCount + count);
}

void TQPRJGameNode::increaseLostChickensCount(uint16_t count) {
    lostChickensCount = static_cast<uint16_t>(lostChickensCount + count);
    // A loss can end the level at once: with 2 of 3 chickens saved, losing the third makes 3
    // accounted for, and closeDoor need not be called.
    if (canNoLongerBeWon()) {
        gameOver();
    }
}

bool TQPRJGameNode::canNoLongerBeWon() const {
    // Every chicken is in the door or dead and one at least is dead: nothing is left to play
    // for. The pause and help buttons went with the first chicken, so the game-over screen is the
    // player's way out (retry or exit).
    const int accounted = static_cast<int>(savedChickensCount) + lostChickensCount;
    // The first test keeps a level in which every chicken was saved from counting as lost.
    return lostChickensCount > 0 && accounted >= chickensCount;
}

void TQPRJGameNode::increasePuzzleCount() {
    ++puzzleCount;
}

uint16_t TQPRJGameNode::getFinalStarsCount() const {
    // With 3 pieces in the level, none collected gives 1 star, 1 or 2 give 2 stars and all 3 give
    // 3. The zero test comes first, so a level without pieces gives 1 star and not 3.
    if (puzzleCount == 0) {
        return 1;
    }
    return puzzleCount == puzzleTotalCount ? 3 : 2;
}

void TQPRJGameNode::fifteenSecondsTimer(float /*dt*/) {
    // Counts whole timer periods, not seconds; the records are given this count as the time of the
    // attempt.
    ++fifteenSecondsCount;
}

std::string TQPRJGameNode::getDisplayLevelNumber() const {
    return TLMLevelRecords::displayLevelNumber(getFilesName());
}

std::string TQPRJGameNode::ambienceMusicForIndex(int index) {
    char name[48];
    // The remainder spreads the levels over three tracks in turn: index 4 gives
    // "tlm_bgm_ambience_01".
    std::snprintf(name, sizeof name, "tlm_bgm_ambience_0%i", index % 3);
    return name;
}

// --- Resources and layers ------------------------------------------------------------------------

void TQPRJGameNode::prjPreloadResources() {
    // Set before the sheets are loaded. The default is shared by all loading code, and createStyle
    // changes it for the sky and back again.
    engine::Texture2D::setDefaultPixelFormat(engine::PixelFormat::RGBA4444);
    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
    // The frames of decoration styles 0 to 3 are dropped here; createStyle later adds the sheet of
    // the one style this level uses.
    for (int deco = 0; deco <= 3; ++deco) {
        frames->removeSpriteFramesFromFile(formatName("%s%02d%s", "tlm_deco_", deco, ".plist"));
    }
    frames->addSpriteFramesWithFile("tlm_tolmo.plist");
    frames->addSpriteFramesWithFile("tlm_ais.plist");
    frames->addSpriteFramesWithFile("tlm_objs.plist");
    // A win can bring an achievement's pop-up: what it shows is loaded with the level.
    TQSocialGamingNotification::preloadResources();
}

void TQPRJGameNode::prjLoadGraphics() {
    plainObjectsNode = engine::Node::create();
    plainObjectsNode->setScale(1.0f);
    addChild(plainObjectsNode.get(), kGroundZ);

    engine::Texture2D::setDefaultPixelFormat(engine::PixelFormat::RGBA4444);
    backBatchNodeObjs = makeBatch(kObjsSheet);
    batchNodeTolmo = makeBatch(kTolmoSheet);
    batchNodeAis = makeBatch(kAisSheet);
    // A sheet without a batch leaves its pointer null and is skipped; prjAddTQB2Node then puts the
    // objects that ask for it straight into the layer.
    for (auto [batch, z] : {std::make_pair(backBatchNodeObjs.get(), kBackObjsZ),
                            std::make_pair(batchNodeTolmo.get(), kTolmoZ),
                            std::make_pair(batchNodeAis.get(), kAisZ)}) {
        if (batch != nullptr) {
            addChild(batch, z);
        }
    }

    const engine::Size window = engine::Director::getInstance()->getWinSize();
    const engine::Vec2 centre(window.width * 0.5f, window.height * 0.5f);
    const engine::Vec2 halfWindow(window.width * 0.5f, window.height * 0.5f);
    // One description of the emitter file serves both layers of fireflies.
    const engine::EmitterReadResult& fireflies = engine::EmitterCache::get(kFirefliesFile);
    if (fireflies.ok()) {
        // A copy, because `fireflies` refers to the cached description, which has to stay
        // unchanged for the front layer below.
        engine::EmitterDescription back = fireflies.description;
        back.position = centre;
        // Half a window either way from the centre spreads the particles over the whole window.
        back.posVar = halfWindow;
        backFireflies = engine::ParticleSystem::create(back);
        if (backFireflies) {
            addChild(backFireflies.get(), kBackFirefliesZ);
        }
        // Built from the cached description and not from `back`; its start point is the middle of
        // the bottom edge.
        frontFireflies = engine::ParticleSystem::create(
            frontFirefliesOf(fireflies.description, engine::Vec2(centre.x, 0.0f), halfWindow));
        if (frontFireflies) {
            addChild(frontFireflies.get(), kFrontFirefliesZ);
        }
    } else {
        engine::log(engine::LogLevel::Warning, "game: no fireflies: %s", fireflies.error.c_str());
    }
}

engine::Node* TQPRJGameNode::filledPolygonsParent() {
    // Made on first use, so a level without filled polygons has no batch. prjLoadedWorldLogic
    // tests the same pointer to decide whether there are polygons to load.
    if (!filledPolygonsBatchNode) {
        filledPolygonsBatchNode = TQFilledPolygonBatchNode::create();
        filledPolygonsBatchNode->setScale(1.0f);
        addChild(filledPolygonsBatchNode.get(), kGroundZ);
    }
    return filledPolygonsBatchNode.get();
}

// Hangs the node under the parent its kind asks for and returns 1, or returns 0 when the kind is
// unknown. `depth` orders the node within that parent, while parentZ counts only if the node ends
// up directly in the layer.
int TQPRJGameNode::prjAddTQB2Node(TQB2Node* node, int depth) {
    engine::Node* parent = nullptr;
    int parentZ = 0;
    switch (node->getGfxPreferredParent()) {
        case kGfxParentTolmo:
            parent = batchNodeTolmo.get();
            parentZ = kTolmoZ;
            break;
        case kGfxParentAis:
            parent = batchNodeAis.get();
            parentZ = kAisZ;
            break;
        case kGfxParentBackObjs:
            parent = backBatchNodeObjs.get();
            parentZ = kBackObjsZ;
            break;
        case kGfxParentPlainObjects:
            parent = plainObjectsNode.get();
            parentZ = kGroundZ;
            break;
        case kGfxParentFilledPolygons:
            parent = filledPolygonsParent();
            parentZ = kGroundZ;
            break;
        case kGfxParentFrontObjs:
            // The front batch is made for the first object that asks for it. If that fails the
            // pointer stays null, the object goes into the layer, and the next one tries again.
            if (!frontBatchNodeObjs) {
                frontBatchNodeObjs = makeBatch(kObjsSheet);
                if (frontBatchNodeObjs) {
                    addChild(frontBatchNodeObjs.get(), kFrontObjsZ);
                }
            }
            parent = frontBatchNodeObjs.get();
            parentZ = kFrontObjsZ;
            break;
        default:
            // The node is left without a parent here, which is why prjLoadedWorldLogic tests for
            // one before it reorders.
            return 0;
    }
    if (parent != nullptr) {
        parent->addChild(node, depth);
    }
    // A batch refuses a sprite of another texture (a sheet that could not be loaded is a
    // placeholder): the object is then drawn on its own in the layer, at the batch's depth,
    // rather than lost.
    if (node->getParent() == nullptr) {
        addChild(node, parentZ);
    }
    return 1;
}

// --- Level parameters and decorations ------------------------------------------------------------

void TQPRJGameNode::prjSvgSetGlobalParameters(const engine::ValueMap& parameters) {
    bool present = false;
    const std::string styleText = text(parameters, "style", present);
    // A level without "style" gets no sky, clouds or decoration batch. An empty "style" counts as
    // present, and atoi turns it into style 0.
    if (present) {
        createStyle(static_cast<int16_t>(std::atoi(styleText.c_str())));
    }
    const std::string tuto = text(parameters, "tuto", present);
    // An empty value means no tutorial; atoi would turn it into 0, which is a real page. For the
    // same reason tutorialPending is kept apart from the page number.
    if (present && !tuto.empty()) {
        tutorialNumber = static_cast<int16_t>(std::atoi(tuto.c_str()));
        tutorialPending = true;
    }
}

TQPRJGameNode::StyleFiles TQPRJGameNode::styleFiles(int style) {
    // Style 2 gives "tlm_sky_02.pvr.ccz", "tlm_cloud_02.pvr.ccz", "tlm_deco_02.plist" and
    // "tlm_deco_02.pvr.ccz".
    return {formatName("%s%02d%s", "tlm_sky_", style, ".pvr.ccz"),
            formatName("%s%02d%s", "tlm_cloud_", style, ".pvr.ccz"),
            formatName("%s%02d%s", "tlm_deco_", style, ".plist"),
            formatName("%s%02d%s", "tlm_deco_", style, ".pvr.ccz")};
}

void TQPRJGameNode::createStyle(int16_t value) {
    style = value;
    const engine::Size window = engine::Director::getInstance()->getWinSize();
    // The layer's own offset, taken away again from what must start at the window's left edge:
    // with the layer at x 30, a child at -30 is drawn at 0.
    const float x = getPosition().x;

    // The sky is opaque and can do without alpha. The format with alpha has to come back before
    // the clouds are loaded, as their see-through parts need it.
    engine::Texture2D::setDefaultPixelFormat(engine::PixelFormat::RGB565);
    const StyleFiles files = styleFiles(style);
    TQSpriteOpaque* skySprite = TQSpriteOpaque::create(files.sky);
    if (skySprite != nullptr) {
        sky = skySprite;
        // Style 3 lines up the picture's lower edge with the window's, the other styles its upper
        // edge, so a difference in height shows at the opposite side.
        if (style == 3) {
            sky->setAnchorPoint(engine::Vec2(0.0f, 0.0f));
            sky->setPosition(-x, 0.0f);
        } else {
            sky->setAnchorPoint(engine::Vec2(0.0f, 1.0f));
            sky->setPosition(-x, window.height);
        }
        repeatHorizontally(sky.get());
        addChild(sky.get(), kSkyZ);
    }

    engine::Texture2D::setDefaultPixelFormat(engine::PixelFormat::RGBA4444);
    engine::Sprite* cloudSprite = engine::Sprite::create(files.clouds);
    float cloudWidth = 0.0f;
    if (cloudSprite != nullptr) {
        clouds = cloudSprite;
        // The width of one picture, read before repeatHorizontally widens the sprite; the start
        // position further down is measured in it.
        cloudWidth = clouds->getContentSize().width;
        addChild(clouds.get(), kCloudsZ);
    }

    struct StyleLook {
        engine::Color3B colour;
        bool cloudsCentred;  // anchor (0, 0.5) at half height, else (0, 0) at the bottom
    };
    static const StyleLook kLooks[] = {
        {engine::Color3B{49, 0, 85}, false},
        {engine::Color3B{29, 1, 4}, true},
        {engine::Color3B{0, 2, 13}, true},
        {engine::Color3B{16, 0, 25}, true},
    };
    // A style outside 0 to 3 still looks for its own files but takes the colour and cloud
    // placement of style 0, so the table is never read out of range.
    const StyleLook& look = style >= 0 && style <= 3 ? kLooks[style] : kLooks[0];
    setColor(look.colour);
    if (clouds) {
        if (look.cloudsCentred) {
            clouds->setAnchorPoint(engine::Vec2(0.0f, 0.5f));
            clouds->setPosition(-x, window.height * 0.5f);
        } else {
            clouds->setAnchorPoint(engine::Vec2(0.0f, 0.0f));
            clouds->setPosition(-x, 0.0f);
        }
    }
    setOpacity(255);

    if (clouds) {
        repeatHorizontally(clouds.get());
        // This x replaces the one set with the anchor above, and only y is kept. Starting ten
        // pictures to the left leaves picture in reserve for the drift to the right: a width of
        // 512 points starts at -5120.
        clouds->setPosition(std::floor(-10.0f * cloudWidth), clouds->getPosition().y);
        clouds->runAction(engine::RepeatForever::create(
            engine::MoveBy::create(kCloudsDriftSeconds, engine::Vec2(kCloudsDriftPoints, 0.0f))));
    }

    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(files.decorationSheet);
    batchNodeDeco = makeBatch(files.decorationTexture.c_str());
    if (batchNodeDeco) {
        addChild(batchNodeDeco.get(), kDecoZ);
    }
}

void TQPRJGameNode::prjSvgGfxCallbackWithSprite(engine::Sprite* sprite, const std::string& name) {
    if (sprite == nullptr) {
        return;
    }
    // The first of these words found anywhere in the name decides, and the rest are not tried: a
    // name with both "rope" and "light" is treated as a rope. A name with none of them leaves the
    // sprite as it is.
    for (const char* word : {"grass", "rope", "light"}) {
        if (name.find(word) == std::string::npos) {
            continue;
        }
        const std::string found = word;
        if (found == "grass") {
            // The move to the loop's starting scale takes a random time, so that tufts loaded
            // together do not sway in step.
            sprite->runAction(engine::Sequence::create(
                {engine::ScaleTo::create(TQRandomUnit() * kDecorationMaxDelay, 0.85f, 1.0f),
                 engine::CallFunc::create([this, sprite] { grassAnimationBlock(sprite); })}));
        } else if (found == "rope") {
            const float width = sprite->getContentSize().width;
            if (width > 0.0f) {
                // Adds 4 points whatever the length: a rope of 100 points gets scale 1.04, one of
                // 20 points 1.2. A width of 0 is left out because it would divide by zero.
                sprite->setScaleX((width + 4.0f) / width);
            }
        } else {
            sprite->runAction(engine::Sequence::create(
                {engine::FadeTo::create(TQRandomUnit() * kDecorationMaxDelay, kLightDimOpacity),
                 engine::CallFunc::create([this, sprite] { lightAnimationBlock(sprite); })}));
        }
        return;
    }
}

void TQPRJGameNode::grassAnimationBlock(engine::Sprite* sprite) {
    // The loop begins and ends at the scale the lead-in stops at, 0.85 by 1, so there is no jump
    // between rounds. One round takes a second; a change to either end must be made in both
    // places.
    sprite->runAction(engine::RepeatForever::create(engine::Sequence::create(
        {engine::EaseSineInOut::create(engine::ScaleTo::create(0.5f, 1.0f, 0.85f)),
         engine::EaseSineInOut::create(engine::ScaleTo::create(0.5f, 0.85f, 1.0f))})));
}

void TQPRJGameNode::lightAnimationBlock(engine::Sprite* sprite) {
    // As with the grass, the round starts and ends at the lead-in's last value: from opacity 125
    // up to 255 and back in 6 seconds.
    sprite->runAction(engine::RepeatForever::create(engine::Sequence::create(
        {engine::EaseSineInOut::create(engine::FadeTo::create(3.0f, 255)),
         engine::EaseSineInOut::create(engine::FadeTo::create(3.0f, kLightDimOpacity))})));
}

// --- The attempt ---------------------------------------------------------------------------------

void TQPRJGameNode::prjLoadedWorldLogic() {
    TQSettingsManager* settings = TQSettingsManager::sharedManager();
    TLMWorldsManager* worlds = TLMWorldsManager::sharedManager();
    const std::string& level = getFilesName();
    const std::string roman =
        TLMWorldsManager::romanNumeralForWorld(worlds->getCurrentWorldNumber());
    const uint16_t index = worlds->getIndexOfLevelName(level);

    // The ambience replaces any "bgm" of the level file.
    TQAudioEngine::sharedEngine()->replaceBGM(ambienceMusicForIndex(index), true, false);

    // A file that cannot be played is no attempt: no play is counted for it.
    if (isLevelLoaded()) {
        settings->addToInt(1, TLMWorldsManager::levelKey(level, TLMWorldsManager::kPlaysSuffix));
    }
    // Read after the play was added, so a first attempt reads 1 and not 0.
    const int plays =
        settings->getInt(TLMWorldsManager::levelKey(level, TLMWorldsManager::kPlaysSuffix));
    const int wins =
        settings->getInt(TLMWorldsManager::levelKey(level, TLMWorldsManager::kWinsSuffix));
    const int stars =
        settings->getInt(TLMWorldsManager::levelKey(level, TLMWorldsManager::kStarsSuffix));
    const bool firstTime = plays == 1;
    // After 4 plays, no win makes this a restart after a failure, and a win with 2 stars a restart
    // after completion. With 3 stars none of the three flags is set.
    const bool afterFailure = !firstTime && wins == 0;
    const bool afterCompletion = !firstTime && wins != 0 && stars != 3;
    char event[96];
    // World "II" and display number "5" give "Level_II-5_Play".
    std::snprintf(event, sizeof event, "Level_%s-%s_Play", roman.c_str(),
                  getDisplayLevelNumber().c_str());
    TQAnalytics::logEvent(event, {{"first_time", firstTime ? "1" : "0"},
                                  {"restarted_after_failed", afterFailure ? "1" : "0"},
                                  {"restarted_after_completed", afterCompletion ? "1" : "0"}});

    setPrjUpdateEnabled(true);
    playerHelpUsed = false;
    // While this is false, prjUpdate holds the level in its loading state.
    levelStarted = false;
    savedChickensCount = 0;
    lostChickensCount = 0;
    puzzleCount = 0;
    // The totals are taken once, from the objects just loaded, so a chicken or piece that goes
    // away later does not lower the target that closeDoor and getFinalStarsCount compare with.
    chickensCount = static_cast<uint16_t>(getBNCountOfObjectType(kTLMObjectTypeChicken));
    puzzleTotalCount = static_cast<uint16_t>(getBNCountOfObjectType(kTLMObjectTypePuzzle));

    if (!getRegistry().empty()) {
        for (const engine::RefPtr<TQB2Node>& node : getRegistry()) {
            engine::Node* parent = node->getParent();
            if (parent == nullptr) {
                continue;
            }
            // These four types get a fixed depth whatever depth they were added with. It counts
            // among children of the same parent: there a geyser at -900 is drawn before its
            // geysersource at -899.
            const uint16_t type = node->getObjectType();
            if (type == kTLMObjectTypePuzzle) {
                parent->reorderChild(node.get(), kPuzzleZ);
            } else if (type == kTLMObjectTypeDoor) {
                parent->reorderChild(node.get(), kDoorZ);
            } else if (type == kTLMObjectTypeGeyser) {
                parent->reorderChild(node.get(), kGeyserZ);
            } else if (type == kTLMObjectTypeGeysersource) {
                parent->reorderChild(node.get(), kGeysersourceZ);
            }
        }
        if (filledPolygonsBatchNode) {
            loadFilledPolygonsIntoBatch();
        }
    }

    TQPRJHUD* hud = getPRJHUD();
    if (hud != nullptr) {
        // Comes before the choice below, because it creates the big badge that showLevelNumber
        // shows.
        hud->createLabelNumberForPauseWithWorldNumber(roman, getDisplayLevelNumber(), index, level);
        // The help screen opens by itself only in a level never won, and only when the retry
        // counter equals kHelpOfferRetries exactly. Otherwise the tutorial picture is shown if the
        // level has one, else the level number.
        if (wins != 0 ||
            settings->getTempInt(TQPRJHUD::kHelpOfferRetriesKey) != kHelpOfferRetries) {
            if (tutorialPending) {
                hud->showTuto(tutorialNumber);
            } else {
                hud->showLevelNumber();
            }
        } else {
            // The counter goes back to 1 and not to 0, so the next offer needs one retry fewer
            // than the first.
            settings->setTempInt(1, TQPRJHUD::kHelpOfferRetriesKey);
            hud->showPlayerHelpScreen();
        }
    }
    // Cleared on each path: when the help screen takes the tutorial's place, the picture is not
    // shown later.
    tutorialPending = false;
    schedule([this](float dt) { fifteenSecondsTimer(dt); }, kFifteenSecondsTimerKey,
             kTimerPeriodSeconds);
}

void TQPRJGameNode::prjUpdate() {
    const uint32_t state = getGameState();
    if ((state & kTQGKGameStatesRunning) == 0) {
        return;
    }
    if (!levelStarted) {
        // Set again on each frame until the level is started, so the level cannot slip into play
        // before then.
        setGameState(kTQGKGameStateLoading);
    } else if (state == kTQGKGameStateLoading) {
        // Happens once per start: after this the state is no longer loading, and this branch is
        // passed over.
        setGameState(kTQGKGameStatePlaying);
    }
    // Reads the state afresh, so it already sees a change made just above.
    watchForStandstill();
}

void TQPRJGameNode::watchForStandstill() {
    TQPRJHUD* hud = getPRJHUD();
    if (getGameState() != kTQGKGameStatePlaying) {
        // Not counted while the level waits for its first touch, is paused or is over.
        if (hud != nullptr) {
            hud->showRetryHint(false);
        }
        return;
    }
    // The list is a member that is cleared and filled again; clearing keeps its memory, which
    // spares an allocation on most frames.
    stillFlock.clear();
    for (const engine::RefPtr<TQB2Node>& node : getRegistry()) {
        // A chicken without a body has no position and is left out. The list gets shorter, which
        // the watch takes as movement.
        if (node->getObjectType() == kTLMObjectTypeChicken && node->getB2Body() != nullptr) {
            // The node's address serves only as an identity to compare; the watch never reads
            // through it.
            stillFlock.push_back({node.get(), node->getB2Body()->GetPosition()});
        }
    }
    stillFlockWatch.update(stillFlock);
    if (hud != nullptr) {
        // Passed on each frame of play, so the hint also goes away as soon as a chicken moves
        // again.
        hud->showRetryHint(stillFlockWatch.isStill());
    }
}

void TQPRJGameNode::prjResetContent() {
    // The next running prjUpdate then puts the level back into its loading state.
    levelStarted = false;
}

void TQPRJGameNode::launchPlayerHelp() {
    // The help can be used once per attempt; prjLoadedWorldLogic clears the flag.
    if (playerHelpUsed) {
        return;
    }
    if (getGameState() != kTQGKGameStatePaused) {
        gamePause();
    }
    // From here on prjMouseDown starts no new drag of the hero.
    playerHelpUsed = true;
    // The help can be chosen before the hero was ever touched. Without this call prjUpdate would
    // go on holding the level in its loading state.
    startLevel();
    performSelectorForBNOfObjectType(kTLMObjectTypeTolmo, selectorFor(&Tolmo::playerHasUsedHelp));
    performSelectorForBNOfObjectType(kTLMObjectTypeChicken,
                                     selectorFor(&Chicken::playerHasUsedHelp));
    TQGKGameManager::sharedManager()->unlockAchievement("tolmo.ach.0011");
    const std::string roman = TLMWorldsManager::romanNumeralForWorld(
        TLMWorldsManager::sharedManager()->getCurrentWorldNumber());
    TQAnalytics::logEvent(
        "Wings_Used",
        {{"World", "World " + roman}, {"Level", "Level " + roman + "-" + getDisplayLevelNumber()}});
}

// --- Touches -------------------------------------------------------------------------------------

bool TQPRJGameNode::prjMouseDown(const b2Vec2& point) {
    // Returns true when the touch is put to use, either as the start of a drag or as a tap to be
    // answered by prjMouseUp. The order of the tests matters: the help screen blocks touches
    // altogether, while any other touch removes the big badge even if nothing else comes of it.
    TQPRJHUD* hud = getPRJHUD();
    if (hud != nullptr && hud->isPlayerHelpScreenShown()) {
        return false;
    }
    if (hud != nullptr) {
        hud->removeNodeBigLevelNumberForStart();
    }
    // The hero is already held: the touch is accepted but starts no second drag.
    if (selectedBody != nullptr) {
        return true;
    }
    const uint32_t state = getGameState();
    if ((state & kTQGKGameStatesStopped) != 0 || playerHelpUsed) {
        return false;
    }
    auto* hero =
        dynamic_cast<Tolmo*>(getClosestBNOfObjectType(kTLMObjectTypeTolmo, b2Vec2(0.0f, 0.0f)));
    if (hero == nullptr || hero->getB2Body() == nullptr) {
        return false;
    }
    const b2Vec2 heroPosition = hero->getB2Body()->GetPosition();
    // Before the level starts chickens are not looked at, so the first touch can only grab the
    // hero.
    if (state != kTQGKGameStateLoading) {
        // Near a chicken that stands apart from the hero, a touch is a tap on that chicken
        // (answered on release) unless the hero is close enough and the touch is not on the
        // chicken itself.
        auto* chicken = dynamic_cast<Chicken*>(
            getClosestBNOfObjectType(kTLMObjectTypeChicken, point, kChickenTapRadius));
        if (chicken != nullptr && chicken->getB2Body() != nullptr && !chicken->isInDoor()) {
            const b2Vec2 chickenPosition = chicken->getB2Body()->GetPosition();
            // A chicken this close to the hero never gets in the way of a grab. If the near radius
            // were 1 and the grab radius 3, with a chicken 2 from the hero, a touch 0.5 from the
            // chicken would be a tap and one 1.5 away would go on to the hero test.
            if (b2Distance(chickenPosition, heroPosition) > kChickenNearRadius) {
                if (b2Distance(heroPosition, chickenPosition) > kHeroGrabRadius ||
                    b2Distance(point, chickenPosition) <= kChickenNearRadius) {
                    // selectedBody stays null, so prjMouseMove ignores this touch and prjMouseUp
                    // goes on to look for the chicken.
                    return true;
                }
            }
        }
    }
    if (b2Distance(point, heroPosition) <= kHeroGrabRadius) {
        startLevel();
        if (hud != nullptr) {
            hud->closeLevelTutorial();
        }
        // These two are set and cleared together: the move and release handlers test selectedBody
        // alone before they use selectedTolmo.
        selectedTolmo = hero;
        selectedBody = hero->getB2Body();
        hero->startTouch();
        // Gives the hero a destination at once, so a touch that never moves has one too.
        hero->setTouchDestination(point);
        return true;
    }
    return false;
}

bool TQPRJGameNode::prjMouseUp(const b2Vec2& point) {
    if (selectedBody != nullptr) {
        // The hero is told only if it still has the body that was grabbed; the selection is
        // cleared in either case, so the next touch can start a new drag.
        if (selectedTolmo->getB2Body() == selectedBody) {
            selectedTolmo->stopTouch();
        }
        selectedBody = nullptr;
        selectedTolmo = nullptr;
        return true;
    }
    if (getGameState() == kTQGKGameStatePlaying) {
        // The chicken is looked up again at the point of release, so the one nearest to where the
        // finger lifts answers, even if another was pressed.
        auto* chicken = dynamic_cast<Chicken*>(
            getClosestBNOfObjectType(kTLMObjectTypeChicken, point, kChickenTapRadius));
        if (chicken != nullptr && !chicken->isInDoor()) {
            chicken->touched();
        }
    }
    return false;
}

bool TQPRJGameNode::prjMouseMove(const b2Vec2& point) {
    if (selectedBody == nullptr) {
        return false;
    }
    // The same test as on release: a hero whose body has changed since the grab gets no new
    // destination.
    if (selectedTolmo->getB2Body() == selectedBody) {
        selectedTolmo->setTouchDestination(point);
    }
    return true;
}

void TQPRJGameNode::keyBackClicked() {
    TQPRJHUD* hud = getPRJHUD();
    if (hud == nullptr) {
        return;
    }
    // The back key first cancels the help screen and leaves the level only when that screen is not
    // shown.
    if (hud->isPlayerHelpScreenShown()) {
        hud->cancelPlayerHelpScreen();
    } else {
        hud->btnExit();
    }
}

// --- The end -------------------------------------------------------------------------------------

void TQPRJGameNode::gameWin() {
    // The first outcome stands: once the level is won or over, a further closeDoor sends no second
    // event and cannot turn a loss into a win.
    if ((getGameState() & (kTQGKGameStateGameOver | kTQGKGameStateWon)) != 0) {
        return;
    }
    reportFlurryLevelEndEvent(false);
    TQB2GameNode::gameWin();
}

void TQPRJGameNode::gameOver() {
    // Further losses and closeDoor may both lead here after the level has ended; the test keeps
    // the failure from being reported again.
    if ((getGameState() & (kTQGKGameStateGameOver | kTQGKGameStateWon)) != 0) {
        return;
    }
    reportFlurryLevelEndEvent(true);
    TQB2GameNode::gameOver();
}

void TQPRJGameNode::recordGlobalTimeSpentInLevel() {
    // The records object is built anew for each call, so it works with the time and stars as they
    // stand at that moment.
    TLMLevelRecords(getFilesName(), fifteenSecondsCount, getFinalStarsCount())
        .recordGlobalTimeSpentInLevel();
}

void TQPRJGameNode::reportFlurryLevelEndEvent(bool failed) {
    TLMLevelRecords(getFilesName(), fifteenSecondsCount, getFinalStarsCount())
        .reportFlurryLevelEndEvent(failed);
}

void TQPRJGameNode::unlockWinContent() {
    // The win is recorded even without a HUD; only the badge for the bonus level needs one.
    const TLMLevelRecords::WinResult result =
        TLMLevelRecords(getFilesName(), fifteenSecondsCount, getFinalStarsCount())
            .unlockWinContent();
    TQPRJHUD* hud = getPRJHUD();
    if (result.bonusUnlocked && hud != nullptr) {
        hud->showBonusUnlockedForQuarter(result.bonusQuarter);
    }
}
