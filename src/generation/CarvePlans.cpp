/*
 * Finds the cells that nearby carvers take and turns them to air in a chunk being generated.
 * CarveInto gathers the chunk columns within reach through ColumnOf, which runs the carvers with
 * an Outliner to get rough bounds and caches them. When a chunk lies inside such an outline,
 * MakeSteps runs the carvers again with a Planner, which stores their steps and stop cells, and
 * CarveStepInto replays those steps on the chunk's own cells. The lists of nearby columns point
 * straight into the cache, so the forgets counter must rise whenever cached columns are dropped.
 */
#include "generation/CarvePlans.h"

#include <algorithm>
#include <cmath>

#include "generation/CaveGenerator.h"
#include "generation/ForgetOlderHalf.h"
#include "generation/NaturalChunk.h"
#include "generation/RavineGenerator.h"
#include "generation/TerrainPrediction.h"

using BrennixFramework::BrenMaths;

namespace Delvemark::Generators {

namespace {
// Step coordinates stay within a carver's reach of its chunk: a few hundred
// blocks at most.
int16_t Narrow(int32_t value) {
    // A value out of range sticks at the limit instead of wrapping: 40000 becomes 32767, where a
    // bare cast would give -25536 and put the bound on the other side of the chunk.
    return static_cast<int16_t>(std::clamp(value, -32768, 32767));
}
}  // namespace

// Runs a chunk's carvers without carving: records every step, and where a
// carve call meets sand or water.
class CarvePlans::Planner final : public BlockWriter {
public:
    Planner(Plan& plan, const ChunkOrigin& origin, TerrainPrediction& prediction)
        : plan(plan), origin(origin), prediction(prediction) {}

    const ChunkOrigin& Origin() const override { return origin; }
    // No cell has content while planning, so where a carve call stops is decided by the terrain
    // prediction and not by this answer.
    BlockType GetBlockType(int32_t, int32_t, int32_t) override { return BlockType::Uncalculated; }
    void SetBlock(int32_t, int32_t, int32_t, BlockType, bool, bool, bool, bool) override {}
    void SetBlockDirection(int32_t, int32_t, int32_t, Direction) override {}
    // The prediction works in world coordinates, hence the added origin. CarveCells below asks by
    // column instead, which saves a lookup for each cell.
    bool StopsCarving(int32_t x, int32_t y, int32_t z) override {
        return prediction.MayBeWaterOrSand(origin.indexX + x, origin.indexY + y, origin.indexZ + z);
    }

    bool CarveCells(const CarveStep& step, int32_t& accepted) override {
        PlannedStep planned{};
        planned.x = step.x, planned.y = step.y, planned.z = step.z;
        planned.radius = step.radius;
        planned.verticalRadius = step.verticalRadius;
        planned.minX = Narrow(step.minX), planned.maxX = Narrow(step.maxX);
        planned.minZ = Narrow(step.minZ), planned.maxZ = Narrow(step.maxZ);
        // Only the rows the shape may take are kept.
        if (step.shape == CarveStep::Shape::Tunnel) {
            // A tunnel is walked downwards, so firstRow is its top and endRow lies one below its
            // bottom. With rows 31 to 40 taken, firstRow is 40 and endRow 30, and LowestRow on the
            // unpacked step gives 31 again.
            planned.firstRow = Narrow(step.HighestRow());
            planned.endRow = Narrow(step.LowestRow() - 1);
        } else {
            planned.firstRow = Narrow(step.firstRow), planned.endRow = Narrow(step.endRow);
        }
        planned.shape = step.shape;
        planned.profile = -1;
        if (step.shape == CarveStep::Shape::Ravine) {
            // The plan keeps its own copy of the wall profile, and consecutive steps of one ravine
            // share it. The empty test makes sure the first ravine step stores a profile whatever
            // its id is, so the index below cannot become -1 for a ravine.
            if (step.profileId != lastProfileId || plan.profiles.empty()) {
                plan.profiles.emplace_back(step.profile, step.profile + step.worldHeight);
                lastProfileId = step.profileId;
            }
            planned.profile = Narrow(static_cast<int32_t>(plan.profiles.size()) - 1);
        }
        // The terrain of a column is looked up once for all its cells, and
        // only once one of them is taken.
        TerrainPrediction::Column column{};
        // Reset by enterColumn for each new column. Without that, cells would be judged by the
        // terrain of the column before.
        bool looked = false;
        int32_t columnX = 0, columnZ = 0;
        const auto enterColumn = [&](int32_t x, int32_t z) {
            looked = false;
            columnX = x, columnZ = z;
        };
        const auto stops = [&](int32_t y) {
            if (!looked) {
                column = prediction.At(origin.indexX + columnX, origin.indexZ + columnZ);
                looked = true;
            }
            return prediction.MayBeWaterOrSand(column, origin.indexY + y);
        };
        // The visiting order decides which cell counts as the first stop, so this must be the
        // ordered walk and not ForEachCarvedCellIn.
        const bool open =
            ForEachCarvedCell(step, enterColumn, [&](int32_t x, int32_t y, int32_t z) {
                if (stops(y)) {
                    // Kept local to the plan's chunk, like the step's bounds, because
                    // CarveStepInto compares it with local cells.
                    planned.stops = true;
                    planned.stopX = Narrow(x), planned.stopY = Narrow(y), planned.stopZ = Narrow(z);
                    return false;
                }
                accepted++;
                return true;
            });
        // A stopped step is stored too, since its cells before the stop still have to be carved.
        // The returned false then tells the carver to end the call.
        plan.steps.push_back(planned);
        return open;
    }

private:
    Plan& plan;
    ChunkOrigin origin;
    TerrainPrediction& prediction;
    int32_t lastProfileId = -1;
};

// Runs a chunk's carvers without looking at any cell: every step is taken
// as carving something and no carve call ends early, so the steps are those
// of the real run and more (the real run stops at sand or water, and a ravine
// ends once its steps carve nothing), and their bounds hold all real cells.
class CarvePlans::Outliner final : public BlockWriter {
public:
    explicit Outliner(const ChunkOrigin& origin) : origin(origin) {}

