#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "engine/particles/EmitterReader.h"

namespace engine {

// Emitter descriptions by file, each file read once: a level makes hundreds of emitters (a geyser
// splashes every few frames) from a handful of files. Keyed by the full path a name resolves to,
// so a change of search paths finds the other file; a name that cannot be read is remembered
// with its error and not looked for again until the cache is purged. The descriptions hold their
// textures; the texture cache rebuilds those in place after a lost context, and `reloadAll`
// reads every file again there so nothing stale is kept.
class EmitterCache {
  public:
    // The description of the emitter file `name` (see EmitterReader::readFile), read on the
    // first request.
    static const EmitterReadResult& get(const std::string& name);
    // Reads those not read yet now (a level's load), so no emitter made in play reads a file.
    static void preload(const std::vector<std::string>& names);
    // Reads every cached file again (their textures are the texture cache's, reloaded).
    static void reloadAll();
    // Forgets every description, with the textures it held (where the other caches end).
    static void purge();
    static size_t size();
    // The keys of the descriptions held (full paths of the files read), sorted.
    static std::vector<std::string> keys();
};

}  // namespace engine
