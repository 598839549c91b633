/*
 * Turns sprite sheet property lists of formats 0 to 3 into named SpriteFrame objects and hands
 * them out by name or alias. loadFile resolves the sheet's path, picks a texture and passes the
 * dictionary to addSpriteFramesWithDictionary, which reads each frame into a FrameData, checks it
 * against the texture and stores it. Three maps carry the state: frames owns the pictures, aliases
 * points other names at frame names, and loadedFiles remembers which names each sheet added.
 * Single frames leave through eraseFrame, which drops their aliases too.
 */
#include "engine/scene/SpriteFrameCache.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/base/Log.h"
#include "engine/base/PropertyList.h"
#include "engine/platform/FileUtils.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"

namespace engine {

namespace {

SpriteFrameCache* instance = nullptr;

// Coordinates beyond this (in pixels) are nonsense in any sheet; refusing them keeps the float
// arithmetic that follows exact and finite.
constexpr double kMaxCoordinate = 1.0e6;

// Reads "{a,b}" (count 2) or "{{a,b},{c,d}}" (count 4) into `out`.
bool parseNumbers(const std::string& text, double* out, int count) {
    const int braces = count == 2 ? 1 : 3;
    int open = 0;
    int close = 0;
    int depth = 0;
    std::string cleaned;
    cleaned.reserve(text.size());
    for (char c : text) {
        if (c == '{') {
            ++open;
            ++depth;
            cleaned += ' ';
        } else if (c == '}') {
            ++close;
            // Catches a closing brace ahead of its opening one, as in "}1,2{", whose totals of one
            // each and final depth of 0 would pass the test after the loop.
            if (--depth < 0) {
                return false;
            }
            cleaned += ' ';
        } else {
            cleaned += c;
        }
    }
    if (open != braces || close != braces || depth != 0) {
        return false;
    }
    int found = 0;
    size_t start = 0;
    // With `<=` a comma at the very end still yields one more, empty piece: "{1,2}," becomes " 1,2
    // ,", and its third piece is refused by the count test. With `<` the loop would stop after two
    // numbers and accept it.
    while (start <= cleaned.size()) {
        size_t comma = cleaned.find(',', start);
        if (comma == std::string::npos) {
            comma = cleaned.size();
        }
        // Tested before the store, so a surplus number never writes past the caller's array of
        // `count` elements.
        if (found == count) {
            return false;
        }
        const auto number =
            Value::parseNumberText(std::string_view(cleaned).substr(start, comma - start));
        // NaN compares false with the limit, so the range test alone would let it through.
        if (!number || !std::isfinite(*number) || std::fabs(*number) > kMaxCoordinate) {
            return false;
        }
        out[found++] = *number;
        start = comma + 1;
    }
    return found == count;
}

// Reads one frame dictionary; on a problem `problem` says what.
class FrameReader {
  public:
    FrameReader(const ValueMap& dict, std::string& problem) : dict(dict), problem(problem) {}

    // Takes a number or a text holding one. A missing optional key gives `fallback`, but a key
    // that is present with a bad value fails even when it is optional.
    bool number(const char* key, double& out, bool required, double fallback = 0.0) {
        const Value* v = find(key);
        if (!v) {
            if (required) {
                problem = std::string("missing '") + key + "'";
                return false;
            }
            out = fallback;
            return true;
        }
        std::optional<double> parsed;
        if (v->isNumber()) {
            parsed = v->asDouble();
        } else if (v->isString()) {
            parsed = Value::parseNumberText(v->asString());
        }
        if (!parsed || !std::isfinite(*parsed) || std::fabs(*parsed) > kMaxCoordinate) {
            problem = std::string("'") + key + "' is not a sensible number";
            return false;
        }
        out = *parsed;
        return true;
    }

    bool flag(const char* key, bool& out) {
        const Value* v = find(key);
        out = v && v->asBool();
        return true;
    }

    bool rect(const char* key, Rect& out, bool required) {
        double n[4] = {0, 0, 0, 0};
        if (!text(key, n, 4, required)) {
            return false;
        }
        out = Rect(static_cast<float>(n[0]), static_cast<float>(n[1]), static_cast<float>(n[2]),
                   static_cast<float>(n[3]));
        return true;
    }

