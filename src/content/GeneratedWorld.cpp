/*
 * Sets up block content, terrain generation and a chunk manager, then makes single chunks on
 * request. The constructor wires the parts in order of need: block database, generation context,
 * the feature generator that runs as a terrain pass, and last the manager, which is handed the
 * context's terrain and random source. Generate and Find go through the manager, so call them only
 * when IsReady returns true.
 */
#include "content/GeneratedWorld.h"

#include "content/BiomeLayerStack.h"
#include "content/BlockCatalogue.h"
#include "content/Decoration.h"
#include "engine/Log.h"
#include "engine/Resources.h"

namespace Delvemark::Content {

GeneratedWorld::GeneratedWorld(const Settings& settings) {
    FillBlockDatabase(database);
    database.Start();
    context = std::make_unique<Generators::GenerationContext>(
        WorldSeed(settings.seed), WorldSettings{}, settings.chunkWidth, settings.chunkHeight);
    ConfigureWorldGeneration(context->biomeManager);
    // On failure the constructor returns early: ready stays false, and generator and manager stay
    // null.
    if (!context->Initialise()) {
        error = "the biome layer stack or the terrain settings cannot make a world";
        return;
    }
    generator = std::make_unique<Generators::FeatureGenerator>(*context, settings.herds);
    ConfigureDecoration(*generator);
    context->terrain.AddPass(*generator);
    context->terrain.SetNaturalSource(generator.get());
    generator->structures.Initialise(
        [](const std::string& path) { return Engine::Resources::Load(path + ".bytes"); });
    // As around a player at the default view distance.
    generator->FitCachesTo(10);

    ChunkManagerSettings grid;
    grid.chunkWidth = settings.chunkWidth;
    grid.chunkHeight = settings.chunkHeight;
    grid.regionSize = settings.regionSize;
    ChunkServices services;
    services.terrain = &context->terrain;
    services.threadedRandom = &context->threadedRandom;
    manager = std::make_unique<ChunkManager>(grid, services);
    manager->Start();
    ready = true;
}

GeneratedWorld::~GeneratedWorld() {
    // The manager goes first, while the terrain and random source it was given still exist.
    manager.reset();
    // Another world's database may be the instance by now, so the pointer is cleared only if it is
    // this one.
    if (BlockDatabase::Instance == &database) {
        BlockDatabase::Instance = nullptr;
    }
}

std::shared_ptr<Chunk> GeneratedWorld::Find(int32_t chunkX, int32_t chunkY, int32_t chunkZ) const {
    return manager->GetChunk(Index(0, 0, 0), Index(chunkX, chunkY, chunkZ));
}

std::shared_ptr<Chunk> GeneratedWorld::Generate(int32_t chunkX, int32_t chunkY, int32_t chunkZ) {
    if (std::shared_ptr<Chunk> existing = Find(chunkX, chunkY, chunkZ)) {
        return existing;
    }
    Index chunkIndex(chunkX, chunkY, chunkZ);
    const Index region = manager->ChunkIndexToRegion(Index(0, 0, 0), chunkIndex);
    std::shared_ptr<Chunk> chunk = manager->SpawnChunk(region, chunkIndex, 0);
    manager->GenerateChunkTerrain(*chunk, 0);
    // Nothing here serves the queues: keep them from growing.
    manager->queues.emptyChunks.Clear();
    manager->queues.chunksToLight.Clear();
    return chunk;
}

}  // namespace Delvemark::Content
