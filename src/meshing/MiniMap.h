#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/Routine.h"
#include "engine/SingletonComponent.h"
#include "engine/Texture.h"

namespace Engine {
class UiNode;
}

namespace Delvemark {

class ChunkManager;

// A small top-down picture of the ground around the player on the HUD: one
// pixel per block column in the map colour of its top block, +x to the right
// and +z upwards, the player's column at pixel (halfWidth, halfWidth).
// The picture is refreshed every updateTime seconds; every frame it is turned
// with the player's heading, so that the way the player faces points up.
//
// Main thread only.
class MiniMap : public Engine::SingletonComponent<MiniMap> {
public:
    // Shows the map; made at the right edge of the node `hudNode` gives
    // once it gives one, when not set.
    Engine::UiNode* mapImage = nullptr;
    std::function<Engine::UiNode*()> hudNode;
    // Map width in chunks; 0 or less stops drawing and keeps the last picture.
    float zoomLevel = 2.0f;
    float previousZoom = 0.0f;
    int32_t width = 0;
    int32_t halfWidth = 0;
    // width * width pixels, row by row from the bottom, left to right.
    std::vector<Engine::Color32> blockData;
    // The refreshed picture, and the one shown: the same turned by the heading.
    std::shared_ptr<Engine::Texture> texture;
    std::shared_ptr<Engine::Texture> turnedTexture;
    float updateTime = 2.0f;
    // The turn about the view axis, in degrees: the player's heading.
    float rotation = 0.0f;

    // The world (none: the open world's manager) and the player.
    ChunkManager* chunkManager = nullptr;
    // The chunk row holding sea level, once the world knows it.
    int32_t groundLevelChunkY = 0;
    std::function<int32_t()> groundLevel;
    std::function<glm::vec3()> playerPosition;
    std::function<float()> playerHeading;  // degrees about y
    std::function<bool()> playerEnabled;

    void Start() override;
    void Update() override;

    // One refresh: size, then the columns around the player.
    void Refresh();
    // The turned picture for `rotation`.
    void Turn();
    // The player's block column (rounded to the nearest whole block).
    static glm::ivec2 PlayerColumn(const glm::vec3& position);

private:
    Engine::Routine UpdateMap();
    ChunkManager* Manager() const;
    void Resize(const ChunkManager& manager);
    void ShowTexture();
    float turnedFor = 0.0f;
    uint64_t turnedRevision = ~uint64_t{0};
};

}  // namespace Delvemark
