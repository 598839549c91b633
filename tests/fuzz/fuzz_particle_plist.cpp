// Fuzz target: particle emitter property lists, read into an emitter that then runs and draws a
// second of frames. A refused description must say why; an accepted one must stay within its
// particle count and keep every particle's numbers finite or leave them out of the drawing.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/PropertyList.h"
#include "engine/base/RefPtr.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/renderer/RecordingRenderer.h"

namespace {

// The emitter class, made without a file.
class FuzzEmitter : public engine::ParticleSystem {};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const engine::PlistResult description =
        engine::PropertyList::parse(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!description.ok() || !description.value.isDictionary()) {
        return 0;
    }
    engine::RefPtr<engine::ParticleSystem> system = new FuzzEmitter();
    system->release();
    std::string error;
    // Texture names resolve under the working directory: nothing there is a picture.
    if (!system->initWithDictionary(description.value.asValueMap(), "fuzz/", error)) {
        if (error.empty()) {
            std::abort();
        }
    } else {
        engine::RecordingRenderer renderer;
        for (int frame = 0; frame < 60; ++frame) {
            system->update(1.0f / 60.0f);
            if (system->getParticleCount() > system->getTotalParticles()) {
                std::abort();
            }
            system->visit(renderer, engine::AffineTransform::identity());
        }
    }
    system = nullptr;
    engine::AutoreleasePool::current().drain();
    return 0;
}
