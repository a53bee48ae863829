#include "meshing/MiniMap.h"

#include <cmath>

#include <glm/vec2.hpp>

#include "engine/ui/UiNode.h"
#include "framework/BrenMaths.h"
#include "world/Chunk.h"
#include "world/ChunkManager.h"

namespace Delvemark {

namespace {

Engine::Color32 ToColour32(const glm::vec4& colour) {
    const auto channel = [](float value) {
        return static_cast<uint8_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
    };
    return {channel(colour.r), channel(colour.g), channel(colour.b), channel(colour.a)};
}

// Screen pixels of the map on the HUD's reference resolution.
constexpr float MapSize = 160.0f;
constexpr float MapMargin = 12.0f;
// The height of the map's middle on the screen, from the bottom.
constexpr float MapHeight = 0.62f;

}  // namespace

ChunkManager* MiniMap::Manager() const {
    return chunkManager != nullptr ? chunkManager : ChunkManager::Instance;
}

void MiniMap::Start() {
    StartRoutine(UpdateMap());
}

void MiniMap::Update() {
    if (playerHeading) {
        rotation = playerHeading();
    }
    Turn();
}

Engine::Routine MiniMap::UpdateMap() {
    while (true) {
        co_await Engine::WaitForSeconds(updateTime);
        if (!playerEnabled || playerEnabled()) {
            Refresh();
        }
    }
}

void MiniMap::Resize(const ChunkManager& manager) {
    width = static_cast<int32_t>(zoomLevel * static_cast<float>(manager.chunkWidth));
    width = std::max(width, 0);
    halfWidth = width / 2;
    texture = std::make_shared<Engine::Texture>(width, width);
    turnedTexture = std::make_shared<Engine::Texture>(width, width);
    blockData.assign(static_cast<size_t>(width) * static_cast<size_t>(width), {});
    previousZoom = zoomLevel;
    turnedRevision = ~uint64_t{0};
}

glm::ivec2 MiniMap::PlayerColumn(const glm::vec3& position) {
    // Blocks are centred on whole coordinates, so the nearest whole number
    // names the column on either side of zero alike.
    const Index block(position);
    return {block.x, block.z};
}

void MiniMap::Refresh() {
    ChunkManager* manager = Manager();
    if (manager == nullptr || !playerPosition) {
        return;
    }
    // Switched off before resizing: the last picture stays as it was.
    if (zoomLevel <= 0.0f) {
        return;
    }
    if (zoomLevel != previousZoom) {
        Resize(*manager);
    }
    if (width <= 0) {
        return;
    }
    const int32_t chunkWidth = manager->chunkWidth;
    const glm::ivec2 column = PlayerColumn(playerPosition());
    const Index chunkIndex = manager->PositionToChunkIndex(Index(column.x, 0, column.y));
    Index local(column.x, 0, column.y);
    local.NegativeClamp(chunkWidth);
    if (groundLevel) {
        groundLevelChunkY = groundLevel();
    }
    const std::shared_ptr<Chunk> chunk =
        manager->GetChunk(Index(0, 0, 0), Index(chunkIndex.x, groundLevelChunkY, chunkIndex.z));
    if (!chunk) {
        return;  // the last picture stays
    }
    // Every row holds `width` pixels, odd widths included: the columns run
    // from -halfWidth to width - halfWidth - 1 around the player.
    size_t g = 0;
    for (int32_t i = -halfWidth; i < width - halfWidth; i++) {
        for (int32_t j = -halfWidth; j < width - halfWidth; j++) {
            blockData[g++] = ToColour32(chunk->GetTopBlockColor(local.x + j, local.z + i));
        }
    }
    texture->MutablePixels() = blockData;
    texture->MarkChanged();
    Turn();
}

void MiniMap::Turn() {
    if (!texture || width <= 0) {
        return;
    }
    if (turnedRevision == texture->revision && turnedFor == rotation) {
        return;
    }
    // Each shown pixel takes the picture's pixel that the turn about the
    // player's pixel brings there (nearest, so colours stay block colours).
    const double radians = static_cast<double>(rotation) * 3.14159265358979323846 / 180.0;
    const double c = std::cos(radians);
    const double s = std::sin(radians);
    const double centre = static_cast<double>(halfWidth) + 0.5;
    std::vector<Engine::Color32>& shown = turnedTexture->MutablePixels();
    for (int32_t y = 0; y < width; y++) {
        for (int32_t x = 0; x < width; x++) {
            const double dx = static_cast<double>(x) + 0.5 - centre;
            const double dy = static_cast<double>(y) + 0.5 - centre;
            // The inverse turn: where this pixel was before the picture turned.
            const double sx = c * dx + s * dy + centre;
            const double sy = -s * dx + c * dy + centre;
            const auto px = static_cast<int32_t>(std::floor(sx));
            const auto py = static_cast<int32_t>(std::floor(sy));
            Engine::Color32 colour{};
            if (px >= 0 && px < width && py >= 0 && py < width) {
                colour = texture->GetPixel(px, py);
            }
            shown[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] =
                colour;
        }
    }
    turnedTexture->MarkChanged();
    turnedRevision = texture->revision;
    turnedFor = rotation;
    ShowTexture();
}

void MiniMap::ShowTexture() {
    if (mapImage == nullptr && hudNode) {
        if (Engine::UiNode* hud = hudNode()) {
            Engine::UiNode& node = hud->AddChild("MiniMap");
            // At the right edge, a little above the middle: clear of the sky
            // and of the bars and the quick bar at the bottom.
            node.rect.SetAnchor(glm::vec2(1.0f, MapHeight));
            node.rect.pivot = glm::vec2(1.0f, 0.5f);
            node.rect.anchoredPosition = glm::vec2(-MapMargin, 0.0f);
            node.rect.sizeDelta = glm::vec2(MapSize);
            node.raycastTarget = false;
            mapImage = &node;
        }
    }
    if (mapImage == nullptr) {
        return;
    }
    if (!mapImage->image || !mapImage->image->sprite ||
        mapImage->image->sprite->texture != turnedTexture) {
        auto sprite = std::make_shared<Engine::Sprite>();
        sprite->name = "MiniMap";
        sprite->texture = turnedTexture;
        sprite->size = glm::ivec2(width, width);
        Engine::UiImage image;
        image.sprite = std::move(sprite);
        mapImage->image = image;
    }
}

}  // namespace Delvemark
