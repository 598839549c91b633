#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/renderer/Renderer.h"

namespace engine {

// One submitted draw command as the recording backend keeps it: the state it asked for and its
// own copy of the vertices (design points) and indices.
struct RecordedCommand {
    Primitive primitive = Primitive::Triangles;
    const Texture2D* texture = nullptr;
    bool blend = true;
    BlendFunc blendFunc;
    std::vector<Vertex> vertices;
    std::vector<uint16_t> indices;
};

// A backend without GL: it keeps the commands of the current frame and the frame's statistics
// (each command is one draw: nothing is joined),
// for tests (what was drawn, in which order) and benchmarks (the cost of visiting and emitting).
// Command slots and their buffers are reused from frame to frame, so a steady scene records
// without allocating.
class RecordingRenderer : public Renderer {
  public:
    // Starts a frame: forgets the previous frame's commands and statistics.
    void beginFrame(const FrameSetup& frame) override;
    // A frame of no particular size (the recording does not depend on it).
    void beginFrame(const Color4F& clearColor) { beginFrame(FrameSetup{clearColor, {}, {}}); }
    void submit(const DrawCommand& command) override;
    void endFrame() override;

    // Commands of the current frame, in submission order.
    size_t getCommandCount() const { return commandCount; }
    const RecordedCommand& getCommand(size_t index) const { return commands[index]; }

    const Color4F& getClearColor() const { return frame.clearColor; }
    // The setup the current frame was begun with.
    const FrameSetup& getFrameSetup() const { return frame; }
    // Frames begun and ended since creation or the last `clear`.
    unsigned getFramesBegun() const { return framesBegun; }
    unsigned getFramesEnded() const { return framesEnded; }

    // Forgets everything recorded: commands, statistics, frame counters.
    void clear();

  private:
    std::vector<RecordedCommand> commands;
    size_t commandCount = 0;
    FrameSetup frame;
    unsigned framesBegun = 0;
    unsigned framesEnded = 0;
};

}  // namespace engine
