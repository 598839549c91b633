/*
 * Turns picture names or in-memory picture bytes into shared textures, decoding each source once.
 * Requests look in the table of loaded textures first, then in the set of remembered failures, and
 * only then decode. File and memory requests meet in one routine that decodes, builds the texture,
 * gives it a way to remake its pixels and stores it. Failures end in one shared checker texture
 * that lives outside the table, so removal, totals and listings pass it by.
 */
#include "engine/renderer/TextureCache.h"

#include <algorithm>
#include <cstdio>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/renderer/Image.h"

namespace engine {

namespace {
TextureCache* instance = nullptr;
}

TextureCache* TextureCache::getInstance() {
    if (!instance) {
        instance = new TextureCache();
    }
    return instance;
}

// Clearing the pointer lets a later `getInstance` build a new, empty cache. Textures held
// elsewhere outlive the old one, as only the cache's own references go.
void TextureCache::destroyInstance() {
    delete instance;
    instance = nullptr;
}

std::string TextureCache::getKeyForFilename(const std::string& filename) const {
    const std::string path = FileUtils::getInstance()->fullPathForFilename(filename);
    return path.empty() ? filename : path;
}

// A loaded texture wins over a remembered failure. The failure check covers both the name as given
// and its full path, because a name that resolves to nothing is remembered as given, while a file
// that fails to decode is remembered by path. A name that once failed to resolve therefore keeps
// giving the placeholder, even if its file appears later, until the failure is forgotten or the
// path is loaded under another name.
Texture2D* TextureCache::addImage(const std::string& filename) {
    const std::string path = FileUtils::getInstance()->fullPathForFilename(filename);
    if (!path.empty()) {
        auto found = entries.find(path);
        if (found != entries.end()) {
            return found->second.texture.get();
        }
    }
    if (failures.count(filename) || (!path.empty() && failures.count(path))) {
        return getPlaceholder();
    }
    if (path.empty()) {
        return failed(filename, "no such file");
    }
    Entry entry;
    entry.path = path;
    entry.wantedFormat = Texture2D::getDefaultPixelFormat();
    return addEntry(path, std::move(entry));
}

Texture2D* TextureCache::addImageFromData(const uint8_t* data, size_t length,
                                          const std::string& key) {
    auto found = entries.find(key);
    if (found != entries.end()) {
        return found->second.texture.get();
    }
    if (failures.count(key)) {
        return getPlaceholder();
    }
    Entry entry;
    entry.wantedFormat = Texture2D::getDefaultPixelFormat();
    if (data && length > 0) {
        entry.data.assign(data, data + length);
    }
    return addEntry(key, std::move(entry));
}

// Callers have already looked `key` up, which matters because `emplace` would not replace an
// existing entry. Nothing is stored until both decoding and conversion succeed.
Texture2D* TextureCache::addEntry(const std::string& key, Entry entry) {
    Image image;
    std::string error;
    if (!decode(entry, image, error)) {
        return failed(key, error);
    }
    RefPtr<Texture2D> texture = Texture2D::create();
    if (!texture->initWithImage(std::move(image), entry.wantedFormat)) {
        return failed(key, "the picture was rejected");
    }
    entry.texture = texture;
    texture->setPixelSource(sourceOf(entry));
    // Taken before the entry is moved into the table; the table's reference then keeps the pointer
    // valid for the caller.
    Texture2D* result = texture.get();
    entries.emplace(key, std::move(entry));
    return result;
}

Texture2D* TextureCache::addFailure(const std::string& key, const std::string& error) {
    if (failures.count(key)) {
        return getPlaceholder();
    }
    return failed(key, error);
}

// The `texture` field is left out of the copy on purpose: the texture owns this function, so a
// reference back to it would form a cycle and it would never be freed. The wanted format is copied
// too, so a rebuild ignores later changes of the default.
Texture2D::PixelSource TextureCache::sourceOf(const Entry& entry) {
    // A copy of what is needed, so that a texture the cache forgets can still be rebuilt.
    Entry source;
    source.path = entry.path;
    source.data = entry.data;
    source.wantedFormat = entry.wantedFormat;
    return [source = std::move(source)](Texture2D& texture) {
        Image image;
        std::string error;
        if (!decode(source, image, error)) {
            log(LogLevel::Warning, "engine: TextureCache: cannot rebuild '%s': %s",
                source.path.c_str(), error.c_str());
            return false;
        }
        return texture.initWithImage(std::move(image), source.wantedFormat);
    };
}

// A path takes precedence; kept bytes are used only when the path is empty.
bool TextureCache::decode(const Entry& entry, Image& image, std::string& error) {
    if (!entry.path.empty()) {
        return image.initWithFile(entry.path, error);
    }
    return image.initWithData(entry.data.data(), entry.data.size(), error);
}

// Logs on every call, so the once-per-name warning relies on callers checking `failures` first.
Texture2D* TextureCache::failed(const std::string& name, const std::string& error) {
    failures.insert(name);
    log(LogLevel::Warning, "engine: TextureCache: cannot load '%s': %s; showing a placeholder",
        name.c_str(), error.c_str());
    return getPlaceholder();
}

Texture2D* TextureCache::getPlaceholder() {
    if (!placeholder) {
        // Magenta and black squares of 4 pixels: unmistakable on any background.
        constexpr unsigned kCell = 4;
        std::vector<uint8_t> pixels(kPlaceholderSize * kPlaceholderSize * 4);
        for (unsigned y = 0; y < kPlaceholderSize; ++y) {
            for (unsigned x = 0; x < kPlaceholderSize; ++x) {
                // Cell column plus cell row decides the colour: pixel (5, 1) is in cell (1, 0),
                // sum 1, so black; pixel (5, 6) is in cell (1, 1), sum 2, so magenta.
                const bool magenta = ((x / kCell) + (y / kCell)) % 2 == 0;
                uint8_t* p = &pixels[(y * kPlaceholderSize + x) * 4];
                p[0] = magenta ? 255 : 0;
                p[1] = 0;
                p[2] = magenta ? 255 : 0;
                p[3] = 255;
            }
        }
        placeholder = Texture2D::create();
        placeholder->initWithPixels(PixelFormat::RGBA8888, kPlaceholderSize, kPlaceholderSize,
                                    std::move(pixels));
        placeholder->setPremultipliedAlpha(true);
        placeholder->setPlaceholder(true);
        placeholder->setAliasTexParameters();
    }
    return placeholder.get();
}

// The text is tried as a key first, so keys of in-memory pictures match without a file lookup.
Texture2D* TextureCache::getTextureForKey(const std::string& filenameOrKey) const {
    auto found = entries.find(filenameOrKey);
    if (found == entries.end()) {
        found = entries.find(getKeyForFilename(filenameOrKey));
    }
    return found == entries.end() ? nullptr : found->second.texture.get();
}

// The pointer is only compared, never followed. The placeholder is not in the table, so passing it
// returns false.
bool TextureCache::removeTexture(const Texture2D* texture) {
    if (!texture) {
        return false;
    }
    for (auto it = entries.begin(); it != entries.end(); ++it) {
        if (it->second.texture.get() == texture) {
            entries.erase(it);
            return true;
        }
    }
    return false;
}

// Forgetting the failure lets the next request try to load again. The result reports only whether
// a texture was removed, not whether a failure was forgotten.
bool TextureCache::removeTextureForKey(const std::string& filenameOrKey) {
    failures.erase(filenameOrKey);
    if (entries.erase(filenameOrKey) > 0) {
        return true;
    }
    const std::string key = getKeyForFilename(filenameOrKey);
    failures.erase(key);
    return entries.erase(key) > 0;
}

size_t TextureCache::removeUnusedTextures() {
    size_t removed = 0;
    for (auto it = entries.begin(); it != entries.end();) {
        // A count of 1 means the cache's own reference is the last one.
        if (it->second.texture->getReferenceCount() == 1) {
            it = entries.erase(it);
            ++removed;
        } else {
            ++it;
        }
    }
    return removed;
}

void TextureCache::removeAllTextures() {
    entries.clear();
    failures.clear();
}

size_t TextureCache::getTotalBytes() const {
    size_t total = 0;
    for (const auto& [key, entry] : entries) {
        total += entry.texture->getByteCount();
    }
    return total;
}

std::string TextureCache::getCachedTextureInfo() const {
    std::vector<const std::pair<const std::string, Entry>*> sorted;
    sorted.reserve(entries.size());
    for (const auto& item : entries) {
        sorted.push_back(&item);
    }
    std::sort(sorted.begin(), sorted.end(),
              [](const auto* a, const auto* b) { return a->first < b->first; });
    std::string text;
    // Holds only the part after the key, which is appended separately so that a long path is not
    // cut off.
    char line[128];
    for (const auto* item : sorted) {
        const Texture2D& t = *item->second.texture;
        std::snprintf(line, sizeof(line), ": %ux%u %s, %zu bytes, %u references\n",
                      t.getPixelsWide(), t.getPixelsHigh(),
                      Texture2D::getPixelFormatName(t.getPixelFormat()), t.getByteCount(),
                      t.getReferenceCount());
        text += item->first;
        text += line;
    }
    std::snprintf(line, sizeof(line), "%zu textures, %zu bytes\n", entries.size(), getTotalBytes());
    text += line;
    return text;
}

size_t TextureCache::reloadAllTextures() {
    size_t rebuilt = 0;
    for (auto& [key, entry] : entries) {
        Image image;
        std::string error;
        // `error` stays empty when decoding works but the texture refuses the picture, which is
        // how the log below picks its message.
        if (!decode(entry, image, error) ||
            !entry.texture->initWithImage(std::move(image), entry.wantedFormat)) {
            log(LogLevel::Warning, "engine: TextureCache: cannot reload '%s': %s", key.c_str(),
                error.empty() ? "the picture was rejected" : error.c_str());
            continue;
        }
        entry.texture->setName(0);
        ++rebuilt;
    }
    if (placeholder) {
        // Its pixels may have been released after upload; rebuild it as well.
        RefPtr<Texture2D> old = placeholder;
        // With the member empty, `getPlaceholder` draws a new checker, whose pixels are copied
        // into the old object. The old one is then put back because sprites may still point at it;
        // `old` keeps it alive meanwhile. It is not counted in the result.
        placeholder = nullptr;
        Texture2D* fresh = getPlaceholder();
        old->initWithPixels(PixelFormat::RGBA8888, kPlaceholderSize, kPlaceholderSize,
                            fresh->getPixelData());
        old->setName(0);
        placeholder = old;
    }
    return rebuilt;
}

std::vector<std::string> TextureCache::getFileKeys() const {
    std::vector<std::string> keys;
    for (const auto& [key, entry] : entries) {
        if (!entry.path.empty()) {
            keys.push_back(key);
        }
    }
    std::sort(keys.begin(), keys.end());
    return keys;
}

}  // namespace engine
