#pragma once

#include <cstddef>
#include <string>

#include "engine/base/Value.h"
#include "engine/particles/EmitterDescription.h"

namespace engine {

// Outcome of reading an emitter file: the description, or a one-line error.
struct EmitterReadResult {
    EmitterDescription description;
    std::string error;

    bool ok() const { return error.empty(); }
};

// Reads particle emitter property lists (the particle editors' format) into descriptions.
// Converts the file's units to the simulation's once (degrees to radians); the emission rate is
// maxParticles / particleLifespan. A key the file leaves out reads as 0, as the editors mean it
// (not as the description's defaults), except `duration` (endless) and the blend function
// (premultiplied alpha). Refuses negative counts and lifespans, unknown modes and blend factors
// and values no editor would write, so what it gives always simulates finitely. Looks up and
// loads the texture through the texture cache; a picture that cannot be had becomes the cache's
// placeholder rather than an error. Never logs.
class EmitterReader {
  public:
    // Largest picture inflated from a file's embedded texture data.
    static constexpr size_t kMaxEmbeddedPictureBytes = 16u << 20;

    // `name` is found through the file utilities' search paths; errors name the file.
    static EmitterReadResult readFile(const std::string& name);
    // `directory` (with a trailing '/', or empty) is where the texture file is looked for first.
    static EmitterReadResult read(const ValueMap& dict, const std::string& directory);
};

}  // namespace engine
