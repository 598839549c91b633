#include "engine/renderer/Renderer.h"

namespace engine {

void Renderer::beginFrame(const FrameSetup&) {
    stats = FrameStats();
    lastTexture = nullptr;
    lastBlend = false;
    lastBlendFunc = BlendFunc();
    firstCommand = true;
}

// State changes as a GL backend would make them:
// - The first command of a frame sets the whole state: one bind if it is textured, and always
//   one blend change (blending switched on or off, with its function).
// - After that, a textured command binds when its texture differs from the one bound; an
//   untextured command unbinds, which is not a bind, so the next textured command binds again.
// - A blend change is counted when blending is switched on or off, or when it stays on with a
//   different function (at most one per command). The function of a command with blending off
//   does not matter: it is not applied, and the last applied function is remembered.
void Renderer::count(const DrawCommand& command) {
    ++stats.commands;
    stats.vertices += static_cast<unsigned>(command.vertexCount);

    if (firstCommand) {
        firstCommand = false;
        if (command.texture) {
            ++stats.textureBinds;
        }
        ++stats.blendChanges;
    } else {
        if (command.texture && command.texture != lastTexture) {
            ++stats.textureBinds;
        }
        if (command.blend != lastBlend || (command.blend && command.blendFunc != lastBlendFunc)) {
            ++stats.blendChanges;
        }
    }
    lastTexture = command.texture;
    lastBlend = command.blend;
    if (command.blend) {
        lastBlendFunc = command.blendFunc;
    }
}

}  // namespace engine
