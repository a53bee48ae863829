#pragma once

// A flat world for the player's tests: the tiny world of HeadlessWorld.h
// (4 x 8 x 4 chunks, view distance 3, sea level 12) with every column
// filled the same way, bedrock at 0, stone up to 10, dirt to 12 and grass
// at 13, so the player stands with its feet at 13.5 wherever it goes.

#include <memory>

#include "app/HeadlessWorld.h"
#include "world/Chunk.h"
#include "world/ChunkServices.h"

namespace TestWorld {

class FlatTerrain final : public Delvemark::TerrainGeneration {
public:
    static constexpr int32_t GrassHeight = 13;

    void GenerateTerrain(Delvemark::Chunk& chunk) override {
        using Delvemark::BlockType;
        for (int32_t y = 0; y < chunk.Height(); y++) {
            const int32_t height = chunk.indexY + y;
            const BlockType type = height == 0             ? BlockType::Bedrock
                                   : height <= 10          ? BlockType::Stone
                                   : height < GrassHeight  ? BlockType::Dirt
                                   : height == GrassHeight ? BlockType::Grass
                                                           : BlockType::Air;
            for (int32_t z = 0; z < chunk.Width(); z++) {
                for (int32_t x = 0; x < chunk.Width(); x++) {
                    chunk.SetBlockRaw(x, y, z, type, true);
                }
            }
        }
    }
    void CalculateBiomes(Delvemark::Chunk&) override {}
    int32_t SeaLevel() const override { return 12; }
    int32_t MaxTerrainHeight() const override { return 6; }
};

inline Delvemark::App::GameWorldOptions FlatWorld(const std::filesystem::path& dataFolder,
                                                  int32_t viewDistance = 3) {
    Delvemark::App::GameWorldOptions options = TinyWorld(dataFolder, viewDistance);
    options.session.terrain = std::make_shared<FlatTerrain>();
    return options;
}

}  // namespace TestWorld
