// Per-vertex brightness: the mean light of the eight blocks around a vertex.
#include <cmath>

#include "framework/BrenMaths.h"
#include "lighting/LightBox.h"
#include "lighting/LightingManager.h"
#include "lighting/NeighbourChunks.h"
#include "world/Chunk.h"

namespace Delvemark {
namespace {

// Rounds up to a whole number; the common, in-range case without a call.
inline int32_t CeilToInt(float value) {
    if (value > -1e9f && value < 1e9f) {
        const auto whole = static_cast<int32_t>(value);
        return static_cast<float>(whole) < value ? whole + 1 : whole;
    }
    return BrennixFramework::BrenMaths::ToInt(std::ceil(value));
}

inline glm::vec2 Brightness(int32_t total, int32_t count) {
    const float light = count > 0 ? static_cast<float>(total) / static_cast<float>(count) : 0.0f;
    const float brightness = LightLevels::LightValueToIntensity(light);
    return {brightness, brightness};
}

// One block's share of a vertex: a missing chunk counts as full light (the
// edge of the loaded world must not look like a wall of darkness), a level
// of 0 (solid, or not reached) does not count.
template <typename Sampler>
inline void AddLightToVertex(const Sampler& sampler, int32_t x, int32_t y, int32_t z,
                             int32_t& total, int32_t& count) {
    int32_t light = 0;
    if (!sampler.TryGetLight(x, y, z, light)) {
        light = LightLevels::MaxLight;
    }
    if (light == 0) {
        return;
    }
    total += light;
    count++;
}

template <typename Sampler>
glm::vec2 Intensity(const glm::vec3& position, const Sampler& sampler) {
    const int32_t a = CeilToInt(position.x);
    const int32_t b = CeilToInt(position.y);
    const int32_t c = CeilToInt(position.z);
    int32_t total = 0;
    int32_t count = 0;
    AddLightToVertex(sampler, a, b, c, total, count);
    AddLightToVertex(sampler, a - 1, b, c, total, count);
    AddLightToVertex(sampler, a, b - 1, c, total, count);
    AddLightToVertex(sampler, a, b, c - 1, total, count);
    AddLightToVertex(sampler, a - 1, b - 1, c, total, count);
    AddLightToVertex(sampler, a - 1, b, c - 1, total, count);
    AddLightToVertex(sampler, a, b - 1, c - 1, total, count);
    AddLightToVertex(sampler, a - 1, b - 1, c - 1, total, count);
    const float light = count > 0 ? static_cast<float>(total) / static_cast<float>(count) : 0.0f;
    const float brightness = LightLevels::LightValueToIntensity(light);
    return {brightness, brightness};
}

// Rounds up a value already known to fit an int, without branches.
inline int32_t CeilInRange(float value) {
    const auto whole = static_cast<int32_t>(value);
    return whole + (static_cast<float>(whole) < value ? 1 : 0);
}

// The same mean read straight out of the box when the vertex's eight cells
// lie inside it, as every cube face vertex of the section does; each corner
// is averaged once per pass.
glm::vec2 CornerIntensity(int32_t index, const LightBox& box) {
    float brightness = 0.0f;
    if (box.CachedCorner(index, brightness)) {
        return {brightness, brightness};
    }
    int32_t cells[8];
    box.CornerCells(index, cells);
    int32_t total = 0;
    int32_t count = 0;
    for (int32_t light : cells) {
        if (light < 0) {
            light = LightLevels::MaxLight;
        }
        if (light != 0) {
            total += light;
            count++;
        }
    }
    const glm::vec2 result = Brightness(total, count);
    box.StoreCorner(index, result.x);
    return result;
}

glm::vec2 Intensity(const glm::vec3& position, const LightBox& box) {
    // Chunk-local positions are small; anything else (or NaN) takes the slow path.
    constexpr float Near = 1e6f;
    const bool small = std::fabs(position.x) < Near && std::fabs(position.y) < Near &&
                       std::fabs(position.z) < Near;
    const int32_t index = small ? box.CornerIndex(CeilInRange(position.x), CeilInRange(position.y),
                                                  CeilInRange(position.z))
                                : -1;
    if (index < 0) {
        return Intensity<LightBox>(position, box);
    }
    return CornerIntensity(index, box);
}

}  // namespace

glm::vec2 LightingManager::CalculateIntensity(const glm::vec3& position,
                                              const NeighbourChunks& neighbours) {
    return Intensity(position, neighbours);
}

void LightingManager::PopulateLightList(const std::vector<glm::vec3>& vertices,
                                        std::vector<glm::vec2>& lightData,
                                        const NeighbourChunks& neighbours) {
    for (const glm::vec3& vertex : vertices) {
        lightData.push_back(Intensity(vertex, neighbours));
    }
}

void LightingManager::PopulateLightList(const std::vector<glm::vec3>& vertices,
                                        std::vector<glm::vec2>& lightData, const LightBox& box) {
    lightData.reserve(lightData.size() + vertices.size());
    for (const glm::vec3& vertex : vertices) {
        lightData.push_back(Intensity(vertex, box));
    }
}

void LightingManager::PopulateLightList(const std::vector<glm::vec3>& vertices,
                                        const std::vector<int32_t>& vertexCorners,
                                        std::vector<glm::vec2>& lightData, const LightBox& box) {
    lightData.reserve(lightData.size() + vertices.size());
    for (size_t i = 0; i < vertices.size(); i++) {
        const int32_t corner = i < vertexCorners.size() ? vertexCorners[i] : -1;
        lightData.push_back(corner >= 0 ? CornerIntensity(corner, box)
                                        : Intensity(vertices[i], box));
    }
}

void LightingManager::PopulateLightList(const std::vector<glm::vec3>& vertices,
                                        std::vector<glm::vec2>& lightData, Chunk& chunk) {
    NeighbourChunks neighbours;
    neighbours.Fill(chunk);
    PopulateLightList(vertices, lightData, neighbours);
}

}  // namespace Delvemark
