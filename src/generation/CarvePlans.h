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
    // Worked out from the carver settings (which must be set by then).
    int32_t ReachInChunks() {
        if (reach < 0) {
            WorkOutReach();
        }
        return reach;
    }
    // Chunk columns whose outlines and plans are kept; older ones are
    // forgotten beyond `capacity`.
    size_t PlanCount() const { return columns.size(); }
    // Plans whose steps were worked out, including again after being
    // forgotten, and outlines worked out.
    int64_t PlansMade() const { return plansMade; }
    int64_t OutlinesMade() const { return outlinesMade; }
    // About how many bytes the kept outlines and plans take.
    size_t KeptBytes() const;
    size_t capacity = 1024;

    // Cells carved and carve calls ended while planning, since the start.
    int64_t plannedCells = 0;
    int64_t stoppedCalls = 0;

private:
    // One step, kept small: a plan holds a hundred or more of them, and
    // plans are kept for every chunk within a carver's reach of the view.
    struct PlannedStep {
        double x, y, z, radius, verticalRadius;
        // CarveStep's bounds and rows, local to the plan's chunk.
        int16_t minX, maxX, minZ, maxZ, firstRow, endRow;
        // Index into the plan's profiles (ravines), -1 for none.
        int16_t profile;
        // The carve call ends at this cell (sand or water), which is not carved.
        int16_t stopX, stopY, stopZ;
        CarveStep::Shape shape;
        bool stops;
    };
    // World bounds of cells, inclusive; empty until a box is added.
    struct Bounds {
        int32_t minX = 0, maxX = -1, minY = 0, maxY = -1, minZ = 0, maxZ = -1;
        bool empty = true;

        void Add(const Bounds& other);
        bool Overlaps(const Bounds& other) const {
            return !empty && !other.empty && maxX >= other.minX && minX <= other.maxX &&
                   maxY >= other.minY && minY <= other.maxY && maxZ >= other.minZ &&
                   minZ <= other.maxZ;
        }
        bool OverlapsAcross(const Bounds& other) const {
            return !empty && !other.empty && maxX >= other.minX && minX <= other.maxX &&
                   maxZ >= other.minZ && minZ <= other.maxZ;
        }
    };
    struct Plan {
        int32_t indexX = 0, indexY = 0, indexZ = 0;
        int32_t row = 0;
        // Every cell the carvers' steps could reach if no carve call ever met
        // sand or water: cheap to work out (no cell is looked at), and it holds
        // every cell of the real steps, which are worked out only once a chunk
        // being carved lies inside it.
        Bounds outline;
        bool planned = false;
        std::vector<PlannedStep> steps;
        std::vector<std::vector<float>> profiles;
        // Every cell the real steps may reach.
        Bounds reach;
    };
    // The plans of one chunk column whose carvers start anything, in every
    // row the terrain fills, with their outlines together.
    struct Column {
        std::vector<Plan> rows;
        Bounds outline;
        uint64_t lastUse = 0;
    };
    class Outliner;
    class Planner;

    void WorkOutReach();
    Column& ColumnOf(int32_t chunkX, int32_t chunkZ);
    // The outline of the carvers of the chunk at `place` (steps not kept).
    Bounds Outline(ChunkPlace place);
    // The real steps of a plan whose outline a chunk being carved lies in.
    void MakeSteps(Plan& plan);
    void CarveStepInto(const Plan& plan, const PlannedStep& planned, NaturalChunk& natural);
    CarveStep Unpack(const Plan& plan, const PlannedStep& planned) const;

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
    std::unordered_map<uint64_t, Column> columns;
    uint64_t uses = 0;
    int64_t plansMade = 0;
    int64_t outlinesMade = 0;
    // The columns whose plans reach the chunk column carved last (their
    // entries stay put until the cache forgets some).
    // The columns whose outlines reach each chunk column carved lately (by
    // column key; their entries stay put until the cache forgets some).
    // Decorations read the chunks around, so carving goes back and forth
    // between a few columns.
    std::unordered_map<uint64_t, std::vector<Column*>> reachingByColumn;
    uint64_t forgets = 0;
    uint64_t forgottenAt = 0;
};

}  // namespace Delvemark::Generators
