/*
 * Builds GLSL ES shader programs and keeps the GL name, attribute mask and uniform locations of
 * the linked result. A built-in kind selects a pair of sources and a mask, then uses the general
 * build, which compiles both shaders, fixes the attribute indices, links and looks up the
 * uniforms. The members are filled only after a successful link, so a failed compile or link
 * leaves the object empty. Building, and destroying a built program, need a current GL context.
 */
#include "engine/renderer/GLProgram.h"

#include <GLES2/gl2.h>

#include <vector>

namespace engine {

namespace {

// One bit per attribute index, so a set of attributes fits in one mask: index 2, for instance,
// would give 1 << 2 = 4.
constexpr unsigned kPositionBit = 1u << GLProgram::kPositionAttribute;
constexpr unsigned kColorBit = 1u << GLProgram::kColorAttribute;
constexpr unsigned kTexCoordBit = 1u << GLProgram::kTexCoordAttribute;

// Positions arrive as (x, y) in design points; z = 0 and w = 1 come from the attribute default.
const char* const kPositionTextureColorVertex = R"(
attribute vec4 a_position;
attribute vec4 a_color;
attribute vec2 a_texCoord;
uniform mat4 u_mvp;
varying lowp vec4 v_color;
varying mediump vec2 v_texCoord;
void main() {
    gl_Position = u_mvp * a_position;
    v_color = a_color;
    v_texCoord = a_texCoord;
}
)";

// Varyings are matched by name and type at link time, so a change to one here must also be made in
// the vertex source. The product tints the texel: a white vertex colour leaves it unchanged, and a
// vertex alpha of 0.5 halves its alpha.
const char* const kPositionTextureColorFragment = R"(
precision mediump float;
varying lowp vec4 v_color;
varying mediump vec2 v_texCoord;
uniform sampler2D u_texture;
void main() {
    gl_FragColor = v_color * texture2D(u_texture, v_texCoord);
}
)";

const char* const kPositionColorVertex = R"(
attribute vec4 a_position;
attribute vec4 a_color;
uniform mat4 u_mvp;
varying lowp vec4 v_color;
void main() {
    gl_Position = u_mvp * a_position;
    v_color = a_color;
}
)";

// Has no sampler, so a program built from it finds no u_texture and skips the texture unit setup
// in build.
const char* const kPositionColorFragment = R"(
precision mediump float;
varying lowp vec4 v_color;
void main() {
    gl_FragColor = v_color;
}
)";

// Declares no a_color, which is why this kind's mask leaves out the colour bit.
const char* const kPositionTextureVertex = R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;
uniform mat4 u_mvp;
varying mediump vec2 v_texCoord;
void main() {
    gl_Position = u_mvp * a_position;
    v_texCoord = a_texCoord;
}
)";

const char* const kPositionTextureFragment = R"(
precision mediump float;
varying mediump vec2 v_texCoord;
uniform sampler2D u_texture;
void main() {
    gl_FragColor = texture2D(u_texture, v_texCoord);
}
)";

// Alpha textures sample as (0, 0, 0, a): the colour comes from the vertices alone.
const char* const kPositionTextureAlphaColorFragment = R"(
precision mediump float;
varying lowp vec4 v_color;
varying mediump vec2 v_texCoord;
uniform sampler2D u_texture;
void main() {
    gl_FragColor = vec4(v_color.rgb, v_color.a * texture2D(u_texture, v_texCoord).a);
}
)";

// The info log of a shader or a program: the pair of GL getters is what tells them apart.
template <typename GetParameter, typename GetInfoLog>
std::string infoLog(GLuint object, GetParameter getParameter, GetInfoLog getInfoLog) {
    // Starts at 0 so that a query that fails reads as an empty log. The reported length counts the
    // terminating null, so 1 also means there is no text.
    GLint length = 0;
    getParameter(object, GL_INFO_LOG_LENGTH, &length);
    if (length <= 1) {
        return "no log";
    }
    std::vector<char> text(static_cast<size_t>(length));
    getInfoLog(object, length, nullptr, text.data());
    return std::string(text.data());
}

