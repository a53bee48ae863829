// Physics against real chunk colliders: the blocks of 3 x 4 x 3 chunks of
// 16 x 32 x 16 generated from seed 42 (land, standing on its middle), meshed by
// the chunk mesher with the game's block catalogue, and read in place through
// the chunk collider source. A character controller walks the surface as the
// motor moves it at 50 steps a second; rays of 8 blocks go out from the eyes.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "../tests/support/TinyWorld.h"
#include "content/BlockCatalogue.h"
#include "content/GeneratedWorld.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/PhysicsScene.h"
#include "gameplay/CharacterMotor.h"
#include "meshing/ChunkColliderSource.h"
#include "meshing/ChunkMeshCreator.h"
#include "meshing/ChunkSections.h"

namespace {

using Delvemark::Block;
using Delvemark::BlockType;
using Delvemark::Chunk;
using Delvemark::Index;

constexpr int32_t Width = 16;
constexpr int32_t Height = 32;
constexpr int32_t Rows = 4;
constexpr int32_t Across = 3;
// Land of seed 42 (around chunk 16, 22) is copied to chunks 4 ... 6 across,
// all in region 0 of the little world.
constexpr int32_t GeneratedX = 15;
constexpr int32_t GeneratedZ = 21;
constexpr int32_t FirstChunk = 4;

struct ChunkPhysicsWorld {
    DelvemarkTests::TinyWorld world{Width, Height, 2, 4};
    std::vector<std::shared_ptr<Chunk>> chunks;
    Engine::PhysicsScene scene;
    Delvemark::ChunkColliderSource source{*world.manager};
    glm::vec3 standing{0.0f};  // feet on dry ground near the middle
    bool ready = false;

