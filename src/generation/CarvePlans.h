#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "framework/Random.h"
#include "generation/CarveStep.h"
#include "generation/ChunkKey.h"
#include "generation/GenerationSpace.h"

namespace Delvemark::Generators {

class CaveGenerator;
class RavineGenerator;
struct CarverSettings;
struct NaturalChunk;
class TerrainPrediction;

// The tunnels, caverns and ravines that every chunk starts, worked out once
// from the seed: each carver's steps, and where a carve call ends at sand or
// water (judged from the terrain as the seed makes it). A chunk being
// generated takes the cells of every step that reaches it, from every chunk
// near enough to start one, whether or not those chunks were ever generated.
// So a cave crossing a border is carved whole on both sides, whatever was
// generated first.
//
// Plans are a pure function of the seed and a chunk's place, so the cache may
// forget any of them and make it again. Generation worker only.
class CarvePlans {
public:
    CarvePlans(const GenerationSpace& space, const CarverSettings& settings, CaveGenerator& caves,
               RavineGenerator& ravines, TerrainPrediction& prediction);

    // Carves the cells of `natural` that the carvers of the chunks around it take.
    void CarveInto(NaturalChunk& natural);

    // How many chunks, across, a carver may reach from its own chunk.
    // Worked out from the settings when the first chunk is carved.
    int32_t ReachInChunks() const { return reach; }
    // Plans kept; older ones are forgotten beyond `capacity`.
    size_t PlanCount() const { return plans.size(); }
    size_t capacity = 4096;

    // Cells carved and carve calls ended while planning, since the start.
    int64_t plannedCells = 0;
    int64_t stoppedCalls = 0;

private:
    struct PlannedStep {
        CarveStep step;
        // Index into the plan's profiles (ravines), -1 for none.
        int32_t profile = -1;
        // The carve call ends at this cell (sand or water), which is not carved.
        bool stops = false;
        int32_t stopX = 0, stopY = 0, stopZ = 0;
    };
    struct Plan {
        int32_t indexX = 0, indexY = 0, indexZ = 0;
        std::vector<PlannedStep> steps;
        std::vector<std::vector<float>> profiles;
        // World bounds of every cell the steps may reach.
        int32_t minX = 0, maxX = -1, minY = 0, maxY = -1, minZ = 0, maxZ = -1;
        uint64_t lastUse = 0;
    };
    class Planner;

    void WorkOutReach();
    Plan& PlanOf(ChunkPlace place);
    Plan MakePlan(ChunkPlace place);
    void Forget();
    void CarveStepInto(const Plan& plan, const PlannedStep& planned, NaturalChunk& natural);

    const GenerationSpace& space;
    const CarverSettings& settings;
    CaveGenerator& caves;
    RavineGenerator& ravines;
    TerrainPrediction& prediction;
    // The carvers' own generator: every carver reseeds it for its chunk.
    BrennixFramework::Random random{0};
    int32_t reach = -1;
    // Chunk rows whose chunks run the carvers (those the terrain fills).
    int32_t highestRow = 0;
    std::unordered_map<uint64_t, Plan> plans;
    uint64_t uses = 0;
};

}  // namespace Delvemark::Generators