// Returns a shader the caller must delete, or 0 with the reason in error. On success error is left
// as it was.
GLuint compile(GLenum type, const char* source, std::string& error) {
    GLuint shader = glCreateShader(type);
    if (shader == 0) {
        error = "glCreateShader failed";
        return 0;
    }
    // Null for the lengths means that the source is read up to its terminating null.
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        error = std::string(type == GL_VERTEX_SHADER ? "vertex" : "fragment") +
                " shader: " + infoLog(shader, glGetShaderiv, glGetShaderInfoLog);
        // The log has to be read before this, since it goes away with the shader.
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

// Each case pairs its sources with the attributes they read, so the mask must be changed together
// with the shader text.
bool GLProgram::build(Kind kind, std::string& error) {
    switch (kind) {
        case Kind::PositionTextureColor:
            return build(kPositionTextureColorVertex, kPositionTextureColorFragment,
                         kPositionBit | kColorBit | kTexCoordBit, error);
        case Kind::PositionColor:
            return build(kPositionColorVertex, kPositionColorFragment, kPositionBit | kColorBit,
                         error);
        case Kind::PositionTexture:
            return build(kPositionTextureVertex, kPositionTextureFragment,
                         kPositionBit | kTexCoordBit, error);
        case Kind::PositionTextureAlphaColor:
            // Shares the vertex shader of the textured, coloured kind; only the fragment stage
            // differs. A vertex alpha of 0.5 and a texture alpha of 0.4 give 0.2, with the vertex
            // rgb passed on unchanged.
            return build(kPositionTextureColorVertex, kPositionTextureAlphaColorFragment,
                         kPositionBit | kColorBit | kTexCoordBit, error);
    }
    // Reached only for a value outside the enumeration. Nothing has been destroyed yet, so a
    // program built earlier stays in place.
    error = "unknown program kind";
    return false;
}

// The mask is stored as given and not checked against the shaders, so callers must keep the two in
// step. Sources must use the names a_position, a_color, a_texCoord, u_mvp and u_texture to be
// wired up here.
bool GLProgram::build(const char* vertexSource, const char* fragmentSource, unsigned attributes,
                      std::string& error) {
    destroy();
    GLuint vertex = compile(GL_VERTEX_SHADER, vertexSource, error);
    if (vertex == 0) {
        return false;
    }
    GLuint fragment = compile(GL_FRAGMENT_SHADER, fragmentSource, error);
    if (fragment == 0) {
        glDeleteShader(vertex);
        return false;
    }
    GLuint linked = glCreateProgram();
    glAttachShader(linked, vertex);
    glAttachShader(linked, fragment);
    // Bindings take effect at the next link, so they must come before glLinkProgram. Binding a
    // name that the shader does not declare is allowed, which lets all kinds share these three
    // lines.
    glBindAttribLocation(linked, kPositionAttribute, "a_position");
    glBindAttribLocation(linked, kColorAttribute, "a_color");
    glBindAttribLocation(linked, kTexCoordAttribute, "a_texCoord");
    glLinkProgram(linked);
    // The program keeps what it needs; the shader objects can go.
    glDetachShader(linked, vertex);
    glDetachShader(linked, fragment);
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = GL_FALSE;
    glGetProgramiv(linked, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        error = "link: " + infoLog(linked, glGetProgramiv, glGetProgramInfoLog);
        glDeleteProgram(linked);
        return false;
    }
    program = linked;
    attributeMask = attributes;
    // A uniform that is absent or unused gives -1, and GL silently ignores values set at location
    // -1.
    mvpLocation = glGetUniformLocation(linked, "u_mvp");
    textureLocation = glGetUniformLocation(linked, "u_texture");
    projectionSerial = 0;
    if (textureLocation >= 0) {
        // The sampler reads unit 0 for the program's whole life.
        GLint previous = 0;
        glGetIntegerv(GL_CURRENT_PROGRAM, &previous);
        // glUniform1i acts on the program in use, so the new one has to be current for the call.
        glUseProgram(linked);
        glUniform1i(textureLocation, 0);
        glUseProgram(static_cast<GLuint>(previous));
    }
    return true;
}

// An empty object makes no GL call here, so build can start with this even on first use.
void GLProgram::destroy() {
    if (program != 0) {
        glDeleteProgram(program);
    }
    forget();
}

// Resets the members without touching GL, so it needs no context. A program that still exists in
// GL is not deleted by this; destroy does that first.
void GLProgram::forget() {
    program = 0;
    attributeMask = 0;
    mvpLocation = -1;
    textureLocation = -1;
    projectionSerial = 0;
}

const char* GLProgram::getKindName(Kind kind) {
    switch (kind) {
        case Kind::PositionTextureColor:
            return "position-texture-colour";
        case Kind::PositionColor:
            return "position-colour";
        case Kind::PositionTexture:
            return "position-texture";
        case Kind::PositionTextureAlphaColor:
            return "position-texture-alpha-colour";
    }
    return "unknown";
}

}  // namespace engine