    ChunkPhysicsWorld() {
        Engine::Log::SetConsoleEnabled(false);
        std::vector<BlockType> cells(static_cast<size_t>(Across * Across * Rows) * Width * Width *
                                     Height);
        const auto slot = [](int32_t x, int32_t y, int32_t z) {
            return static_cast<size_t>(x + Across * Width * (z + Across * Width * y));
        };
        {
            Delvemark::Content::GeneratedWorld::Settings settings;
            settings.seed = 42;
            Delvemark::Content::GeneratedWorld generated(settings);
            if (!generated.IsReady()) {
                return;
            }
            for (int32_t cy = 0; cy < Rows; ++cy) {
                for (int32_t cz = 0; cz < Across; ++cz) {
                    for (int32_t cx = 0; cx < Across; ++cx) {
                        std::shared_ptr<Chunk> chunk =
                            generated.Generate(GeneratedX + cx, cy, GeneratedZ + cz);
                        for (int32_t y = 0; y < Height; ++y) {
                            for (int32_t z = 0; z < Width; ++z) {
                                for (int32_t x = 0; x < Width; ++x) {
                                    cells[slot(cx * Width + x, cy * Height + y, cz * Width + z)] =
                                        chunk->GetBlockTypeSimple(x, y, z);
                                }
                            }
                        }
                    }
                }
            }
        }
        const std::vector<Block> catalogue = Delvemark::BuildBlockCatalogue();
        // The dry column nearest the middle: its top block is solid.
        const int32_t middle = Across * Width / 2;
        for (int32_t ring = 0; ring < middle && !ready; ++ring) {
            for (int32_t dz = -ring; dz <= ring && !ready; ++dz) {
                for (int32_t dx = -ring; dx <= ring && !ready; ++dx) {
                    const int32_t x = middle + dx;
                    const int32_t z = middle + dz;
                    for (int32_t y = Rows * Height - 1; y >= 0; --y) {
                        const BlockType type = cells[slot(x, y, z)];
                        if (type == BlockType::Air || type == BlockType::Uncalculated) {
                            continue;
                        }
                        const Block& block = catalogue[static_cast<size_t>(type)];
                        if (block.colliderType == Delvemark::ColliderType::Cube &&
                            !block.colliderIsTrigger) {
                            standing =
                                glm::vec3(FirstChunk * Width + x, y + 0.5f, FirstChunk * Width + z);
                            ready = true;
                            // A wall three blocks high two blocks east of it.
                            for (int32_t wy = y + 1; wy <= y + 3; ++wy) {
                                for (int32_t wz = z - 1; wz <= z + 1; ++wz) {
                                    cells[slot(x + 2, wy, wz)] = BlockType::Stone;
                                }
                            }
                        }
                        break;
                    }
                }
            }
        }
        Delvemark::FillBlockDatabase(world.database);
        Delvemark::BlockDatabase::Instance = &world.database;
        for (int32_t cy = 0; cy < Rows; ++cy) {
            for (int32_t cz = 0; cz < Across; ++cz) {
                for (int32_t cx = 0; cx < Across; ++cx) {
                    chunks.push_back(world.MakeChunk(
                        Index(FirstChunk + cx, cy, FirstChunk + cz),
                        [&cells, &slot, cx, cy, cz](int32_t x, int32_t y, int32_t z) {
                            return cells[slot(cx * Width + x, cy * Height + y, cz * Width + z)];
                        }));
                }
            }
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

ChunkPhysicsWorld& World() {
    static ChunkPhysicsWorld world;
    return world;
}

struct Walker {
    Engine::Runtime runtime;
    Engine::CharacterController* controller = nullptr;

    explicit Walker(const glm::vec3& feet) {
        Engine::GameObject& body = Engine::GameObject::Create("Player");
        body.transform().SetPosition(feet + glm::vec3(0.0f, 0.9f, 0.0f));
        controller = &body.AddComponent<Engine::CharacterController>();
        controller->radius = 0.3f;
        controller->height = 1.8f;
        controller->stepOffset = 0.3f;
        controller->skinWidth = 0.05f;
        controller->Move({0.0f, -2.0f, 0.0f});
    }
};

// One controller move as the motor makes it on the ground at 3 blocks a
// second: 0.06 along, pushed down by the step offset. The walker turns every
// 100 moves and goes back to its start every 1000, so it covers hills, walls
// of terrain and steps.
void BM_ControllerMoveOnChunks(benchmark::State& state) {
    ChunkPhysicsWorld& world = World();
    if (!world.ready) {
        state.SkipWithError("no dry ground near the middle of the generated chunks");
        return;
    }
    Walker walker(world.standing);
    const glm::vec3 start = walker.controller->transform().position();
    int64_t moves = 0;
    float heading = 0.0f;
    int64_t grounded = 0;
    for (auto _ : state) {
        if (moves % 1000 == 0) {
            walker.controller->transform().SetPosition(start);
        }
        if (moves % 100 == 0) {
            heading += 1.7f;
        }
        const glm::vec3 step(0.06f * std::cos(heading), -0.3f, 0.06f * std::sin(heading));
        benchmark::DoNotOptimize(walker.controller->Move(step));
        grounded += walker.controller->isGrounded() ? 1 : 0;
        moves++;
    }
    state.counters["grounded"] = static_cast<double>(grounded) / static_cast<double>(moves);
}
BENCHMARK(BM_ControllerMoveOnChunks)->Unit(benchmark::kMicrosecond);

// The same walker pressed against a wall three blocks high: every move is
// blocked sideways and tries to step over it.
void BM_ControllerMoveIntoAWall(benchmark::State& state) {
    ChunkPhysicsWorld& world = World();
    if (!world.ready) {
        state.SkipWithError("no dry ground near the middle of the generated chunks");
        return;
    }
    Walker walker(world.standing);
    // Up against the wall two blocks east.
    const glm::vec3 heading(1.0f, 0.0f, 0.0f);
    for (int i = 0; i < 100; ++i) {
        walker.controller->Move(heading * 0.06f + glm::vec3(0.0f, -0.3f, 0.0f));
    }
    int64_t blocked = 0;
    int64_t moves = 0;
    for (auto _ : state) {
        const glm::vec3 before = walker.controller->transform().position();
        walker.controller->Move(heading * 0.06f + glm::vec3(0.0f, -0.3f, 0.0f));
        blocked +=
            Engine::HasFlag(walker.controller->collisionFlags(), Engine::CollisionFlags::Sides) ? 1
                                                                                                : 0;
        walker.controller->transform().SetPosition(before);
        moves++;
    }
    state.counters["blocked"] = static_cast<double>(blocked) / static_cast<double>(moves);
}
BENCHMARK(BM_ControllerMoveIntoAWall)->Unit(benchmark::kMicrosecond);

// One motor update (input, gravity, the controller move, ground tracking)
// walking forward on the surface.
void BM_MotorUpdateOnChunks(benchmark::State& state) {
    ChunkPhysicsWorld& world = World();
    if (!world.ready) {
        state.SkipWithError("no dry ground near the middle of the generated chunks");
        return;
    }
    Walker walker(world.standing);
    Moving::CharacterMotor& motor =
        walker.controller->gameObject().AddComponent<Moving::CharacterMotor>();
    motor.controller = walker.controller;  // no frame runs to start it
    motor.swimming.enabled = false;
    const glm::vec3 start = walker.controller->transform().position();
    int64_t updates = 0;
    float now = 0.0f;
    for (auto _ : state) {
        if (updates % 500 == 0) {
            walker.controller->transform().SetPosition(start);
            motor.Halt();
            walker.controller->transform().Rotate({0.0f, 67.0f, 0.0f});
        }
        motor.inputMoveDirection = walker.controller->transform().forward();
        now += 0.02f;
        motor.UpdateMotor(0.02f, now);
        updates++;
    }
}
BENCHMARK(BM_MotorUpdateOnChunks)->Unit(benchmark::kMicrosecond);

// Rays of 8 blocks from the eyes: Arg 0 looking down at the ground around
// (they hit), Arg 1 level over the land (most go the whole way).
void BM_RaycastEightBlocks(benchmark::State& state) {
    ChunkPhysicsWorld& world = World();
    if (!world.ready) {
        state.SkipWithError("no dry ground near the middle of the generated chunks");
        return;
    }
    const glm::vec3 eyes = world.standing + glm::vec3(0.0f, 1.6f, 0.0f);
    std::vector<glm::vec3> directions;
    for (int i = 0; i < 64; ++i) {
        const float yaw = static_cast<float>(i) * 0.61f;
        const float pitch = state.range(0) == 0 ? 0.35f + 0.6f * static_cast<float>(i % 8) / 8.0f
                                                : 0.02f * static_cast<float>(i % 4);
        directions.emplace_back(std::cos(yaw) * std::cos(pitch), -std::sin(pitch),
                                std::sin(yaw) * std::cos(pitch));
    }
    const Engine::LayerMask layers = Engine::LayerMask::GetMask({"World", "Triggers", "MOBs"});
    size_t next = 0;
    int64_t hits = 0;
    int64_t rays = 0;
    for (auto _ : state) {
        Engine::RaycastHit hit;
        hits += world.scene.Raycast(eyes, directions[next], hit, 8.0f, layers) ? 1 : 0;
        benchmark::DoNotOptimize(hit);
        next = (next + 1) % directions.size();
        rays++;
    }
    state.counters["hit"] = static_cast<double>(hits) / static_cast<double>(rays);
}
BENCHMARK(BM_RaycastEightBlocks)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// A section's collider index built again, as after an edit rebuilt its mesh.
void BM_SectionColliderIndex(benchmark::State& state) {
    ChunkPhysicsWorld& world = World();
    if (!world.ready) {
        state.SkipWithError("no dry ground near the middle of the generated chunks");
        return;
    }
    // The section under the standing spot.
    const std::shared_ptr<Chunk> chunk = world.world.manager->GetChunkAtPosition(world.standing);
    auto* sections = dynamic_cast<Delvemark::ChunkSections*>(chunk->sceneSide.get());
    const int32_t local =
        static_cast<int32_t>(std::lround(world.standing.y - 0.5f)) - chunk->indexY;
    Delvemark::ChunkSections::Section& section =
        sections->sections[static_cast<size_t>(std::clamp(local / (Height / 2), 0, 1))];
    std::vector<Engine::ColliderFace> faces;
    const Engine::Bounds box{world.standing - glm::vec3(1.0f), world.standing + glm::vec3(1.0f)};
    for (auto _ : state) {
        section.solidCollider.MarkChanged();
        faces.clear();
        section.meshCollider.GatherFaces(section.solidCollider, sections->origin, box,
                                         Engine::PhysicsScene::NextQueryStamp(), faces);
        benchmark::DoNotOptimize(faces.data());
    }
    state.counters["faces"] = static_cast<double>(section.meshCollider.IndexedFaceCount());
    state.counters["rectangles"] =
        static_cast<double>(section.meshCollider.IndexedRectangleCount());
}
BENCHMARK(BM_SectionColliderIndex)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
