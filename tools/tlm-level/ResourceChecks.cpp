/*
 * Looks up what a level names in its game_config, and the frames of its images that do not show,
 * and turns what is missing into warnings that carry a source line. The checks of names and of
 * images both ask hasGameResources first and return an empty list when the root does not hold the
 * objects sheet. Presence is asked of engine::FileUtils by bare file name, while the lists of
 * existing names come from reading the root's directories, so both have to look at the same
 * resource root for a message to be consistent.
 */
#include "tools/tlm-level/ResourceChecks.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "TQGameKit/services/TQAudioEngine.h"
#include "engine/platform/FileUtils.h"
#include "game/hud/TQPRJHUD.h"
#include "game/level/TQPRJGameNode.h"
#include "game/objects/Ground.h"

namespace {

using Warning = ResourceChecks::Warning;

// The sheet every level loads for its objects.
constexpr const char* kObjectsSheet = "tlm_objs.plist";
constexpr const char* kGraphicsDirectory = "res_gfx_s";
constexpr const char* kSoundDirectory = "res_snd_ogg";
// Styles looked for when naming those that exist.
constexpr int kMaxStyle = 99;

// Takes a bare file name without a directory, so the answer depends on where FileUtils searches at
// the time of the call.
bool exists(const std::string& name) {
    return engine::FileUtils::getInstance()->isFileExist(name);
}

std::string inQuotes(std::string_view text) {
    return "'" + std::string(text) + "'";
}

// Absent and empty both return "", and only `present` tells them apart. It is reset on every call,
// so a caller can reuse one flag for several keys.
std::string setting(const LevelRecord& level, const char* key, bool& present) {
    present = false;
    if (!level.gameConfig) {
        return "";
    }
    const auto found = level.gameConfig->find(key);
    present = found != level.gameConfig->end();
    return present ? found->second : "";
}

// The format must take an int and then a string, in that order. A name of more than 95 characters
// is cut to fit the buffer.
std::string textureName(const char* format, int style) {
    char name[96];
    std::snprintf(name, sizeof name, format, style, Ground::kTextureExtension);
    return name;
}

// The files of a style that are missing.
std::vector<std::string> missingStyleFiles(int style, bool withGround) {
    const TQPRJGameNode::StyleFiles files = TQPRJGameNode::styleFiles(style);
    std::vector<std::string> names = {files.sky, files.clouds, files.decorationSheet,
                                      files.decorationTexture};
    // The fill and border textures count only when the caller has grounds, so a style without them
    // still passes for a level that draws none.
    if (withGround) {
        names.push_back(textureName(Ground::kFillTextureFormat, style));
        names.push_back(textureName(Ground::kBorderTextureFormat, style));
    }
    std::vector<std::string> missing;
    for (const std::string& name : names) {
        if (!exists(name)) {
            missing.push_back(name);
        }
    }
    return missing;
}

std::string joined(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) {
        text += (text.empty() ? "" : ", ") + name;
    }
    return text;
}

// The file names in a directory of the root with `prefix` and `suffix`, without the suffix.
std::vector<std::string> namesIn(const LevelRecord& level, const char* directory,
                                 std::string_view prefix, std::string_view suffix) {
    // A directory that cannot be opened gives an empty list, since the iterator takes an error
    // code instead of throwing.
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(
             std::filesystem::path(level.resourcesDir) / directory, error)) {
        const std::string name = entry.path().filename().string();
        // The strict size test asks for at least one character between prefix and suffix, and
        // keeps the subtraction below from wrapping around. With "tlm_bgm_" and ".ogg" (8 + 4 =
        // 12), "tlm_bgm_1.ogg" has 13 characters and is listed as "tlm_bgm_1".
        if (name.size() > prefix.size() + suffix.size() &&
            name.compare(0, prefix.size(), prefix) == 0 &&
            name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0) {
            names.push_back(name.substr(0, name.size() - suffix.size()));
        }
    }
    // Directory order is unspecified. Sorting keeps the messages the same from run to run and
    // makes sheetHolding settle on the first sheet by name when several hold the frame.
    std::sort(names.begin(), names.end());
    return names;
}

// The sheet of the root's graphics directory that holds `frame`, or "".
std::string sheetHolding(const LevelRecord& level, const std::string& frame) {
    for (const std::string& sheet : namesIn(level, kGraphicsDirectory, "", ".plist")) {
        const engine::ValueMap root =
            engine::FileUtils::getInstance()->getValueMapFromFile(sheet + ".plist");
        const auto frames = root.find("frames");
        // A plist without a "frames" dictionary is passed over, so other kinds of plist in the
        // directory do no harm.
        if (frames != root.end() && frames->second.isDictionary() &&
            frames->second.asValueMap().count(frame) != 0) {
            return sheet + ".plist";
        }
    }
    return "";
}

}  // namespace

// The error code makes a missing file or directory a plain false instead of an exception.
bool ResourceChecks::hasGameResources(const LevelRecord& level) {
    std::error_code error;
    return !level.resourcesDir.empty() &&
           std::filesystem::is_regular_file(
               std::filesystem::path(level.resourcesDir) / kGraphicsDirectory / kObjectsSheet,
               error);
}

