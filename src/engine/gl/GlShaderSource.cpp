/*
 * Holds the GLSL text of the chunk, unlit and UI programs, and completes a stage by putting a
 * prelude in front of its body. The chunk kinds share one pair of bodies, which the macros WATER,
 * CUTOUT and FADING turn into variants, so an edit there reaches several programs. The vertex
 * outputs and fragment inputs of a pair meet by name and type, so its two bodies must change
 * together.
 */
#include "engine/gl/GlShaderSource.h"

namespace Engine::Gl {

std::string BuildShaderSource(GlslDialect dialect, ShaderStage stage,
                              const std::vector<std::string>& defines, std::string_view body) {
    std::string source;
    if (dialect == GlslDialect::Desktop330) {
        // The version line has to lead the text, since GLSL allows only white space and comments
        // before it.
        source += "#version 330 core\n";
    } else {
        source += "#version 300 es\n";
        // ES has no default float precision in fragment shaders, and the
        // sampler types other than sampler2D need one in every stage.
        source += "precision highp float;\nprecision highp int;\n";
        source += "precision highp sampler2DArray;\n";
    }
    source +=
        stage == ShaderStage::Vertex ? "#define VERTEX_STAGE 1\n" : "#define FRAGMENT_STAGE 1\n";
    // These go before the body because an #ifdef sees only macros defined above it.
    for (const std::string& define : defines) {
        source += "#define " + define + " 1\n";
    }
    source += "#line 1\n";
    source += body;
    return source;
}

// The third component of the UV picks the layer of the block texture array, and the water offset
// moves only the first two, so sliding water stays on its layer. The view distance is the straight
// length to the camera, not depth, so fog does not shift when the camera turns.
std::string_view ChunkVertexBody() {
    // With unit normals the shade comes to 1.0 for a top, 0.55 for a bottom, 0.9 for a side facing
    // along z and 0.78 for one along x. Slanted faces fall between these.
    return R"glsl(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec3 aUv0;
layout(location = 3) in vec2 aUv1;
layout(location = 4) in vec4 aColor;

uniform mat4 uModel;
uniform mat4 uView;
uniform mat4 uProjection;
uniform vec2 uWaterOffset;

out vec3 vUv;
out vec4 vColor;
out float vLight;
out float vShade;
out float vViewDistance;
out vec3 vWorldPosition;
out vec3 vWorldNormal;

void main() {
    vec4 worldPosition = uModel * vec4(aPosition, 1.0);
    vWorldPosition = worldPosition.xyz;
    vec4 viewPosition = uView * worldPosition;
    gl_Position = uProjection * viewPosition;
    vUv = aUv0;
#ifdef WATER
    vUv.xy += uWaterOffset;
#endif
    vColor = aColor;
    vLight = aUv1.x;
    // A fixed shade per face direction keeps block edges readable where the
    // sky light alone is flat: tops brightest, bottoms darkest.
    vec3 n = normalize(mat3(uModel) * aNormal);
    vWorldNormal = n;
    float side = mix(0.78, 0.9, abs(n.z));
    vShade = n.y >= 0.0 ? mix(side, 1.0, n.y) : mix(side, 0.55, -n.y);
    vViewDistance = length(viewPosition.xyz);
}
)glsl";
}

