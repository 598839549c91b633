/*
 * Builds a windowless game environment around the engine's shared singletons, then reads level
 * files into LevelRecord values. A raw read runs the SVG parser alone on a fresh physics world; an
 * in-game read does the raw read first, then loads the same file through a game node and uses the
 * raw result to tell which images the scene lacks or hides. In both cases the file is parsed a
 * second time as a LevelDocument, so that sprites and bodies can be traced back to their elements.
 * The constructor must have set up paths, host, audio and object registration before a level is
 * read in the game, and the destructor takes the shared state down again.
 */
#include "tools/tlm-level/LevelLoader.h"

#include <box2d/b2_world.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

#include "TQGameKit/application/TQGKGameManager.h"
#include "TQGameKit/physics/StringToTQB2NodeConverter.h"
#include "TQGameKit/physics/TQB2SVGParser.h"
#include "TQGameKit/physics/TQB2SVGParserSettings.h"
#include "TQGameKit/services/TQAudioEngine.h"
#include "TQGameKit/settings/TQSettingsManager.h"
#include "engine/audio/AudioPlayer.h"
#include "engine/audio/NullAudioPlayer.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/director/Director.h"
#include "engine/particles/EmitterCache.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/HeadlessHost.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/scene/SpriteFrameCache.h"
#include "game/objects/TLMObjects.h"
#include "game/objects/Tolmo.h"
#include "tools/tlm-level/LevelDocument.h"
#include "tools/tlm-level/LevelRecordingDelegate.h"
#include "tools/tlm-level/LevelRecordingGameNode.h"

namespace {

// The graphics directory at scale 1 and the others the game searches, in its order.
const std::vector<std::string> kSearchPaths = {"res_gfx_s", "res_common", "res_snd_ogg"};

// The values the game scene gives the reader.
TQB2SVGParserSettings gameSceneSettings() {
    return TQB2SVGParserSettings::gameScene();
}

// Whether the reader left `element` out for a reason that begins with `what` ("image").
bool leftOut(const tinyxml2::XMLElement* element, const LevelRecord& record,
             std::string_view what) {
    // The skipped items hold no pointer to the element, so line number and description together
    // identify it. The reason is compared as a prefix: "image" matches any reason starting with
    // those five letters, and a shorter reason simply fails to match.
    for (const TQB2SVGParser::SkippedItem& item : record.skippedItems) {
        if (item.line == element->GetLineNum() &&
            item.element == LevelDocument::describe(element) &&
            item.reason.compare(0, what.size(), what) == 0) {
            return true;
        }
    }
    return false;
}

// Reduces an image link to the bare name that sprites and sheets use: "../gfx/hero.png" gives
// "hero.png", and "hero.png" without a slash is kept whole. Backslashes count as separators too.
// The result is a copy, so it doesn't depend on the document's lifetime.
std::string frameOf(const tinyxml2::XMLElement* image) {
    const std::string_view href = LevelDocument::attribute(image, "xlink:href");
    const size_t slash = href.find_last_of("/\\");
    return std::string(slash == std::string_view::npos ? href : href.substr(slash + 1));
}

// The image elements the sprites came from: in document order, passing over the images the
// reader left out and matching frame names, so that each sprite learns whether its image had a
// "color".
void markColoredSprites(const LevelDocument& document, LevelRecord& record) {
    const std::vector<const tinyxml2::XMLElement*> images =
        document.getLayerChildren(LevelDocument::kGfxPrefix, {"image"});
    // The position is kept from one sprite to the next and only moves forward, so two sprites with
    // the same frame take two different images. With images tree, rock and sprites rock, tree is
    // passed over and rock is matched.
    size_t next = 0;
    for (LevelRecord::Sprite& sprite : record.sprites) {
        while (next < images.size()) {
            const tinyxml2::XMLElement* image = images[next++];
            if (!leftOut(image, record, "image") && frameOf(image) == sprite.frame) {
                // Only the presence of the attribute counts, not its value.
                sprite.colored = image->Attribute("color") != nullptr;
                break;
            }
        }
    }
}

// The shapes the bodies were read from: the reader makes one body per "path" or "rect" of a
// physics layer, in document order, except for the shapes it leaves out (a skipped item of the
// shape that is not about a "physics" value or an unknown transform, both of which keep the
// body). Nothing is matched when the counts disagree.
void matchBodiesToShapes(const LevelDocument& document, LevelRecord& record) {
    std::vector<const tinyxml2::XMLElement*> made;
    for (const tinyxml2::XMLElement* shape :
         document.getLayerChildren(LevelDocument::kPhysicsPrefix, {"path", "rect"})) {
        bool dropped = false;
        for (const TQB2SVGParser::SkippedItem& item : record.skippedItems) {
            // One item that costs the shape its body is enough, whatever the other items say. The
            // numbers 12 and 11 are the lengths of the two prefixes and must change along with
            // them.
            dropped = dropped || (item.line == shape->GetLineNum() &&
                                  item.element == LevelDocument::describe(shape) &&
                                  item.reason.compare(0, 12, "physics key ") != 0 &&
                                  item.reason.compare(0, 11, "transform '") != 0);
        }
        if (!dropped) {
            made.push_back(shape);
        }
    }
    // The pairing below goes purely by index, so a single extra or absent body would give every
    // later one the wrong element and line.
    if (made.size() != record.bodies.size()) {
        return;
    }
    for (size_t i = 0; i < made.size(); ++i) {
        record.bodies[i].element = LevelDocument::describe(made[i]);
        record.bodies[i].line = made[i]->GetLineNum();
    }
}

// The images a raw read made sprites of that the game scene did not make or did not show.
void findHiddenImages(const LevelDocument& document, const LevelRecord& raw, LevelRecord& game) {
    size_t next = 0;
    for (const tinyxml2::XMLElement* image :
         document.getLayerChildren(LevelDocument::kGfxPrefix, {"image"})) {
        if (leftOut(image, raw, "image")) {
            continue;
        }
        const std::string frame = frameOf(image);
        // Searches from just behind the last match and moves that position only on success. With
        // images a, b, c and sprites a, c: a is found at 0, b is not found and is reported while
        // the position stays at 1, and c is then still found at 1.
        size_t found = next;
        while (found < game.sprites.size() && game.sprites[found].frame != frame) {
            ++found;
        }
        const bool made = found < game.sprites.size();
        if (made) {
            next = found + 1;
        }
        if (!made || !game.sprites[found].shown) {
            game.hiddenImages.push_back(
                {image->GetLineNum(), LevelDocument::describe(image), frame});
        }
    }
}

}  // namespace

