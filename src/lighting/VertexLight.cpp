// Per-vertex brightness: the mean light of the eight blocks around a vertex.
#include <cmath>

#include "framework/BrenMaths.h"
#include "lighting/LightingManager.h"
#include "lighting/NeighbourChunks.h"
#include "world/Chunk.h"

namespace Delvemark {
namespace {

// One block's share of a vertex: a missing chunk counts as full light (the
// edge of the loaded world must not look like a wall of darkness), a level
// of 0 (solid, or not reached) does not count.
inline void AddLightToVertex(const NeighbourChunks& neighbours, int32_t x, int32_t y, int32_t z,
                             float& total, int32_t& count) {
    int32_t light = 0;
    if (!neighbours.TryGetLight(x, y, z, light)) {
        light = LightLevels::MaxLight;
    }
    if (light == 0) {
        return;
    }
    total += static_cast<float>(light);
    count++;
}

}  // namespace

glm::vec2 LightingManager::CalculateIntensity(const glm::vec3& position,
                                              const NeighbourChunks& neighbours) {
    const int32_t a = BrennixFramework::BrenMaths::ToInt(std::ceil(position.x));
    const int32_t b = BrennixFramework::BrenMaths::ToInt(std::ceil(position.y));
    const int32_t c = BrennixFramework::BrenMaths::ToInt(std::ceil(position.z));
    float total = 0.0f;
    int32_t count = 0;
    const Chunk& centre = neighbours.Centre();
    const bool inside = a >= 1 && a < centre.Width() && b >= 1 && b < centre.Height() && c >= 1 &&
                        c < centre.Width();
    if (inside) {
        // All eight cells in this chunk: straight reads.
        const int32_t raw = centre.ConvertBlockIndex(a, b, c);
        const int32_t dx = 1;
        const int32_t dy = centre.SquaredWidth();
        const int32_t dz = centre.Width();
        for (int32_t offset : {0, dx, dy, dz, dx + dy, dx + dz, dy + dz, dx + dy + dz}) {
            const int32_t light = centre.GetLightValue(raw - offset);
            if (light != 0) {
                total += static_cast<float>(light);
                count++;
            }
        }
    } else {
        AddLightToVertex(neighbours, a, b, c, total, count);
        AddLightToVertex(neighbours, a - 1, b, c, total, count);
        AddLightToVertex(neighbours, a, b - 1, c, total, count);
        AddLightToVertex(neighbours, a, b, c - 1, total, count);
        AddLightToVertex(neighbours, a - 1, b - 1, c, total, count);
        AddLightToVertex(neighbours, a - 1, b, c - 1, total, count);
        AddLightToVertex(neighbours, a, b - 1, c - 1, total, count);
        AddLightToVertex(neighbours, a - 1, b - 1, c - 1, total, count);
    }
    const float light = count > 0 ? total / static_cast<float>(count) : 0.0f;
    const float brightness = LightLevels::LightValueToIntensity(light);
    return {brightness, brightness};
}

void LightingManager::PopulateLightList(const std::vector<glm::vec3>& vertices,
                                        std::vector<glm::vec2>& lightData,
                                        const NeighbourChunks& neighbours) {
    for (const glm::vec3& vertex : vertices) {
        lightData.push_back(CalculateIntensity(vertex, neighbours));
    }
}

void LightingManager::PopulateLightList(const std::vector<glm::vec3>& vertices,
                                        std::vector<glm::vec2>& lightData, Chunk& chunk) {
    NeighbourChunks neighbours;
    neighbours.Fill(chunk);
    PopulateLightList(vertices, lightData, neighbours);
}

}  // namespace Delvemark