    const ChunkOrigin& Origin() const override { return origin; }
    BlockType GetBlockType(int32_t, int32_t, int32_t) override { return BlockType::Uncalculated; }
    void SetBlock(int32_t, int32_t, int32_t, BlockType, bool, bool, bool, bool) override {}
    void SetBlockDirection(int32_t, int32_t, int32_t, Direction) override {}
    bool StopsCarving(int32_t, int32_t, int32_t) override { return false; }

    bool CarveCells(const CarveStep& step, int32_t& accepted) override {
        // Counted even for a step with an empty box, so a carver watching the count does not take
        // the step for one that carved nothing and end early.
        accepted++;
        // An empty box must not reach Add, which would widen the outline by its reversed limits:
        // minX 5 with maxX 4 still pulls in both values.
        if (step.maxX < step.minX || step.maxZ < step.minZ ||
            step.HighestRow() < step.LowestRow()) {
            return true;
        }
        Bounds cells;
        cells.minX = origin.indexX + step.minX, cells.maxX = origin.indexX + step.maxX;
        cells.minY = origin.indexY + step.LowestRow();
        cells.maxY = origin.indexY + step.HighestRow();
        cells.minZ = origin.indexZ + step.minZ, cells.maxZ = origin.indexZ + step.maxZ;
        cells.empty = false;
        outline.Add(cells);
        return true;
    }