LevelLoader::LevelLoader(const std::string& resourcesDir) : resourceRoot(resourcesDir) {
    std::error_code error;
    const std::filesystem::path temp = std::filesystem::temp_directory_path(error);
    std::string pattern = (error ? std::filesystem::path("/tmp") : temp) / "tlm-level.XXXXXX";
    // mkdtemp replaces the six X characters in place, so the string holds the real directory name
    // afterwards. If it fails, dataDir stays empty, the writable path points to a directory that
    // should not exist, and the destructor has nothing to remove.
    if (mkdtemp(pattern.data()) != nullptr) {
        dataDir = pattern;
    }

    engine::FileUtils* files = engine::FileUtils::getInstance();
    files->setWritablePath(dataDir.empty() ? std::string("/nonexistent/tlm-level") : dataDir);
    if (!resourcesDir.empty()) {
        files->setResourceRoot(resourcesDir);
        files->setSearchPaths(kSearchPaths);
    }
    // Comes after the paths are set, so that file lookups during the load already use them.
    TQSettingsManager::sharedManager()->load();
    host = std::make_unique<engine::HeadlessHost>();
    engine::AudioPlayer::setInstance(std::make_unique<engine::NullAudioPlayer>());
    registerTLMObjects();
    if (!resourcesDir.empty()) {
        findSheets(resourcesDir);
    }
}

LevelLoader::~LevelLoader() {
    // Pending autoreleased objects go first, while the singletons they may still refer to exist.
    engine::AutoreleasePool::current().drain();
    engine::Director::purgeInstance();
    TQGKGameManager::purgeManager();
    TQAudioEngine::purgeEngine();
    engine::AudioPlayer::end();
    host.reset();
    StringToTQB2NodeConverter::unregisterAllNodes();
    engine::SpriteFrameCache::destroyInstance();
    engine::EmitterCache::purge();
    TQSettingsManager::purgeManager();
    engine::KeyValueStore::purgeInstance();
    engine::FileUtils::destroyInstance();
    if (!dataDir.empty()) {
        std::error_code error;
        // Removed last, once the services given this directory are gone. The error_code overload
        // reports failure without throwing, which matters in a destructor.
        std::filesystem::remove_all(dataDir, error);
    }
}

