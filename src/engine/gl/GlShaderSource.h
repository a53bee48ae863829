#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace Engine::Gl {

// Our shaders are written once in the common subset of GLSL 3.30 core and
// GLSL ES 3.00; only the first lines differ, so each stage's body has no
// version line and gets one of these preludes.
enum class GlslDialect { Desktop330, Es300 };

enum class ShaderStage { Vertex, Fragment };

// The complete text of one stage: the dialect's version and precision lines,
// one "#define NAME 1" per entry of defines, then the body.
std::string BuildShaderSource(GlslDialect dialect, ShaderStage stage,
                              const std::vector<std::string>& defines, std::string_view body);

// The bodies of the programs the back end draws with.
std::string_view ChunkVertexBody();
std::string_view ChunkFragmentBody();
std::string_view UnlitColorVertexBody();
std::string_view UnlitColorFragmentBody();
std::string_view UiVertexBody();
std::string_view UiFragmentBody();

}  // namespace Engine::Gl
