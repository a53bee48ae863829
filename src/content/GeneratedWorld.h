#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "generation/FeatureGenerator.h"
#include "generation/GenerationContext.h"
#include "world/BlockDatabase.h"
#include "world/ChunkManager.h"

namespace Delvemark::Content {

// A headless world that generates chunks with the game's own content and
// generation (biomes, terrain, carvers, ores, trees, structures), for tests,
// benchmarks, the map command and the tools. Chunks are generated when asked,
// in the order asked, through the chunk manager's generation work item.
class GeneratedWorld {
public:
    struct Settings {
        int32_t seed = 0;
        int32_t chunkWidth = 16;
        int32_t chunkHeight = 32;
        int32_t regionSize = 24;
        Generators::HerdRequests* herds = nullptr;
    };

    explicit GeneratedWorld(const Settings& settings);
    ~GeneratedWorld();
    GeneratedWorld(const GeneratedWorld&) = delete;
    GeneratedWorld& operator=(const GeneratedWorld&) = delete;

    // False, with the reason, when the world cannot generate.
    bool IsReady() const { return ready; }
    const std::string& Error() const { return error; }

    // The chunk at a chunk position (x, z across regions), generated now unless
    // it already exists.
    std::shared_ptr<Chunk> Generate(int32_t chunkX, int32_t chunkY, int32_t chunkZ);
    // The chunk if it exists.
    std::shared_ptr<Chunk> Find(int32_t chunkX, int32_t chunkY, int32_t chunkZ) const;

    BlockDatabase database;
    std::unique_ptr<Generators::GenerationContext> context;
    std::unique_ptr<Generators::FeatureGenerator> generator;
    std::unique_ptr<ChunkManager> manager;

private:
    bool ready = false;
    std::string error;
};

}  // namespace Delvemark::Content