std::vector<Warning> ResourceChecks::checkNamedResources(const LevelDocument& document,
                                                         const LevelRecord& level) {
    std::vector<Warning> warnings;
    const tinyxml2::XMLElement* root = document.getRoot();
    if (!hasGameResources(level) || root == nullptr) {
        return warnings;
    }
    // The settings are warned about at the root element's line, whichever key is at fault.
    const int line = root->GetLineNum();
    bool present = false;

    const std::string bgm = setting(level, "bgm", present);
    if (present && !bgm.empty()) {
        const std::string file = bgm + TQAudioEngine::kSoundExtension;
        // The name is tested for confinement before the lookup, so one that fails it is reported
        // without FileUtils being asked for the file.
        if (!engine::FileUtils::isConfinedName(bgm) || !exists(file)) {
            warnings.push_back(
                {line, "game_config bgm " + inQuotes(bgm) + " names no music of the game (no " +
                           file + " in " + kSoundDirectory + "): name one of " +
                           joined(namesIn(level, kSoundDirectory, "tlm_bgm_", ".ogg")) +
                           " (the level's ambience track follows it once the level is read)"});
        }
    }

    const std::string styleText = setting(level, "style", present);
    if (present) {
        // Text that is not a number reads as 0, so "abc" is checked as style 0. An empty style is
        // checked as 0 too, unlike an empty bgm or tuto, which is skipped.
        const int style = std::atoi(styleText.c_str());
        const bool grounds =
            std::any_of(level.bodies.begin(), level.bodies.end(),
                        [](const auto& body) { return body.objectName == "Ground"; });
        const std::vector<std::string> missing = missingStyleFiles(style, grounds);
        if (!missing.empty()) {
            std::vector<std::string> styles;
            // Runs only once the style has failed, as it costs 100 styles of 4 lookups each, or 6
            // with grounds. The same `grounds` is passed on, so a style is offered only if it has
            // all the files this level was tested for.
            for (int other = 0; other <= kMaxStyle; ++other) {
                if (missingStyleFiles(other, grounds).empty()) {
                    styles.push_back(std::to_string(other));
                }
            }
            warnings.push_back(
                {line, "game_config style " + inQuotes(styleText) +
                           " names pictures that do not exist (" + joined(missing) +
                           "): the level shows no sky, clouds or decorations of it; the styles "
                           "are " +
                           joined(styles)});
        }
    }

    const std::string tuto = setting(level, "tuto", present);
    if (present && !tuto.empty()) {
        const std::string frame = TQPRJHUD::tutorialFrameName(std::atoi(tuto.c_str()));
        const engine::ValueMap sheet =
            engine::FileUtils::getInstance()->getValueMapFromFile(TQPRJHUD::kTutorialSheet);
        const auto frames = sheet.find("frames");
        // A sheet that yields no "frames" dictionary is treated like one that lacks the frame. The
        // find on `frames` must come after the test against end().
        if (frames == sheet.end() || !frames->second.isDictionary() ||
            frames->second.asValueMap().count(frame) == 0) {
            warnings.push_back({line, "game_config tuto " + inQuotes(tuto) +
                                          " names a tutorial picture that does not exist (no " +
                                          frame + " in " + TQPRJHUD::kTutorialSheet +
                                          "): the level shows no tutorial picture for it"});
        }
    }
    return warnings;
}

// Works on the images already gathered in level.hiddenImages, one warning for each. The document
// is not needed, as every image carries its own line.
std::vector<Warning> ResourceChecks::checkHiddenImages(const LevelDocument& /*document*/,
                                                       const LevelRecord& level) {
    std::vector<Warning> warnings;
    if (!hasGameResources(level)) {
        return warnings;
    }
    bool present = false;
    const std::string styleText = setting(level, "style", present);
    // Stays empty when the level sets no style, which is what chooses between the two pieces of
    // advice below.
    const std::string styleSheet =
        present ? TQPRJGameNode::styleFiles(std::atoi(styleText.c_str())).decorationSheet : "";
    for (const LevelRecord::HiddenImage& image : level.hiddenImages) {
        // Searches all the sheets of the graphics directory, not just those this level loads, so
        // the message can name the sheet a frame really belongs to.
        const std::string sheet = sheetHolding(level, image.frame);
        std::string message = image.element + ": the game shows nothing of it: its frame " +
                              inQuotes(image.frame) + " is in " +
                              (sheet.empty() ? std::string("no sheet of the level") : sheet);
        if (styleSheet.empty()) {
            message +=
                ", and the level has no style, so no decoration sheet is loaded: give "
                "it a style=N in game_config and use a frame of that style's sheet";
        } else {
            message += ", not in the level style's decoration sheet " + styleSheet +
                       " nor in one its objects are drawn from: use a frame of " + styleSheet;
        }
        warnings.push_back({image.line, message});
    }
    return warnings;
}
