#pragma once

#include <cstdint>
#include <string>

namespace engine {

// One linked OpenGL ES 2 shader program with the renderer's fixed attribute locations and the
// uniforms it sets: the model-view-projection matrix (design points to clip space) and the
// sampler. The built-in kinds cover what draw commands need.
class GLProgram {
  public:
    enum class Kind {
        PositionTextureColor,       // sprites: texture times vertex colour
        PositionColor,              // untextured shapes: vertex colour
        PositionTexture,            // textured, vertex colour ignored (all-white commands)
        PositionTextureAlphaColor,  // alpha-only textures (A8): vertex colour, texture alpha
    };
    static constexpr int kKindCount = 4;

    // Attribute locations, bound before linking; bit n of getAttributeMask is location n.
    static constexpr uint32_t kPositionAttribute = 0;
    static constexpr uint32_t kColorAttribute = 1;
    static constexpr uint32_t kTexCoordAttribute = 2;

    GLProgram() = default;
    ~GLProgram() = default;  // does not touch GL: call destroy with the context current
    GLProgram(const GLProgram&) = delete;
    GLProgram& operator=(const GLProgram&) = delete;

    // Compiles and links a built-in kind on the current context; on failure `error` holds the
    // compiler's or linker's message and the program stays empty.
    bool build(Kind kind, std::string& error);
    // Any source pair, with the fixed attribute names a_position, a_color, a_texCoord.
    bool build(const char* vertexSource, const char* fragmentSource, unsigned attributeMask,
               std::string& error);
    // Deletes the GL program (context current).
    void destroy();
    // Drops the handle without a GL call: the context that owned it is gone.
    void forget();

    bool isValid() const { return program != 0; }
    uint32_t getProgram() const { return program; }
    unsigned getAttributeMask() const { return attributeMask; }
    int getMvpLocation() const { return mvpLocation; }
    // -1 for kinds without texture.
    int getTextureLocation() const { return textureLocation; }

    // The projection last given to this program, to skip re-sending an unchanged matrix.
    unsigned getProjectionSerial() const { return projectionSerial; }
    void setProjectionSerial(unsigned value) { projectionSerial = value; }

    static const char* getKindName(Kind kind);

  private:
    uint32_t program = 0;
    unsigned attributeMask = 0;
    int mvpLocation = -1;
    int textureLocation = -1;
    unsigned projectionSerial = 0;
};

}  // namespace engine
