/*
 * Records submitted draw commands in memory instead of drawing them. `beginFrame` resets the count
 * but keeps the slots, `submit` overwrites the next slot or adds one, and `clear` drops them all.
 */
#include "engine/renderer/RecordingRenderer.h"

namespace engine {

void RecordingRenderer::beginFrame(const FrameSetup& setup) {
    Renderer::beginFrame(setup);
    frame = setup;
    commandCount = 0;
    ++framesBegun;
}

void RecordingRenderer::submit(const DrawCommand& command) {
    count(command);
    ++stats.drawCalls;
    if (commandCount == commands.size()) {
        // May reallocate, which invalidates references obtained from `getCommand`.
        commands.emplace_back();
    }
    RecordedCommand& slot = commands[commandCount++];
    slot.primitive = command.primitive;
    // Only the pointer is kept, so the texture must outlive any use of it through the record.
    slot.texture = command.texture;
    slot.blend = command.blend;
    slot.blendFunc = command.blendFunc;
    if (command.vertices) {
        slot.vertices.assign(command.vertices, command.vertices + command.vertexCount);
    } else {
        slot.vertices.clear();
    }
    if (command.indices) {
        slot.indices.assign(command.indices, command.indices + command.indexCount);
    } else {
        slot.indices.clear();
    }
}

void RecordingRenderer::endFrame() {
    ++framesEnded;
}

void RecordingRenderer::clear() {
    Renderer::beginFrame(FrameSetup());
    commands.clear();
    commandCount = 0;
    frame = FrameSetup();
    framesBegun = 0;
    framesEnded = 0;
}

}  // namespace engine
