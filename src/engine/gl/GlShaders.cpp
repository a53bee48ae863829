/*
 * Turns shader kinds into linked GL programs and caches them by kind. ProgramFor looks up a
 * recipe, Link passes it to BuildProgram, which assembles, compiles and links the two stages, and
 * Link then reads the uniform locations. A failure travels back as name 0 and reaches the caller
 * of ProgramFor as null. The GL context that made the programs must still be current when
 * GlShaders is destroyed.
 */
#include "engine/gl/GlShaders.h"

#include <string_view>

#include "engine/Log.h"

namespace Engine::Gl {
namespace {

// The views own no text; RecipeFor fills them from string literals, which live as long as the
// program runs.
struct ProgramRecipe {
    std::string_view label;
    std::string_view vertexBody;
    std::string_view fragmentBody;
    std::vector<std::string> defines;
};

// The chunk kinds differ only in their define, which BuildProgram gives to both stages.
ProgramRecipe RecipeFor(ShaderKind kind) {
    switch (kind) {
        case ShaderKind::ChunkOpaque:
            return {"chunk opaque", ChunkVertexBody(), ChunkFragmentBody(), {}};
        case ShaderKind::ChunkFading:
            return {"chunk fading", ChunkVertexBody(), ChunkFragmentBody(), {"FADING"}};
        case ShaderKind::ChunkCutout:
            return {"chunk cut-out", ChunkVertexBody(), ChunkFragmentBody(), {"CUTOUT"}};
        case ShaderKind::ChunkWater:
            return {"chunk water", ChunkVertexBody(), ChunkFragmentBody(), {"WATER"}};
        case ShaderKind::UnlitColor:
            return {"unlit colour", UnlitColorVertexBody(), UnlitColorFragmentBody(), {}};
    }
    // Only a value that matches no case gets here. Leaving out a default case lets the compiler
    // warn about a kind that was not added above.
    return {"chunk opaque", ChunkVertexBody(), ChunkFragmentBody(), {}};
}

// GL's length counts the closing zero: a log of "oops" and a line break reports 6, and the
// trimming below leaves "oops".
std::string InfoLog(GLuint object, bool isProgram) {
    GLint length = 0;
    if (isProgram) {
        glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    } else {
        glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    }
    // Keeps at least one byte, so an empty log becomes a single zero that the loop strips to an
    // empty string.
    std::string text(static_cast<size_t>(length > 0 ? length : 1), '\0');
    if (isProgram) {
        glGetProgramInfoLog(object, length, nullptr, text.data());
    } else {
        glGetShaderInfoLog(object, length, nullptr, text.data());
    }
    while (!text.empty() && (text.back() == '\0' || text.back() == '\n')) {
        text.pop_back();
    }
    return text;
}

// The caller owns the returned shader and must delete it; 0 means the failure is already logged.
GLuint CompileStage(GLenum type, const std::string& source, std::string_view label) {
    GLuint shader = glCreateShader(type);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        // The log belongs to the shader object, so it must be read before the delete.
        Log::Error(std::string("Compiling the ") + std::string(label) +
                   (type == GL_VERTEX_SHADER ? " vertex" : " fragment") +
                   " shader failed: " + InfoLog(shader, false));
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

GLuint BuildProgram(GlslDialect dialect, std::string_view label, std::string_view vertexBody,
                    std::string_view fragmentBody, const std::vector<std::string>& defines) {
    GLuint vertex =
        CompileStage(GL_VERTEX_SHADER,
                     BuildShaderSource(dialect, ShaderStage::Vertex, defines, vertexBody), label);
    // Compiled even if the vertex stage failed, so one run logs the errors of both.
    GLuint fragment = CompileStage(
        GL_FRAGMENT_SHADER,
        BuildShaderSource(dialect, ShaderStage::Fragment, defines, fragmentBody), label);
    if (vertex == 0 || fragment == 0) {
        // GL ignores a delete of 0, so the stage that failed needs no check of its own.
        glDeleteShader(vertex);
        glDeleteShader(fragment);
        return 0;
    }
    GLuint name = glCreateProgram();
    glAttachShader(name, vertex);
    glAttachShader(name, fragment);
    glLinkProgram(name);
    // An attached shader is only marked for deletion here and goes when its program is deleted, so
    // no one has to keep these names.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = GL_FALSE;
    glGetProgramiv(name, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        Log::Error(std::string("Linking the ") + std::string(label) +
                   " shader failed: " + InfoLog(name, true));
        glDeleteProgram(name);
        return 0;
    }
    return name;
}

namespace {

GlProgram Link(GlslDialect dialect, const ProgramRecipe& recipe) {
    GlProgram program;
    const GLuint name =
        BuildProgram(dialect, recipe.label, recipe.vertexBody, recipe.fragmentBody, recipe.defines);
    // The caller then gets the defaults: name 0 and each location -1.
    if (name == 0) {
        return program;
    }
    program.name = name;
    program.model = glGetUniformLocation(name, "uModel");
    program.view = glGetUniformLocation(name, "uView");
    program.projection = glGetUniformLocation(name, "uProjection");
    program.waterOffset = glGetUniformLocation(name, "uWaterOffset");
    program.blocks = glGetUniformLocation(name, "uBlocks");
    program.timeOfDay = glGetUniformLocation(name, "uTimeOfDay");
    program.fogColor = glGetUniformLocation(name, "uFogColor");
    program.fogRange = glGetUniformLocation(name, "uFogRange");
    program.opacity = glGetUniformLocation(name, "uOpacity");
    program.cutoff = glGetUniformLocation(name, "uCutoff");
    program.pointLightCount = glGetUniformLocation(name, "uPointLightCount");
    // The bare name of an array gives the location of its first element, from which one call can
    // set several entries.
    program.pointLightPositions = glGetUniformLocation(name, "uPointLightPositions");
    program.pointLightColours = glGetUniformLocation(name, "uPointLightColours");
    return program;
}

}  // namespace

GlShaders::GlShaders(GlslDialect dialect) : dialect(dialect) {}

GlShaders::~GlShaders() {
    for (const GlProgram& program : programs) {
        if (program.name != 0) {
            glDeleteProgram(program.name);
        }
    }
}

// The pointer leads into the programs array, so it stays valid as long as this object lives.
const GlProgram* GlShaders::ProgramFor(ShaderKind kind) {
    const size_t slot = static_cast<size_t>(kind);
    // KindCount is derived from UnlitColor, so a kind placed after it in the enum is refused here
    // until that constant is changed.
    if (slot >= KindCount) {
        return nullptr;
    }
    if (!attempted[slot]) {
        // Set before the build, so a kind that fails is not compiled and logged again at each
        // draw.
        attempted[slot] = true;
        programs[slot] = Link(dialect, RecipeFor(kind));
    }
    return programs[slot].name != 0 ? &programs[slot] : nullptr;
}

bool GlShaders::PrepareAll() {
    bool all = true;
    for (size_t slot = 0; slot < KindCount; slot++) {
        // ProgramFor stands left of the &&, so it runs even after an earlier failure. The other
        // way round, the first failure would leave the remaining kinds unbuilt.
        all = ProgramFor(static_cast<ShaderKind>(slot)) != nullptr && all;
    }
    return all;
}

}  // namespace Engine::Gl