void LevelLoader::findSheets(const std::string& resourcesDir) {
    const std::filesystem::path gfx = std::filesystem::path(resourcesDir) / kSearchPaths[0];
    std::error_code error;
    std::vector<std::filesystem::path> plists;
    // A directory that can't be opened yields an empty iteration here, which leaves the list of
    // sheets empty.
    for (const auto& entry : std::filesystem::directory_iterator(gfx, error)) {
        if (entry.is_regular_file() && entry.path().extension() == ".plist") {
            plists.push_back(entry.path());
        }
    }
    // Directory order is unspecified; sorting makes the sheets load in the same order on every
    // run.
    std::sort(plists.begin(), plists.end());
    engine::FileUtils* files = engine::FileUtils::getInstance();
    for (const std::filesystem::path& plist : plists) {
        // Only sprite sheets: other lists (particles, texts) have no frames.
        const engine::ValueMap root = files->getValueMapFromFile(plist.string());
        const auto frames = root.find("frames");
        if (frames == root.end() || root.count("metadata") == 0 || !frames->second.isDictionary()) {
            continue;
        }
        Sheet sheet;
        sheet.plist = plist.string();
        for (const auto& [name, frame] : frames->second.asValueMap()) {
            sheet.frames.push_back(name);
        }
        sheets.push_back(std::move(sheet));
    }
}

void LevelLoader::loadSheetsFor(const std::string& levelPath) {
    LevelDocument document;
    std::string error;
    // An unreadable level is not reported here: the parser's own read in readRaw records the
    // error.
    if (sheets.empty() || !document.load(levelPath, error)) {
        return;
    }
    // The hero's selection ring, which the game's HUD has loaded before any object is made.
    std::vector<std::string> wanted = {Tolmo::kSelectionFrameName};
    for (const tinyxml2::XMLElement* image :
         document.getLayerChildren(LevelDocument::kGfxPrefix, {"image"})) {
        const std::string_view href = LevelDocument::attribute(image, "xlink:href");
        const size_t slash = href.find_last_of("/\\");
        wanted.emplace_back(slash == std::string_view::npos ? href : href.substr(slash + 1));
    }
    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
    for (Sheet& sheet : sheets) {
        if (sheet.loaded) {
            continue;
        }
        // One wanted frame is enough to load a whole sheet, and a frame listed in two sheets loads
        // both.
        const bool needed =
            std::any_of(sheet.frames.begin(), sheet.frames.end(), [&](const std::string& frame) {
                return std::find(wanted.begin(), wanted.end(), frame) != wanted.end();
            });
        if (needed && frames->addSpriteFramesWithFile(sheet.plist)) {
            // Set only on success, so a sheet that failed is tried again for the next level that
            // needs it, while a loaded one is never added twice.
            sheet.loaded = true;
            ++sheetCount;
        }
    }
}

bool LevelLoader::loadRaw(const std::string& path, LevelRecord& record) {
    loadSheetsFor(path);
    return readRaw(path, resourceRoot, record);
}

bool LevelLoader::readRaw(const std::string& path, const std::string& resourcesDir,
                          LevelRecord& record) {
    // Clears whatever an earlier level left in a reused record.
    record = LevelRecord();
    record.resourcesDir = resourcesDir;
    record.world = std::make_unique<b2World>(b2Vec2(0.0f, -10.0f));
    LevelRecordingDelegate delegate;
    TQB2SVGParser parser;
    const TQB2SVGParserSettings settings = gameSceneSettings();
    record.loaded = parser.loadSVGFilename(path, record.world.get(), &settings, &delegate);
    record.loadError = parser.getError();
    record.documentSize = parser.getDocumentSize();
    record.skippedItems = parser.getSkippedItems();
    // Must come before the matching below, which annotates the sprites and bodies filled in here.
    // It also runs after a failed parse.
    delegate.fill(*record.world, record);
    LevelDocument document;
    std::string error;
    if (record.loaded && document.load(path, error)) {
        markColoredSprites(document, record);
        matchBodiesToShapes(document, record);
    }
    return record.loaded;
}

bool LevelLoader::loadInGame(const std::string& path, LevelRecord& record) {
    LevelRecord raw;
    if (!loadRaw(path, raw)) {
        // Hands over the raw record so that the caller still gets the parser's error and skipped
        // items.
        record = std::move(raw);
        return false;
    }
    LevelRecordingGameNode* node = LevelRecordingGameNode::create();
    if (node == nullptr) {
        record = LevelRecord();
        return false;
    }
    node->loadWorldWithFileName(path);
    return recordGameScene(*node, path, raw, record);
}

bool LevelLoader::recordGameScene(LevelRecordingGameNode& node, const std::string& path,
                                  const LevelRecord& raw, LevelRecord& record) {
    record = LevelRecord();
    record.loaded = true;
    record.inGameScene = true;
    record.resourcesDir = raw.resourcesDir;
    record.documentSize = raw.documentSize;
    // Taken from the raw read and needed before the matching below, which consults the record's
    // skipped items to pass over elements the reader left out.
    record.skippedItems = raw.skippedItems;
    record.gameNode = &node;
    node.fill(record);
    LevelDocument document;
    std::string error;
    if (document.load(path, error)) {
        markColoredSprites(document, record);
        matchBodiesToShapes(document, record);
        findHiddenImages(document, raw, record);
    }
    return true;
}
