#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <epoxy/gl.h>

#include "engine/Material.h"
#include "engine/gl/GlShaderSource.h"

namespace Engine::Gl {

// A linked program and the locations of the uniforms our shaders share.
// Locations of uniforms a program lacks are -1, which GL ignores.
struct GlProgram {
    GLuint name = 0;
    GLint model = -1;
    GLint view = -1;
    GLint projection = -1;
    GLint waterOffset = -1;
    GLint blocks = -1;
    GLint timeOfDay = -1;
    GLint fogColor = -1;
    GLint fogRange = -1;
    GLint opacity = -1;
    GLint cutoff = -1;
    GLint pointLightCount = -1;
    GLint pointLightPositions = -1;
    GLint pointLightColours = -1;
};

// Compiles and links one program from its stage bodies (see
// BuildShaderSource); 0, with the driver's message in the log, on failure.
GLuint BuildProgram(GlslDialect dialect, std::string_view label, std::string_view vertexBody,
                    std::string_view fragmentBody, const std::vector<std::string>& defines = {});

// Compiles each shader kind's program on first use and keeps it until the
// context goes. A program that fails to compile is logged once with the
// driver's message and drawn as nothing.
class GlShaders {
public:
    explicit GlShaders(GlslDialect dialect = GlslDialect::Desktop330);
    ~GlShaders();
    GlShaders(const GlShaders&) = delete;
    GlShaders& operator=(const GlShaders&) = delete;

    // Null when the kind's program could not be built.
    const GlProgram* ProgramFor(ShaderKind kind);
    // Builds every program now rather than at its first draw, so the first
    // frames do not stall on the shader compiler. False if any failed.
    bool PrepareAll();

private:
    static constexpr size_t KindCount = static_cast<size_t>(ShaderKind::UnlitColor) + 1;
    GlslDialect dialect;
    std::array<GlProgram, KindCount> programs{};
    std::array<bool, KindCount> attempted{};
};

}  // namespace Engine::Gl