    // A point or size: `present` tells whether the key was there.
    bool pair(const char* key, double& a, double& b, bool& present) {
        double n[2] = {0, 0};
        // Needed because text() also succeeds for a missing key, leaving zeros that look the same
        // as a stored "{0,0}".
        present = find(key) != nullptr;
        if (!text(key, n, 2, false)) {
            return false;
        }
        a = n[0];
        b = n[1];
        return true;
    }

  private:
    const Value* find(const char* key) const {
        auto it = dict.find(key);
        return it == dict.end() ? nullptr : &it->second;
    }

    // Leaves `out` untouched when an optional key is missing, so callers fill it with their
    // defaults first. After a malformed text `out` may be partly overwritten.
    bool text(const char* key, double* out, int count, bool required) {
        const Value* v = find(key);
        if (!v) {
            if (required) {
                problem = std::string("missing '") + key + "'";
                return false;
            }
            return true;
        }
        if (!v->isString() || !parseNumbers(v->asString(), out, count)) {
            problem = std::string("malformed '") + key + "'";
            return false;
        }
        return true;
    }

    const ValueMap& dict;
    std::string& problem;
};

// One frame as read from the sheet. `rect.size` is the size as shown, also when `rotated` is set;
// insideTexture swaps the sides.
struct FrameData {
    Rect rect;  // pixels
    bool rotated = false;
    Vec2 offset;
    Size originalSize;
};

// The frame's offset and original size under its format's keys (after its rectangle): a missing
// original size is the rectangle's, and the size is taken as its magnitude.
bool readOffsetAndOriginalSize(FrameReader& r, const char* offsetKey, const char* sizeKey,
                               FrameData& out) {
    double a = 0, b = 0;
    bool present = false;
    if (!r.pair(offsetKey, a, b, present)) {
        return false;
    }
    out.offset = Vec2(static_cast<float>(a), static_cast<float>(b));
    if (!r.pair(sizeKey, a, b, present)) {
        return false;
    }
    // With {-32,48} in the sheet the original size is 32 x 48. Without the key it is what
    // `out.rect` holds by now, which is why callers settle the rectangle first.
    out.originalSize =
        present ? Size(static_cast<float>(std::fabs(a)), static_cast<float>(std::fabs(b)))
                : out.rect.size;
    return true;
}

// Picks the key names by `format` (0 to 3, checked by the caller) and appends to `aliases` for
// format 3. After false, `out` may be half filled and is dropped.
bool readFrame(const ValueMap& dict, int format, FrameData& out, std::vector<std::string>& aliases,
               std::string& problem) {
    FrameReader r(dict, problem);
    if (format == 0) {
        double x, y, w, h, ox, oy, ow, oh;
        // `||` runs these left to right, so `w` and `h` are read before they are passed as
        // fallbacks: width 30 without an originalWidth gives an original width of 30.
        if (!r.number("x", x, true) || !r.number("y", y, true) || !r.number("width", w, true) ||
            !r.number("height", h, true) || !r.number("offsetX", ox, false) ||
            !r.number("offsetY", oy, false) || !r.number("originalWidth", ow, false, w) ||
            !r.number("originalHeight", oh, false, h)) {
            return false;
        }
        out.rect = Rect(static_cast<float>(x), static_cast<float>(y), static_cast<float>(w),
                        static_cast<float>(h));
        out.offset = Vec2(static_cast<float>(ox), static_cast<float>(oy));
        out.originalSize =
            Size(static_cast<float>(std::fabs(ow)), static_cast<float>(std::fabs(oh)));
        return true;
    }
    if (format == 1 || format == 2) {
        if (!r.rect("frame", out.rect, true)) {
            return false;
        }
        if (format == 2) {
            r.flag("rotated", out.rotated);
        }
        return readOffsetAndOriginalSize(r, "offset", "sourceSize", out);
    }
    // Format 3.
    if (!r.rect("textureRect", out.rect, true)) {
        return false;
    }
    bool present = false;
    double a = 0, b = 0;
    if (!r.pair("spriteSize", a, b, present)) {
        return false;
    }
    // spriteSize overrides the size inside textureRect: {{10,20},{40,60}} with {38,60} gives 38 x
    // 60 at (10,20). This has to come before readOffsetAndOriginalSize, whose fallback is the
    // rectangle's size.
    if (present) {
        out.rect.size = Size(static_cast<float>(a), static_cast<float>(b));
    }
    r.flag("textureRotated", out.rotated);
    if (!readOffsetAndOriginalSize(r, "spriteOffset", "spriteSourceSize", out)) {
        return false;
    }
    auto it = dict.find("aliases");
    if (it != dict.end()) {
        if (!it->second.isArray()) {
            problem = "'aliases' is not an array";
            return false;
        }
        for (const Value& alias : it->second.asValueVector()) {
            if (alias.isString() && !alias.asString().empty()) {
                aliases.push_back(alias.asString());
            }
        }
    }
    return true;
}

// Whether the stored picture lies inside the texture (texture pixels, rows from the top).
bool insideTexture(const FrameData& f, const Texture2D& texture, std::string& problem) {
    // A frame shown as 30 x 50 but stored turned covers 50 x 30 in the texture, so at x = 100 it
    // needs a texture at least 150 pixels wide.
    const float w = f.rotated ? f.rect.size.height : f.rect.size.width;
    const float h = f.rotated ? f.rect.size.width : f.rect.size.height;
    // Must be tested by itself: x = 10 with width -5 ends at 5, which the edge test below would
    // accept.
    if (f.rect.size.width < 0 || f.rect.size.height < 0) {
        problem = "negative size";
        return false;
    }
    const float tw = static_cast<float>(texture.getPixelsWide());
    const float th = static_cast<float>(texture.getPixelsHigh());
    // Ending exactly on the edge is allowed: x = 96 and width 32 fit a texture 128 wide.
    if (f.rect.origin.x < 0 || f.rect.origin.y < 0 || f.rect.origin.x + w > tw ||
        f.rect.origin.y + h > th) {
        char text[160];
        std::snprintf(text, sizeof(text), "rectangle {{%g,%g},{%g,%g}}%s outside the %ux%u texture",
                      f.rect.origin.x, f.rect.origin.y, f.rect.size.width, f.rect.size.height,
                      f.rotated ? " (rotated)" : "", texture.getPixelsWide(),
                      texture.getPixelsHigh());
        problem = text;
        return false;
    }
    return true;
}

std::string directoryOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace

SpriteFrameCache* SpriteFrameCache::getInstance() {
    if (!instance) {
        instance = new SpriteFrameCache();
    }
    return instance;
}

// Drops the cache's references to its frames; a frame that someone else holds lives on. Pointers
// got from getInstance() are dead afterwards.
void SpriteFrameCache::destroyInstance() {
    delete instance;
    instance = nullptr;
}

// Handles each frame by itself: a bad one is counted and the loop goes on. `addedNames` gets only
// names that are new here, not those already present, so that removing this sheet later leaves
// another sheet's frames in place.
bool SpriteFrameCache::addSpriteFramesWithDictionary(const ValueMap& sheet, Texture2D* texture,
                                                     std::string& error,
                                                     std::vector<std::string>* addedNames) {
    error.clear();
    if (!texture) {
        error = "no texture";
        return false;
    }
    int format = 0;
    auto metadata = sheet.find("metadata");
    if (metadata != sheet.end()) {
        if (!metadata->second.isDictionary()) {
            error = "'metadata' is not a dictionary";
            return false;
        }
        if (const Value* f = metadata->second.find("format")) {
            const double value = f->asDouble();
            if (!f->isNumber() && !f->isString()) {
                error = "'format' is not a number";
                return false;
            }
            // Compared before the cast, so 2.5 is refused instead of being cut to 2.
            if (value != 0 && value != 1 && value != 2 && value != 3) {
                error = "unsupported sheet format " + f->asString();
                return false;
            }
            format = static_cast<int>(value);
        }
    }
    auto framesEntry = sheet.find("frames");
    if (framesEntry == sheet.end() || !framesEntry->second.isDictionary()) {
        error = "no 'frames' dictionary";
        return false;
    }
    // A placeholder stands for a picture that failed to load (already reported); its frames are
    // kept at their sizes so that the sprites still show something.
    const bool checkBounds = !texture->isPlaceholder();
    size_t rejected = 0;
    std::string firstProblem;
    std::vector<std::string> frameAliases;
    for (const auto& [name, value] : framesEntry->second.asValueMap()) {
        std::string problem;
        FrameData data;
        // readFrame only appends, so without this the aliases of one frame would pass to the next.
        frameAliases.clear();
        if (!value.isDictionary()) {
            problem = "not a dictionary";
        } else if (readFrame(value.asValueMap(), format, data, frameAliases, problem) &&
                   (!checkBounds || insideTexture(data, *texture, problem))) {
            // Comes after the checks, so a malformed duplicate still counts as rejected. A
            // well-formed one is dropped together with its aliases and is not reported in
            // `addedNames`.
            if (frames.count(name)) {
                continue;  // the first sheet to define a name keeps it
            }
            SpriteFrame* frame = SpriteFrame::createWithTextureInPixels(
                texture, data.rect, data.rotated, data.offset, data.originalSize);
            frames.emplace(name, frame);
            if (addedNames) {
                addedNames->push_back(name);
            }
            for (const std::string& alias : frameAliases) {
                // emplace leaves an existing alias pointing where it did, so here too the first
                // one wins.
                aliases.emplace(alias, name);
            }
            continue;
        }
        if (rejected++ == 0) {
            firstProblem = "'" + name + "': " + problem;
        }
    }
    if (rejected > 0) {
        error = std::to_string(rejected) + (rejected == 1 ? " frame" : " frames") +
                " rejected (first " + firstProblem + ")";
        return false;
    }
    return true;
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist) {
    return loadFile(plist, std::string(), nullptr);
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist,
                                               const std::string& textureFile) {
    return loadFile(plist, textureFile, nullptr);
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, Texture2D* texture) {
    return loadFile(plist, std::string(), texture);
}

bool SpriteFrameCache::loadFile(const std::string& plist, const std::string& textureFile,
                                Texture2D* texture) {
    FileUtils* files = FileUtils::getInstance();
    const std::string path = files->fullPathForFilename(plist);
    if (path.empty()) {
        log(LogLevel::Warning, "engine: SpriteFrameCache: sheet '%s' not found", plist.c_str());
        return false;
    }
    // A sheet already recorded succeeds without being read, even if a different texture is passed
    // now or some of its frames were rejected the first time.
    if (loadedFiles.count(path)) {
        return true;
    }
    const PlistResult read = PropertyList::readFile(path);
    if (!read.ok() || !read.value.isDictionary()) {
        std::fprintf(
            stderr, "engine: SpriteFrameCache: %s\n",
            read.ok() ? ("'" + path + "': root is not a dictionary").c_str() : read.error.c_str());
        return false;
    }
    const ValueMap& sheet = read.value.asValueMap();
    if (!texture) {
        std::string name = textureFile;
        if (name.empty()) {
            const Value* metadata = read.value.find("metadata");
            const Value* file = metadata ? metadata->find("textureFileName") : nullptr;
            if (file && file->isString() && !file->asString().empty()) {
                name = file->asString();
                // Tested on the name as the sheet gives it, before a directory is put in front.
                // Once `texture` is set here, both the search beside the sheet and addImage are
                // skipped.
                if (!FileUtils::isConfinedName(name)) {
                    // Shown as the placeholder, with one warning.
                    texture = TextureCache::getInstance()->addFailure(
                        name, "'" + path + "' names a picture outside the resource directories");
                }
                // Sheets name their picture relative to themselves.
                const std::string beside = directoryOf(path) + name;
                // "hero.png" named by "/res/ui/hero.plist" is tried as "/res/ui/hero.png"; if no
                // such file exists the bare name goes on to addImage.
                if (!texture && files->isFileExist(beside)) {
                    name = beside;
                }
            } else {
                const size_t dot = path.find_last_of('.');
                const size_t slash = path.find_last_of('/');
                // A dot starts an extension only after the last slash: "/res/hero.plist" gives
                // "/res/hero.png", while "/res/v1.2/hero" gives "/res/v1.2/hero.png" and not
                // "/res/v1.png".
                name = (dot == std::string::npos || (slash != std::string::npos && dot < slash))
                           ? path + ".png"
                           : path.substr(0, dot) + ".png";
            }
        }
        if (!texture) {
            texture = TextureCache::getInstance()->addImage(name);
        }
    }
    std::vector<std::string> added;
    std::string error;
    const bool ok = addSpriteFramesWithDictionary(sheet, texture, error, &added);
    if (!ok) {
        log(LogLevel::Warning, "engine: SpriteFrameCache: '%s': %s", path.c_str(), error.c_str());
    }
    // Recorded after a partial failure too, so that removeSpriteFramesFromFile finds the good
    // frames and a repeated load does not read the sheet and log again.
    loadedFiles[path] = std::move(added);
    return ok;
}

// Unlike the sheet loaders this replaces a frame of the same name. A name that a sheet added stays
// on that sheet's list, so removing the sheet takes the replacement as well.
void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (!frame) {
        return;
    }
    frames[name] = frame;
}

bool SpriteFrameCache::isSpriteFramesWithFileLoaded(const std::string& plist) const {
    const std::string path = FileUtils::getInstance()->fullPathForFilename(plist);
    return !path.empty() && loadedFiles.count(path) > 0;
}

// A frame's own name wins over an equal alias, and an alias is followed for one step only. The
// pointer is borrowed from the cache: a caller that keeps it past a removal needs its own
// reference.
SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
    auto it = frames.find(name);
    if (it != frames.end()) {
        return it->second.get();
    }
    auto alias = aliases.find(name);
    if (alias != aliases.end()) {
        it = frames.find(alias->second);
        if (it != frames.end()) {
            return it->second.get();
        }
    }
    return nullptr;
}

