#pragma once

#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/base/Value.h"
#include "engine/scene/SpriteFrame.h"

namespace engine {

class Texture2D;

// The named frames of the loaded sprite sheets (property lists of metadata formats 0 to 3, as
// sheet packers write them), looked up by sprite creation and by frame animation. A name already
// present keeps its frame: a later sheet does not replace it, so a game removes a sheet's frames
// before it loads another sheet that reuses the names. Sizes become points by the director's
// content scale factor at load time.
class SpriteFrameCache {
  public:
    static SpriteFrameCache* getInstance();
    static void destroyInstance();

    SpriteFrameCache(const SpriteFrameCache&) = delete;
    SpriteFrameCache& operator=(const SpriteFrameCache&) = delete;

    // Loads a sheet's frames; the texture is the metadata's `textureFileName` next to the sheet
    // (else found through the search paths), or the sheet's name with ".png". Loading a file
    // again does nothing. False with one log line when the file cannot be read or some frames
    // are rejected (malformed, or outside the texture); the good frames are still added.
    bool addSpriteFramesWithFile(const std::string& plist);
    bool addSpriteFramesWithFile(const std::string& plist, const std::string& textureFile);
    bool addSpriteFramesWithFile(const std::string& plist, Texture2D* texture);
    // The frames of a sheet dictionary on `texture`. Does not log: on a problem `error` gets one
    // line and the result is false (the good frames are still added). `addedNames`, when given,
    // receives the names added.
    bool addSpriteFramesWithDictionary(const ValueMap& sheet, Texture2D* texture,
                                       std::string& error,
                                       std::vector<std::string>* addedNames = nullptr);
    // Adds or replaces one frame.
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    bool isSpriteFramesWithFileLoaded(const std::string& plist) const;
    // The full paths of the sheets loaded, sorted.
    std::vector<std::string> getLoadedFiles() const;

    // The frame of a name or alias; null (silently: callers decide) when there is none.
    SpriteFrame* getSpriteFrameByName(const std::string& name) const;
    size_t getSpriteFrameCount() const { return frames.size(); }

    void removeSpriteFrames();
    // Frames that nobody else holds.
    void removeUnusedSpriteFrames();
    void removeSpriteFrameByName(const std::string& name);
    // The frames that the sheet added (it may be loaded again afterwards).
    void removeSpriteFramesFromFile(const std::string& plist);
    void removeSpriteFramesFromTexture(const Texture2D* texture);

  private:
    SpriteFrameCache() = default;
    ~SpriteFrameCache() = default;

    bool loadFile(const std::string& plist, const std::string& textureFile, Texture2D* texture);
    void eraseFrame(const std::string& name);

    std::unordered_map<std::string, RefPtr<SpriteFrame>> frames;
    // Alias → frame name (sheets of format 3).
    std::unordered_map<std::string, std::string> aliases;
    // Full path of each loaded sheet → the names it added.
    std::unordered_map<std::string, std::vector<std::string>> loadedFiles;
};

}  // namespace engine
