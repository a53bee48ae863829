// The player's hands on a small world: 3 x 3 chunks of 16 x 32 x 16 with
// flat ground (stone, dirt, grass on top at row 12), lit and meshed by the
// game's own mesher with the game's block catalogue. An edit digs a grass
// block through the block catalogue's destroy rule and puts it back through
// the place rule, each with the instant rebuilds of its chunk and of the
// neighbours it touches: in the middle of a chunk, at an edge and at a corner.
// The camera's ray goes out from the eyes of a player standing on the ground.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "../tests/support/TinyWorld.h"
#include "content/BlockCatalogue.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/physics/PhysicsScene.h"
#include "gameplay/BlockEventTable.h"
#include "gameplay/CameraEventsSender.h"
#include "meshing/ChunkColliderSource.h"
#include "meshing/ChunkMeshCreator.h"
#include "meshing/ChunkSections.h"
#include "world/BlockInfo.h"

namespace {

using Delvemark::BlockInfo;
using Delvemark::BlockType;
using Delvemark::Chunk;
using Delvemark::Index;

constexpr int32_t Width = 16;
constexpr int32_t Height = 32;
constexpr int32_t GroundRow = 12;

BlockType FlatGround(int32_t, int32_t y, int32_t) {
    if (y < GroundRow - 1) {
        return BlockType::Stone;
    }
    if (y == GroundRow - 1) {
        return BlockType::Dirt;
    }
    return y == GroundRow ? BlockType::Grass : BlockType::Air;
}

struct HandsWorld {
    DelvemarkTests::TinyWorld world{Width, Height, 2, 4};
    std::vector<std::shared_ptr<Chunk>> chunks;
    std::shared_ptr<Chunk> centre;
    Delvemark::BlockEventTable behaviours;
    Engine::PhysicsScene scene;
    Delvemark::ChunkColliderSource source{*world.manager};

    HandsWorld() {
        Engine::Log::SetConsoleEnabled(false);
        Delvemark::FillBlockDatabase(world.database);
        Delvemark::BlockDatabase::Instance = &world.database;
        world.manager->services.behaviours = &behaviours;
        for (int32_t cz = 0; cz < 3; cz++) {
            for (int32_t cx = 0; cx < 3; cx++) {
                std::shared_ptr<Chunk> chunk =
                    world.MakeChunk(Index(cx + 4, 0, cz + 4), FlatGround);
                chunks.push_back(chunk);
                if (cx == 1 && cz == 1) {
                    centre = chunk;
                }
            }
        }
        for (const std::shared_ptr<Chunk>& chunk : chunks) {
            world.lighting.CalculateLight(*chunk, false);
        }
        for (const std::shared_ptr<Chunk>& chunk : chunks) {
            auto* sections = dynamic_cast<Delvemark::ChunkSections*>(chunk->sceneSide.get());
            for (int32_t i = 0; i < 2; ++i) {
                Delvemark::ChunkMeshCreator creator(i, nullptr, *world.manager, world.Services());
                creator.chunk = chunk.get();
                creator.CalculateMesh();
                Delvemark::ChunkSections::Section& section = sections->sections[i];
                creator.BuildMesh(section.render, section.solidCollider, section.triggerCollider);
            }
        }
        scene.AddSource(source);
    }
};

HandsWorld& World() {
    static HandsWorld world;
    return world;
}

// Arg 0: the middle of the centre chunk; 1: its -x edge; 2: its -x -z corner.
void BM_DigAndPlaceWithInstantRebuilds(benchmark::State& state) {
    HandsWorld& world = World();
    const int32_t x = state.range(0) == 0 ? 8 : 0;
    const int32_t z = state.range(0) == 2 ? 0 : 8;
    bool dug = false;
    for (auto _ : state) {
        BlockInfo cell(Index(x, GroundRow, z), world.centre, false);
        if (dug) {
            cell.GetBlock().PlaceBlock(cell, BlockType::Grass);
        } else {
            cell.GetBlock().DestroyBlock(cell);
        }
        dug = !dug;
    }
    state.SetLabel(state.range(0) == 0 ? "interior" : state.range(0) == 1 ? "edge" : "corner");
}
BENCHMARK(BM_DigAndPlaceWithInstantRebuilds)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// The look of a frame: the camera's ray of 4 blocks and the block it names,
// at 64 headings looking 30 to 80 degrees down.
void BM_CameraRayCast(benchmark::State& state) {
    HandsWorld& world = World();
    Engine::Runtime runtime;
    Delvemark::CameraEventsSender& camera =
        Engine::GameObject::Create("Camera").AddComponent<Delvemark::CameraEventsSender>();
    camera.eventData = &world.behaviours;
    const glm::vec3 eyes(world.centre->indexX + 8.0f, GroundRow + 2.1f,
                         world.centre->indexZ + 8.0f);
    std::vector<glm::vec3> directions;
    for (int i = 0; i < 64; ++i) {
        const float yaw = static_cast<float>(i) * 0.61f;
        const float pitch = 0.52f + 0.87f * static_cast<float>(i % 8) / 8.0f;
        directions.emplace_back(std::cos(yaw) * std::cos(pitch), -std::sin(pitch),
                                std::sin(yaw) * std::cos(pitch));
    }
    size_t next = 0;
    int64_t found = 0;
    int64_t rays = 0;
    for (auto _ : state) {
        const std::optional<BlockInfo> block =
            camera.RayCastBlocks(eyes, directions[next], camera.interactionRange, false);
        found += block ? 1 : 0;
        benchmark::DoNotOptimize(block);
        next = (next + 1) % directions.size();
        rays++;
    }
    state.counters["found"] = static_cast<double>(found) / static_cast<double>(rays);
}
BENCHMARK(BM_CameraRayCast)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
