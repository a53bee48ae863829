#include "generation/CarvePlans.h"

#include <algorithm>
#include <cmath>

#include "generation/CaveGenerator.h"
#include "generation/NaturalChunk.h"
#include "generation/RavineGenerator.h"
#include "generation/TerrainPrediction.h"

using BrennixFramework::BrenMaths;

namespace Delvemark::Generators {

// Runs a chunk's carvers without carving: records every step, and where a
// carve call meets sand or water.
class CarvePlans::Planner final : public BlockWriter {
public:
    Planner(Plan& plan, const ChunkOrigin& origin, TerrainPrediction& prediction)
        : plan(plan), origin(origin), prediction(prediction) {}

    const ChunkOrigin& Origin() const override { return origin; }
    BlockType GetBlockType(int32_t, int32_t, int32_t) override { return BlockType::Uncalculated; }
    void SetBlock(int32_t, int32_t, int32_t, BlockType, bool, bool, bool, bool) override {}
    void SetBlockDirection(int32_t, int32_t, int32_t, Direction) override {}
    bool StopsCarving(int32_t x, int32_t y, int32_t z) override {
        return prediction.MayBeWaterOrSand(origin.indexX + x, origin.indexY + y, origin.indexZ + z);
    }

    bool CarveCells(const CarveStep& step, int32_t& accepted) override {
        PlannedStep planned;
        planned.step = step;
        planned.step.profile = nullptr;
        if (step.shape == CarveStep::Shape::Ravine) {
            if (step.profileId != lastProfileId || plan.profiles.empty()) {
                plan.profiles.emplace_back(step.profile, step.profile + step.worldHeight);
                lastProfileId = step.profileId;
            }
            planned.profile = static_cast<int32_t>(plan.profiles.size()) - 1;
        }
        const bool open = ForEachCarvedCell(step, [&](int32_t x, int32_t y, int32_t z) {
            if (StopsCarving(x, y, z)) {
                planned.stops = true;
                planned.stopX = x, planned.stopY = y, planned.stopZ = z;
                return false;
            }
            accepted++;
            return true;
        });
        plan.steps.push_back(planned);
        return open;
    }

private:
    Plan& plan;
    ChunkOrigin origin;
    TerrainPrediction& prediction;
    int32_t lastProfileId = -1;
};

CarvePlans::CarvePlans(const GenerationSpace& space, const CarverSettings& settings,
                       CaveGenerator& caves, RavineGenerator& ravines,
                       TerrainPrediction& prediction)
    : space(space), settings(settings), caves(caves), ravines(ravines), prediction(prediction) {
    const int32_t terrainTop = space.world.seaLevel + space.world.maxTerrainHeight;
    highestRow = BrenMaths::FloorDivide(terrainTop - 1, space.chunkHeight);
}

void CarvePlans::WorkOutReach() {
    // A step moves one block across; a tunnel (with its branches) takes at
    // most cavesMaxLength steps and is at most as wide as its widest draw.
    const double tunnel =
        static_cast<double>(settings.cavesMaxLength) +
        static_cast<double>(settings.cavesMaxWidth) * std::max(1, settings.thickerCavesMaxScale) +
        static_cast<double>(settings.cavesMinWidth) +
        static_cast<double>(std::max(settings.cavernMaxWidth, 0));
    const double ravine =
        static_cast<double>(settings.ravineMaxLength) +
        (settings.ravineMinWidth + std::fabs(settings.ravineMaxWidth - settings.ravineMinWidth)) *
            (1.0 + std::fabs(static_cast<double>(settings.ravineWidthDeviation)));
    const double blocks = std::max(tunnel, ravine) + 2.0;
    reach = static_cast<int32_t>(std::ceil(blocks / static_cast<double>(space.chunkWidth)));
}

CarvePlans::Plan CarvePlans::MakePlan(ChunkPlace place) {
    Plan plan;
    plan.indexX = place.x * space.chunkWidth;
    plan.indexY = place.row * space.chunkHeight;
    plan.indexZ = place.z * space.chunkWidth;
    const ChunkOrigin origin{plan.indexX, plan.indexY, plan.indexZ, place.row};
    Planner planner(plan, origin, prediction);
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

    bool first = true;
    for (const PlannedStep& planned : plan.steps) {
        const CarveStep& step = planned.step;
        if (step.maxX < step.minX || step.maxZ < step.minZ ||
            step.HighestRow() < step.LowestRow()) {
            continue;
        }
        const int32_t minX = plan.indexX + step.minX, maxX = plan.indexX + step.maxX;
        const int32_t minZ = plan.indexZ + step.minZ, maxZ = plan.indexZ + step.maxZ;
        const int32_t minY = plan.indexY + step.LowestRow();
        const int32_t maxY = plan.indexY + step.HighestRow();
        if (first) {
            plan.minX = minX, plan.maxX = maxX, plan.minY = minY, plan.maxY = maxY;
            plan.minZ = minZ, plan.maxZ = maxZ;
            first = false;
            continue;
        }
        plan.minX = std::min(plan.minX, minX), plan.maxX = std::max(plan.maxX, maxX);
        plan.minY = std::min(plan.minY, minY), plan.maxY = std::max(plan.maxY, maxY);
        plan.minZ = std::min(plan.minZ, minZ), plan.maxZ = std::max(plan.maxZ, maxZ);
    }
    return plan;
}

void CarvePlans::Forget() {
    // Keep the most recently used half.
    std::vector<uint64_t> ages;
    ages.reserve(plans.size());
    for (const auto& [key, plan] : plans) {
        ages.push_back(plan.lastUse);
    }
    auto middle = ages.begin() + static_cast<std::ptrdiff_t>(ages.size() / 2);
    std::nth_element(ages.begin(), middle, ages.end());
    const uint64_t oldestKept = *middle;
    for (auto it = plans.begin(); it != plans.end();) {
        it = it->second.lastUse < oldestKept ? plans.erase(it) : std::next(it);
    }
}

CarvePlans::Plan& CarvePlans::PlanOf(ChunkPlace place) {
    const uint64_t key = place.Key();
    auto found = plans.find(key);
    if (found == plans.end()) {
        if (plans.size() >= capacity) {
            Forget();
        }
        found = plans.emplace(key, MakePlan(place)).first;
    }
    found->second.lastUse = ++uses;
    return found->second;
}

void CarvePlans::CarveStepInto(const Plan& plan, const PlannedStep& planned,
                               NaturalChunk& natural) {
    CarveStep step = planned.step;
    if (planned.profile >= 0) {
        step.profile = plan.profiles[static_cast<size_t>(planned.profile)].data();
    }
    const int32_t offsetX = plan.indexX - natural.indexX;
    const int32_t offsetY = plan.indexY - natural.indexY;
    const int32_t offsetZ = plan.indexZ - natural.indexZ;
    ForEachCarvedCell(step, [&](int32_t x, int32_t y, int32_t z) {
        if (planned.stops && x == planned.stopX && y == planned.stopY && z == planned.stopZ) {
            return false;
        }
        const int32_t localX = x + offsetX, localY = y + offsetY, localZ = z + offsetZ;
        if (!natural.Contains(localX, localY, localZ)) {
            return true;
        }
        const auto raw = static_cast<size_t>(natural.Raw(localX, localY, localZ));
        // Carvers leave a filled cell at or above the column's ground value
        // alone (a local row compared with a world height, as chunks always did).
        if (natural.At(raw) != BlockType::Uncalculated &&
            localY >= prediction.NaturalGround(natural.indexX + localX, natural.indexZ + localZ)) {
            return true;
        }
        natural.Set(raw, BlockType::Air);
        natural.carved[raw] = true;
        natural.carvedMaxBlockHeight = std::max(natural.carvedMaxBlockHeight, localY + 1);
        return true;
    });
}

void CarvePlans::CarveInto(NaturalChunk& natural) {
    if (!settings.cavesEnabled && !settings.ravinesEnabled) {
        return;
    }
    if (reach < 0) {
        WorkOutReach();
    }
    const int32_t maxX = natural.indexX + natural.width - 1;
    const int32_t maxY = natural.indexY + natural.height - 1;
    const int32_t maxZ = natural.indexZ + natural.width - 1;
    for (int32_t row = 0; row <= highestRow; row++) {
        for (int32_t dz = -reach; dz <= reach; dz++) {
            for (int32_t dx = -reach; dx <= reach; dx++) {
                const Plan& plan = PlanOf({natural.place.x + dx, row, natural.place.z + dz});
                if (plan.steps.empty() || plan.maxX < natural.indexX || plan.minX > maxX ||
                    plan.maxZ < natural.indexZ || plan.minZ > maxZ || plan.maxY < natural.indexY ||
                    plan.minY > maxY) {
                    continue;
                }
                for (const PlannedStep& planned : plan.steps) {
                    const CarveStep& step = planned.step;
                    if (plan.indexX + step.maxX < natural.indexX ||
                        plan.indexX + step.minX > maxX ||
                        plan.indexZ + step.maxZ < natural.indexZ ||
                        plan.indexZ + step.minZ > maxZ ||
                        plan.indexY + step.HighestRow() < natural.indexY ||
                        plan.indexY + step.LowestRow() > maxY) {
                        continue;
                    }
                    CarveStepInto(plan, planned, natural);
                }
            }
        }
    }
}

}  // namespace Delvemark::Generators
