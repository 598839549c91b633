#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/renderer/Texture2D.h"

namespace engine {

class Image;

// The one cache of loaded textures, keyed by the full path a picture name resolves to through
// FileUtils (so "a.png" and its absolute path share one texture). Each texture is converted to
// the default pixel format in force when it is first loaded, and remembers its source so that
// every texture can be rebuilt in place after the graphics context was lost. A picture that
// cannot be loaded is replaced by a visible placeholder (a magenta and black checker) with one
// warning line per name; nothing is ever null.
class TextureCache {
  public:
    // Side of the placeholder in pixels.
    static constexpr unsigned kPlaceholderSize = 16;

    static TextureCache* getInstance();
    static void destroyInstance();

    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // The texture of a picture file (PNG, .pvr, .pvr.ccz), loaded on first request. Never null.
    Texture2D* addImage(const std::string& filename);
    // The texture of a picture file held in memory (for instance one embedded in a particle
    // file), cached under `key`; the bytes are kept to rebuild it. Never null.
    Texture2D* addImageFromData(const uint8_t* data, size_t length, const std::string& key);

    // For a picture that its owner could not even unpack (bad embedded data): reports `error`
    // the first time for `key` and gives the placeholder.
    Texture2D* addFailure(const std::string& key, const std::string& error);

    // The cached texture of a name or key, or null (no loading, no warning).
    Texture2D* getTextureForKey(const std::string& filenameOrKey) const;
    // The key a file name is cached under: its full path, or the name when it cannot be found.
    std::string getKeyForFilename(const std::string& filename) const;

    // Forgets textures; sprites that hold one keep it alive until they let it go.
    bool removeTexture(const Texture2D* texture);
    bool removeTextureForKey(const std::string& filenameOrKey);
    // Forgets the textures nobody else holds; returns how many.
    size_t removeUnusedTextures();
    // Forgets every texture and every remembered failure.
    void removeAllTextures();

    size_t getTextureCount() const { return entries.size(); }
    // The keys of the textures read from files (full paths), sorted.
    std::vector<std::string> getFileKeys() const;
    // Bytes of the pictures held, at their pixel formats (the placeholder not counted).
    size_t getTotalBytes() const;
    // One line per texture ("key: WxH FORMAT, N bytes, M references"), sorted by key, then the
    // total.
    std::string getCachedTextureInfo() const;

    // Decodes every texture again from its file or kept bytes, in the pixel format it was
    // loaded with; texture objects stay the same, their revision advances and their backend name
    // is cleared, so a backend uploads them again. A source that fails keeps its texture as it
    // was and logs one line. Returns the number of textures rebuilt.
    size_t reloadAllTextures();

    // The shared stand-in for pictures that could not be loaded.
    Texture2D* getPlaceholder();

  private:
    TextureCache() = default;
    ~TextureCache() = default;

    struct Entry {
        RefPtr<Texture2D> texture;
        // A file path, or empty for textures decoded from kept bytes.
        std::string path;
        std::vector<uint8_t> data;
        // The default format in force at load time.
        PixelFormat wantedFormat = PixelFormat::RGBA8888;
    };

    // Decodes and makes the texture of a new entry (its file or its kept bytes) and keeps it
    // under `key`; a failure is reported and remembered under `key`.
    Texture2D* addEntry(const std::string& key, Entry entry);
    Texture2D* failed(const std::string& name, const std::string& error);
    static bool decode(const Entry& entry, Image& image, std::string& error);
    static Texture2D::PixelSource sourceOf(const Entry& entry);

    std::unordered_map<std::string, Entry> entries;
    // Names (or keys) that failed, so each is reported once.
    std::unordered_set<std::string> failures;
    RefPtr<Texture2D> placeholder;
};

}  // namespace engine