    Bounds outline;

private:
    ChunkOrigin origin;
};

void CarvePlans::Bounds::Add(const Bounds& other) {
    // An empty box holds placeholder limits around 0. Merging them would stretch an outline at x
    // 100 to 110 all the way back to the world's origin.
    if (other.empty) {
        return;
    }
    if (empty) {
        *this = other;
        return;
    }
    minX = std::min(minX, other.minX), maxX = std::max(maxX, other.maxX);
    minY = std::min(minY, other.minY), maxY = std::max(maxY, other.maxY);
    minZ = std::min(minZ, other.minZ), maxZ = std::max(maxZ, other.maxZ);
}

CarvePlans::CarvePlans(const GenerationSpace& space, const CarverSettings& settings,
                       CaveGenerator& caves, RavineGenerator& ravines,
                       TerrainPrediction& prediction)
    : space(space), settings(settings), caves(caves), ravines(ravines), prediction(prediction) {
    // terrainTop is the first height above the terrain, hence the -1. With a top of 128 and chunks
    // 32 high, 127 gives row 3, while 128 would add row 4, which holds no terrain.
    const int32_t terrainTop = space.world.seaLevel + space.world.maxTerrainHeight;
    highestRow = BrenMaths::FloorDivide(terrainTop - 1, space.chunkHeight);
}

// The result is an upper limit and is worked out once, as callers come here only while reach is
// negative. Too small a value would cut caves off at chunk borders; too large a one only costs
// more lookups.
void CarvePlans::WorkOutReach() {
    // A step moves one block across; a tunnel (with its branches) takes at
    // most cavesMaxLength steps and is at most as wide as its widest draw.
    const double tunnel =
        static_cast<double>(settings.cavesMaxLength) +
        static_cast<double>(settings.cavesMaxWidth) * std::max(1, settings.thickerCavesMaxScale) +
        static_cast<double>(settings.cavesMinWidth) +
        static_cast<double>(std::max(settings.cavernMaxWidth, 0));
    // The absolute values keep this an upper limit when the maximum is below the minimum or the
    // deviation is negative. Widths 3 and 5 with a deviation of 0.5 give (3 + 2) * 1.5 = 7.5
    // blocks on top of the length.
    const double ravine =
        static_cast<double>(settings.ravineMaxLength) +
        (settings.ravineMinWidth + std::fabs(settings.ravineMaxWidth - settings.ravineMinWidth)) *
            (1.0 + std::fabs(static_cast<double>(settings.ravineWidthDeviation)));
    // One reach serves both kinds of carver, so the longer one counts. If this comes to 114 blocks
    // with chunks 16 wide, 7.125 is rounded up to 8 chunks.
    const double blocks = std::max(tunnel, ravine) + 2.0;
    reach = static_cast<int32_t>(std::ceil(blocks / static_cast<double>(space.chunkWidth)));
}

CarvePlans::Bounds CarvePlans::Outline(ChunkPlace place) {
    const ChunkOrigin origin{place.x * space.chunkWidth, place.row * space.chunkHeight,
                             place.z * space.chunkWidth, place.row};
    Outliner outliner(origin);
    if (settings.cavesEnabled) {
        caves.Generate(outliner, random);
    }
    if (settings.ravinesEnabled) {
        ravines.Generate(outliner, random);
    }
    outlinesMade++;
    return outliner.outline;
}

void CarvePlans::MakeSteps(Plan& plan) {
    const ChunkOrigin origin{plan.indexX, plan.indexY, plan.indexZ, plan.row};
    Planner planner(plan, origin, prediction);
    // The carvers and their counters are shared with Outline, so they start from zero here and the
    // totals below add just this planning run.
    caves.counters = {};
    ravines.counters = {};
    if (settings.cavesEnabled) {
        caves.Generate(planner, random);
    }
    if (settings.ravinesEnabled) {
        ravines.Generate(planner, random);
    }
    plannedCells += caves.counters.carvedCells + ravines.counters.carvedCells;
    stoppedCalls += caves.counters.stoppedAtWater + ravines.counters.stoppedAtWater;
    plansMade++;
    // Keeps CarveInto from planning again, which would append the same steps to the list a second
    // time.
    plan.planned = true;

    // The reach is built from the unpacked steps, so it matches the narrowed bounds that carving
    // will use. A stopped step still adds its whole box, which makes the reach wider than the
    // carved cells but not too small.
    for (const PlannedStep& planned : plan.steps) {
        const CarveStep step = Unpack(plan, planned);
        if (step.maxX < step.minX || step.maxZ < step.minZ ||
            step.HighestRow() < step.LowestRow()) {
            continue;
        }
        Bounds cells;
        cells.minX = plan.indexX + step.minX, cells.maxX = plan.indexX + step.maxX;
        cells.minZ = plan.indexZ + step.minZ, cells.maxZ = plan.indexZ + step.maxZ;
        cells.minY = plan.indexY + step.LowestRow();
        cells.maxY = plan.indexY + step.HighestRow();
        cells.empty = false;
        plan.reach.Add(cells);
    }
}

// The returned reference survives later insertions, as unordered_map does not move its elements,
// but not the forgetting of that column.
CarvePlans::Column& CarvePlans::ColumnOf(int32_t chunkX, int32_t chunkZ) {
    const uint64_t key = ChunkPlace{chunkX, 0, chunkZ}.Key();
    auto found = columns.find(key);
    if (found == columns.end()) {
        // Making room comes before the insertion: the new column has no use stamp yet and would
        // otherwise count as the oldest.
        if (columns.size() >= capacity) {
            ForgetOlderHalf(columns, [](const Column& kept) { return kept.lastUse; });
            forgets++;
        }
        Column column;
        for (int32_t row = 0; row <= highestRow; row++) {
            const ChunkPlace place{chunkX, row, chunkZ};
            const Bounds outline = Outline(place);
            // Rows where nothing starts get no plan. A column without any plan is still cached, so
            // its outlines are not worked out again at the next lookup.
            if (outline.empty) {
                continue;
            }
            Plan plan;
            plan.indexX = place.x * space.chunkWidth;
            plan.indexY = place.row * space.chunkHeight;
            plan.indexZ = place.z * space.chunkWidth;
            plan.row = place.row;
            plan.outline = outline;
            column.outline.Add(outline);
            column.rows.push_back(std::move(plan));
        }
        found = columns.emplace(key, std::move(column)).first;
    }
    found->second.lastUse = ++uses;
    return found->second;
}

// An estimate: two pointers stand for the map's overhead per entry, and vectors count by capacity
// because unused room takes memory too. The lists in reachingByColumn are not included.
size_t CarvePlans::KeptBytes() const {
    size_t bytes = 0;
    for (const auto& [key, column] : columns) {
        bytes += sizeof(key) + sizeof(Column) + 2 * sizeof(void*);
        for (const Plan& plan : column.rows) {
            bytes += sizeof(Plan) + plan.steps.capacity() * sizeof(PlannedStep);
            for (const std::vector<float>& profile : plan.profiles) {
                bytes += sizeof(profile) + profile.capacity() * sizeof(float);
            }
        }
    }
    return bytes;
}

// Height, ratio and origin are the same for all steps of a plan, so they are filled in here
// instead of being stored per step. profileId stays 0, as the profile is already chosen by index.
CarveStep CarvePlans::Unpack(const Plan& plan, const PlannedStep& planned) const {
    CarveStep step;
    step.shape = planned.shape;
    step.x = planned.x, step.y = planned.y, step.z = planned.z;
    step.radius = planned.radius;
    step.verticalRadius = planned.verticalRadius;
    step.minX = planned.minX, step.maxX = planned.maxX;
    step.minZ = planned.minZ, step.maxZ = planned.maxZ;
    step.firstRow = planned.firstRow, step.endRow = planned.endRow;
    step.originY = plan.indexY;
    step.worldHeight = space.world.totalWorldHeight;
    step.heightRatio = settings.ravineHeightRatio;
    if (planned.profile >= 0) {
        // Points into the plan, so the step may be used only while the plan keeps its profiles.
        step.profile = plan.profiles[static_cast<size_t>(planned.profile)].data();
    }
    return step;
}

void CarvePlans::CarveStepInto(const Plan& plan, const PlannedStep& planned,
                               NaturalChunk& natural) {
    const CarveStep step = Unpack(plan, planned);
    // Added to a plan-local coordinate, the offset gives one local to this chunk. For a plan at x
    // 32 and a chunk at 48 with width 16 it is -16, so the box runs from 16 to 31 and cell 20
    // becomes local 4.
    const int32_t offsetX = plan.indexX - natural.indexX;
    const int32_t offsetY = plan.indexY - natural.indexY;
    const int32_t offsetZ = plan.indexZ - natural.indexZ;
    // Only the step's cells inside this chunk; those at or after the cell
    // where its carve call ended are not carved.
    const CellBox box{-offsetX, natural.width - 1 - offsetX, -offsetY, natural.height - 1 - offsetY,
                      -offsetZ, natural.width - 1 - offsetZ};
    ForEachCarvedCellIn(step, box, [&](int32_t x, int32_t y, int32_t z) {
        // Cells arrive in no set order here, so each is compared with the stop cell instead of
        // ending the walk. For a tunnel stopped at (5, 40, 3), cell (5, 41, 3) is carved, but (5,
        // 39, 3) and everything at x 6 are not.
        if (planned.stops &&
            !ComesBefore(step, x, y, z, planned.stopX, planned.stopY, planned.stopZ)) {
            return;
        }
        const int32_t localX = x + offsetX, localY = y + offsetY, localZ = z + offsetZ;
        const auto raw = static_cast<size_t>(natural.Raw(localX, localY, localZ));
        // Carvers leave a filled cell at or above the column's ground value
        // alone (a local row compared with a world height, as chunks always did).
        if (natural.At(raw) != BlockType::Uncalculated &&
            localY >= prediction.NaturalGround(natural.indexX + localX, natural.indexZ + localZ)) {
            return;
        }
        natural.Set(raw, BlockType::Air);
        natural.carved[raw] = true;
        // One above the highest carved row, so carving row 0 gives 1. The maximum is needed
        // because steps and cells come in any height order.
        natural.carvedMaxBlockHeight = std::max(natural.carvedMaxBlockHeight, localY + 1);
    });
}

void CarvePlans::CarveInto(NaturalChunk& natural) {
    if (!settings.cavesEnabled && !settings.ravinesEnabled) {
        return;
    }
    if (reach < 0) {
        WorkOutReach();
    }
    Bounds chunk;
    chunk.minX = natural.indexX, chunk.maxX = natural.indexX + natural.width - 1;
    chunk.minY = natural.indexY, chunk.maxY = natural.indexY + natural.height - 1;
    chunk.minZ = natural.indexZ, chunk.maxZ = natural.indexZ + natural.width - 1;
    chunk.empty = false;
    // Every column looked up below is kept while the list of them is in use:
    // the cache forgets only its older half, so it must hold twice as many.
    const auto side = static_cast<size_t>(2 * reach + 1);
    // With a reach of 12 the square is 25 columns wide, so 625 columns need a capacity of 1314.
    // The value only grows here, and a larger one set from outside is kept.
    capacity = std::max(capacity, 2 * side * side + 64);
    // The columns whose carvers may reach a chunk column are looked up once
    // for all its chunks, and for the natural chunks around worked out meanwhile.
    const uint64_t columnKey = ChunkPlace{natural.place.x, 0, natural.place.z}.Key();
    // The lists hold bare pointers into the cache. Once columns have been forgotten, nothing tells
    // which pointers still hold, so all lists go.
    if (forgottenAt != forgets) {
        reachingByColumn.clear();
        forgottenAt = forgets;
    }
    auto found = reachingByColumn.find(columnKey);
    // A list found here does not renew the use stamps of its columns, so they can age and be
    // forgotten. That clears the lists too, and the next call looks the columns up afresh.
    if (found == reachingByColumn.end()) {
        std::vector<Column*> reaching;
        for (int32_t dz = -reach; dz <= reach; dz++) {
            for (int32_t dx = -reach; dx <= reach; dx++) {
                Column& column = ColumnOf(natural.place.x + dx, natural.place.z + dz);
                // Height is left out because the list also serves chunks in other rows of this
                // column; the full test follows in the loop below.
                if (column.outline.OverlapsAcross(chunk)) {
                    reaching.push_back(&column);
                }
            }
        }
        // Columns forgotten on the way leave the other lists pointing at
        // nothing (this one holds only columns just looked up, which stay).
        if (forgottenAt != forgets || reachingByColumn.size() >= 64) {
            reachingByColumn.clear();
            forgottenAt = forgets;
        }
        found = reachingByColumn.emplace(columnKey, std::move(reaching)).first;
    }
    const std::vector<Column*>& reaching = found->second;
    const int32_t maxX = chunk.maxX, maxY = chunk.maxY, maxZ = chunk.maxZ;
    for (Column* column : reaching) {
        // The tests go from coarse to fine: column outline, plan outline, real reach, then each
        // step's box. MakeSteps, which looks at terrain, runs only for a plan whose outline
        // touches this chunk.
        if (!column->outline.Overlaps(chunk)) {
            continue;
        }
        for (Plan& plan : column->rows) {
            if (!plan.outline.Overlaps(chunk)) {
                continue;
            }
            if (!plan.planned) {
                MakeSteps(plan);
            }
            if (!plan.reach.Overlaps(chunk)) {
                continue;
            }
            for (const PlannedStep& planned : plan.steps) {
                // The two shapes store their rows in opposite directions, with endRow left out in
                // both. Rows 31 to 40 are firstRow 40 and endRow 30 for a tunnel, but 31 and 41
                // for a ravine.
                const int32_t lowest = planned.shape == CarveStep::Shape::Tunnel
                                           ? planned.endRow + 1
                                           : planned.firstRow;
                const int32_t highest = planned.shape == CarveStep::Shape::Tunnel
                                            ? planned.firstRow
                                            : planned.endRow - 1;
                // Compared in world coordinates, as step and chunk have different origins. Steps
                // that miss the chunk are dropped before the cost of unpacking them.
                if (plan.indexX + planned.maxX < natural.indexX ||
                    plan.indexX + planned.minX > maxX ||
                    plan.indexZ + planned.maxZ < natural.indexZ ||
                    plan.indexZ + planned.minZ > maxZ || plan.indexY + highest < natural.indexY ||
                    plan.indexY + lowest > maxY) {
                    continue;
                }
                CarveStepInto(plan, planned, natural);
            }
        }
    }
}

}  // namespace Delvemark::Generators