// A point light at half its range has fade 0.5, which is squared, so a face turned straight to it
// gets 0.25 of the light's colour and one turned away 0.0875. The light count must not exceed 8,
// the size of both arrays. Fog from 10 to 20 is half mixed in at distance 15; a range whose end is
// not above its start turns fog off and avoids a division by zero.
std::string_view ChunkFragmentBody() {
    // The dither thresholds run from 1/32 to 31/32, so opacity 0 drops each pixel, 0.5 keeps 8 of
    // every 16 and 1 keeps them all. Outside FADING and WATER the opacity has no effect, as alpha
    // is then written as 1.
    return R"glsl(
uniform sampler2DArray uBlocks;
uniform float uTimeOfDay;
uniform vec4 uFogColor;
uniform vec2 uFogRange;
uniform float uOpacity;
uniform float uCutoff;
uniform int uPointLightCount;
uniform vec4 uPointLightPositions[8];
uniform vec4 uPointLightColours[8];

in vec3 vUv;
in vec4 vColor;
in float vLight;
in float vShade;
in float vViewDistance;
in vec3 vWorldPosition;
in vec3 vWorldNormal;

// Light of the block lights (torches, furnaces) on this fragment: each fades
// to nothing at its range and lights faces turned towards it.
vec3 PointLighting() {
    vec3 sum = vec3(0.0);
    for (int i = 0; i < uPointLightCount; i++) {
        vec3 toLight = uPointLightPositions[i].xyz - vWorldPosition;
        float range = max(uPointLightPositions[i].w, 0.001);
        float distance = length(toLight);
        float fade = clamp(1.0 - distance / range, 0.0, 1.0);
        float facing = distance > 0.001 ? max(dot(vWorldNormal, toLight / distance), 0.0) : 1.0;
        sum += uPointLightColours[i].rgb * fade * fade * (0.35 + 0.65 * facing);
    }
    return sum;
}

out vec4 fragColor;

#ifdef FADING
// An ordered dither: the chunk appears pixel by pixel while it keeps writing
// depth like any opaque geometry, so nothing needs sorting during the fade.
float DitherThreshold(vec2 pixel) {
    const float bayer[16] = float[16](0.0, 8.0, 2.0, 10.0, 12.0, 4.0, 14.0, 6.0,
                                      3.0, 11.0, 1.0, 9.0, 15.0, 7.0, 13.0, 5.0);
    int x = int(mod(pixel.x, 4.0));
    int y = int(mod(pixel.y, 4.0));
    return (bayer[y * 4 + x] + 0.5) / 16.0;
}
#endif

void main() {
    vec4 texel = texture(uBlocks, vUv);
#ifdef CUTOUT
    if (texel.a < uCutoff) {
        discard;
    }
#endif
#ifdef FADING
    if (uOpacity < DitherThreshold(gl_FragCoord.xy)) {
        discard;
    }
#endif
    // Sky light from the vertex, dimmed by the time of day; a small floor
    // keeps unlit caves from turning into flat black.
    float brightness = max(vLight * uTimeOfDay, 0.04);
    vec3 lit = min(vec3(brightness) * vShade + PointLighting(), vec3(1.2));
    vec3 colour = texel.rgb * vColor.rgb * lit;
    float fogAmount = 0.0;
    if (uFogRange.y > uFogRange.x) {
        fogAmount = clamp((vViewDistance - uFogRange.x) / (uFogRange.y - uFogRange.x), 0.0, 1.0);
    }
    colour = mix(colour, uFogColor.rgb, fogAmount);
    float alpha = 1.0;
#ifdef WATER
    alpha = texel.a * vColor.a * uOpacity;
#endif
    fragColor = vec4(colour, alpha);
}
)glsl";
}

// There is no view matrix, so uModel and uProjection alone must bring a vertex to clip space.
// Position and colour use the same locations, 0 and 4, as in the chunk layout.
std::string_view UnlitColorVertexBody() {
    return R"glsl(
layout(location = 0) in vec3 aPosition;
layout(location = 4) in vec4 aColor;

uniform mat4 uModel;
uniform mat4 uProjection;

out vec4 vColor;

void main() {
    gl_Position = uProjection * uModel * vec4(aPosition, 1.0);
    vColor = aColor;
}
)glsl";
}

std::string_view UnlitColorFragmentBody() {
    return R"glsl(
in vec4 vColor;
out vec4 fragColor;

void main() {
    fragColor = vColor;
}
)glsl";
}

// Each vertex gets depth 0, so overlap is settled by draw order alone. The locations must match
// the attribute constants of the UI pass.
std::string_view UiVertexBody() {
    return R"glsl(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in float aTextured;

uniform mat4 uProjection;

out vec2 vUv;
out vec4 vColor;
out float vTextured;

void main() {
    gl_Position = uProjection * vec4(aPosition, 0.0, 1.0);
    vUv = aUv;
    vColor = aColor;
    vTextured = aTextured;
}
)glsl";
}

// A flag of 0 turns the texel white, leaving the plain vertex colour; a flag of 1 tints the sprite
// with it.
std::string_view UiFragmentBody() {
    return R"glsl(
uniform sampler2D uSprites;

in vec2 vUv;
in vec4 vColor;
in float vTextured;

out vec4 fragColor;

void main() {
    // Plain rectangles and text share the batch of the sprites around them:
    // they ignore the texture instead of needing one of their own. Sampled
    // outside any branch, as texture lookups need.
    vec4 texel = mix(vec4(1.0), texture(uSprites, vUv), vTextured);
    fragColor = vColor * texel;
}
)glsl";
}

}  // namespace Engine::Gl