// The map is keyed by alias, so a frame's aliases are found by walking all of it. loadedFiles is
// left alone: a sheet that lost a frame here still counts as loaded, and loading it again does not
// bring the frame back.
void SpriteFrameCache::eraseFrame(const std::string& name) {
    frames.erase(name);
    for (auto it = aliases.begin(); it != aliases.end();) {
        if (it->second == name) {
            it = aliases.erase(it);
        } else {
            ++it;
        }
    }
}

void SpriteFrameCache::removeSpriteFrames() {
    frames.clear();
    aliases.clear();
    loadedFiles.clear();
}

void SpriteFrameCache::removeUnusedSpriteFrames() {
    // Names are collected first because erasing inside the loop would invalidate its iterator.
    std::vector<std::string> unused;
    for (const auto& [name, frame] : frames) {
        // The one reference is the RefPtr in `frames`; another holder makes the count 2 or more.
        if (frame->getReferenceCount() == 1) {
            unused.push_back(name);
        }
    }
    for (const std::string& name : unused) {
        eraseFrame(name);
    }
    // Sheets whose frames all went may be loaded again.
    for (auto it = loadedFiles.begin(); it != loadedFiles.end();) {
        // Stays false for a sheet with an empty name list too, for instance one whose names were
        // all taken, so that sheet is forgotten as well.
        bool any = false;
        for (const std::string& name : it->second) {
            any = any || frames.count(name) > 0;
        }
        it = any ? std::next(it) : loadedFiles.erase(it);
    }
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) {
    auto alias = aliases.find(name);
    if (frames.count(name) == 0 && alias != aliases.end()) {
        eraseFrame(alias->second);
        return;
    }
    eraseFrame(name);
}

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plist) {
    const std::string path = FileUtils::getInstance()->fullPathForFilename(plist);
    auto it = loadedFiles.find(path);
    if (it == loadedFiles.end()) {
        return;
    }
    for (const std::string& name : it->second) {
        eraseFrame(name);
    }
    // Erased last, because the loop reads the names out of this entry.
    loadedFiles.erase(it);
}

// Compares pointers only and does not look into `texture`. The sheets stay recorded as loaded
// until removeSpriteFramesFromFile, removeSpriteFrames or removeUnusedSpriteFrames drops them.
void SpriteFrameCache::removeSpriteFramesFromTexture(const Texture2D* texture) {
    std::vector<std::string> names;
    for (const auto& [name, frame] : frames) {
        if (frame->getTexture() == texture) {
            names.push_back(name);
        }
    }
    for (const std::string& name : names) {
        eraseFrame(name);
    }
}

std::vector<std::string> SpriteFrameCache::getLoadedFiles() const {
    std::vector<std::string> files;
    for (const auto& [path, names] : loadedFiles) {
        files.push_back(path);
    }
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace engine
