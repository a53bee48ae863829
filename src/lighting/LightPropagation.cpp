// The light pass of one chunk: sky fill, priming, and a breadth-first spread
// that also pulls light in across the six faces.
#include <algorithm>
#include <exception>
#include <string>

#include "engine/Log.h"
#include "lighting/LightingManager.h"
#include "lighting/NeighbourChunks.h"
#include "world/BlockDatabase.h"
#include "world/Chunk.h"
#include "world/ColumnChunks.h"

namespace Delvemark {
namespace {

// How a block type passes light on, as a byte per cell.
constexpr uint8_t AirCell = 0;
constexpr uint8_t SolidCell = 1;
constexpr uint8_t TransparentCell = 2;
constexpr uint8_t SemiTransparentCell = 3;

// Air and Uncalculated are settled before the database is asked. Whatever is neither solid nor
// transparent counts as semi-transparent, just as the default case in LightLevels does.
uint8_t KindOf(const BlockDatabase& database, int32_t type) {
    if (type == static_cast<int32_t>(BlockType::Uncalculated) ||
        type == static_cast<int32_t>(BlockType::Air)) {
        return AirCell;
    }
    switch (database.GetBlock(type).transparency) {
        case Transparency::Solid:
            return SolidCell;
        case Transparency::Transparent:
            return TransparentCell;
        default:
            return SemiTransparentCell;
    }
}

// GetNewLightLevel on a precomputed cell kind; must agree with
// LightLevels::GetNewLightLevel.
inline int32_t NewLevel(uint8_t kind, int32_t light, bool downwards) {
    int32_t loss;
    switch (kind) {
        case SolidCell:
            return 0;
        case TransparentCell:
            loss = LightLevels::TransparentLightLoss;
            break;
        case SemiTransparentCell:
            // Full light from above enters leaves as 15; the next leaf block below gets 12,
            // because 15 is no longer MaxLight.
            loss = (downwards && light >= LightLevels::MaxLight) ? 1 : LightLevels::AirLightLoss;
            break;
        default:
            loss = LightLevels::AirLightLoss;
            break;
    }
    return std::max(light - loss, LightLevels::MinLight);
}

int32_t Abs(int32_t value) {
    return value < 0 ? -value : value;
}

}  // namespace

// Writes a first sky fill straight into the chunk, with no spreading. It takes no lock and uses
// none of the buffers the full pass works in; CalculateLight later starts over from its own fill.
void LightingManager::PopulateInitialLightLevels(Chunk& chunk) {
    if (disableAllLighting.load()) {
        return;
    }
    const BlockDatabase* database = BlockDatabase::Instance;
    if (database == nullptr) {
        Engine::Log::Error("No block database: light of chunk " + chunk.ToString() + " not set");
        return;
    }
    const int32_t width = chunk.Width();
    const int32_t height = chunk.Height();
    const int32_t squaredWidth = chunk.SquaredWidth();
    ColumnChunks column(chunk);
    for (int32_t x = 0; x < width; x++) {
        for (int32_t z = 0; z < width; z++) {
            const int32_t ground = chunk.GetGroundPosition(x, z, column);
            for (int32_t y = 0; y < height; y++) {
                const int32_t raw = x + z * width + y * squaredWidth;
                const int32_t type = static_cast<int32_t>(chunk.GetBlockTypeSimple(raw));
                // The cell's row must lie strictly above the ground: with indexY 64 and ground 70,
                // y = 6 stays dark and y = 7 is lit. A cave below the ground starts at 0 even
                // though it is air.
                const bool open = KindOf(*database, type) != SolidCell && chunk.indexY + y > ground;
                chunk.SetLightValue(raw, open ? LightLevels::MaxLight : LightLevels::NoLight);
            }
        }
    }
}

// False means the terrain is not ready and nothing was done. True is also returned when lighting
// is switched off, with the levels left as they were.
bool LightingManager::CalculateLight(Chunk& chunk, bool /*calculatingInstantly*/) {
    // A chunk still generating has no final blocks; lighting it now would
    // hand half-made light to its mesh.
    if (chunk.pipeline.TerrainNeedsGenerated()) {
        return false;
    }
    // A pass works in buffers the manager owns (levels, cellKinds, queue), so two passes at once
    // would mix their chunks.
    std::lock_guard<std::mutex> lock(ThreadLock);
    try {
        if (!disableAllLighting.load()) {
            CalculateLightLocked(chunk);
        }
        return true;
    } catch (const std::exception& error) {
        Engine::Log::Error(chunk.chunkIndex.ToString());
        Engine::Log::Error(error.what());
        throw;
    }
}

// The caller must hold ThreadLock. The order matters: FillSkyLight sets up levels and cellKinds,
// priming picks the start cells from levels, and the spread needs all three. The chunk keeps its
// old light until the loop at the end copies the result over.
void LightingManager::CalculateLightLocked(Chunk& chunk) {
    const BlockDatabase* database = BlockDatabase::Instance;
    if (database == nullptr) {
        Engine::Log::Error("No block database: light of chunk " + chunk.ToString() + " not set");
        return;
    }
    NeighbourChunks neighbours;
    neighbours.Fill(chunk);
    // Every pass, the first one included, starts from the sky fill: levels
    // left from generation or loading may predate later block writes.
    FillSkyLight(chunk, *database, levels);
    PrimeLightProcessingQueue(chunk);
    ProcessLightQueue(chunk, neighbours);
    const int32_t count = chunk.BlockCount();
    for (int32_t raw = 0; raw < count; raw++) {
        const int32_t level = levels[static_cast<size_t>(raw)];
        if (chunk.GetLightValue(raw) != level) {
            chunk.SetLightValue(raw, level);
        }
    }
}

// Besides the target it fills cellKinds, which the spread relies on. Kinds are worked out once per
// block type, so that each cell costs an array read instead of a database lookup.
void LightingManager::FillSkyLight(Chunk& chunk, const BlockDatabase& database,
                                   std::vector<uint8_t>& target) {
    for (size_t type = 0; type < kindOfType.size(); type++) {
        kindOfType[type] = type <= static_cast<size_t>(BlockTypeCount - 1)
                               ? KindOf(database, static_cast<int32_t>(type))
                               : SolidCell;
    }
    const int32_t width = chunk.Width();
    const int32_t height = chunk.Height();
    const int32_t squaredWidth = chunk.SquaredWidth();
    // target must start at 0, as only open cells are written below; cellKinds is just resized,
    // since the loop sets every cell.
    target.assign(static_cast<size_t>(chunk.BlockCount()), 0);
    cellKinds.resize(static_cast<size_t>(chunk.BlockCount()));
    const auto maxLight = static_cast<uint8_t>(LightLevels::MaxLight);
    ColumnChunks column(chunk);
    for (int32_t z = 0; z < width; z++) {
        for (int32_t x = 0; x < width; x++) {
            const int32_t ground = chunk.GetGroundPosition(x, z, column);
            for (int32_t y = 0; y < height; y++) {
                const int32_t raw = x + z * width + y * squaredWidth;
                const auto type = static_cast<uint32_t>(chunk.GetBlockTypeSimple(raw));
                // A type number outside the table counts as solid, so its cell stays dark.
                const uint8_t kind = type < kindOfType.size() ? kindOfType[type] : SolidCell;
                cellKinds[static_cast<size_t>(raw)] = kind;
                if (kind != SolidCell && chunk.indexY + y > ground) {
                    target[static_cast<size_t>(raw)] = maxLight;
                }
            }
        }
    }
}

// Queues only cells that could change something: every face cell, and inner cells bright enough to
// raise a neighbour. In open sky, where all levels are MaxLight, the whole inside is skipped.
void LightingManager::PrimeLightProcessingQueue(Chunk& chunk) {
    const int32_t width = chunk.Width();
    const int32_t height = chunk.Height();
    const int32_t squaredWidth = chunk.SquaredWidth();
    queue.clear();
    const auto level = [this](int32_t raw) {
        return static_cast<int32_t>(levels[static_cast<size_t>(raw)]);
    };
    for (int32_t x = 0; x < width; x++) {
        for (int32_t z = 0; z < width; z++) {
            for (int32_t y = height - 1; y >= 0; y--) {
                const int32_t raw = x + z * width + y * squaredWidth;
                const bool onFace = x == 0 || y == 0 || z == 0 || x == width - 1 ||
                                    z == width - 1 || y == height - 1;
                // Face cells are queued even when dark, because light from the next chunk is
                // pulled in only when they are taken from the queue. Skipping the rest also keeps
                // the six reads below inside the chunk.
                if (onFace) {
                    queue.push_back(raw);
                    continue;
                }
                const int32_t light = level(raw);
                if (light <= LightLevels::MinLight) {
                    continue;
                }
                const int32_t darker = light - 1;
                // With the default settings the smallest loss is 1, so a neighbour at light - 1 or
                // above cannot gain: next to 16, a 15 is left alone and a 0 queues the cell.
                if (level(raw - 1) < darker || level(raw + 1) < darker ||
                    level(raw - squaredWidth) < darker || level(raw + squaredWidth) < darker ||
                    level(raw - width) < darker || level(raw + width) < darker) {
                    queue.push_back(raw);
                }
            }
        }
    }
}

// Works through the queue in order, first pulling light in from next chunks, then spreading the
// cell's level to its six neighbours inside. Levels only ever rise here, so the queue runs dry.
// Neighbour chunks are read but never changed.
void LightingManager::ProcessLightQueue(Chunk& chunk, const NeighbourChunks& neighbours) {
    const int32_t width = chunk.Width();
    const int32_t height = chunk.Height();
    const int32_t squaredWidth = chunk.SquaredWidth();
    const int32_t last = width - 1;
    const int32_t top = height - 1;

    // Light flows only into this chunk: a neighbour's level N raises the cell
    // when it is more than one air step brighter.
    const auto pull = [&](int32_t raw, int32_t light, const Chunk* neighbour, int32_t neighbourRaw,
                          bool downwards) {
        if (neighbour == nullptr) {
            return;
        }
        const int32_t neighbourLight = neighbour->GetLightValue(neighbourRaw);
        // A much darker neighbour passes this test too, but then std::max picks the cell's own
        // light, and its reduced value cannot beat the level already there. An air cell at 0
        // beside a 16 becomes 13; beside a 3 it stays at 0.
        if (neighbourLight == light || Abs(light - neighbourLight) <= LightLevels::AirLightLoss) {
            return;
        }
        const int32_t value = NewLevel(cellKinds[static_cast<size_t>(raw)],
                                       std::max(neighbourLight, light), downwards);
        // An edge or corner cell pulls from several chunks; comparing with the stored level keeps
        // the brightest result.
        if (value > levels[static_cast<size_t>(raw)]) {
            levels[static_cast<size_t>(raw)] = static_cast<uint8_t>(value);
        }
    };
    const auto spread = [&](int32_t target, int32_t light, bool downwards) {
        const int32_t current = levels[static_cast<size_t>(target)];
        if (light == current) {
            return;
        }
        const int32_t value = NewLevel(cellKinds[static_cast<size_t>(target)], light, downwards);
        if (current >= value) {
            return;
        }
        levels[static_cast<size_t>(target)] = static_cast<uint8_t>(value);
        // From 3 down, a cell could give its neighbours no more than MinLight, so the spread ends
        // there. Through transparent blocks 16 becomes 10, then 4, then 1, and that last cell is
        // not queued.
        if (value > LightLevels::AirLightLoss) {
            queue.push_back(target);
        }
    };

    // An index is used because spread appends to the queue while this loop runs.
    for (size_t head = 0; head < queue.size(); head++) {
        const int32_t raw = queue[head];
        // Undoes x + z * width + y * squaredWidth: with width 16, raw 1077 is x = 5, y = 4, z = 3.
        const int32_t x = raw % width;
        const int32_t y = raw / squaredWidth;
        const int32_t z = (raw % squaredWidth) / width;
        const int32_t light = levels[static_cast<size_t>(raw)];

        if (x == 0) {
            // The touching cell lies on the opposite face of the next chunk, so x = 0 here meets x
            // = last there.
            pull(raw, light, neighbours.Get(-1, 0, 0), raw + last, false);
        }
        if (x == last) {
            pull(raw, light, neighbours.Get(1, 0, 0), raw - last, false);
        }
        if (y == 0) {
            pull(raw, light, neighbours.Get(0, -1, 0), raw + top * squaredWidth, false);
        }
        if (y == top) {
            // Only the chunk above sends light downwards, which lets full light enter leaves at a
            // loss of 1.
            pull(raw, light, neighbours.Get(0, 1, 0), raw - top * squaredWidth, true);
        }
        if (z == 0) {
            pull(raw, light, neighbours.Get(0, 0, -1), raw + last * width, false);
        }
        if (z == last) {
            pull(raw, light, neighbours.Get(0, 0, 1), raw - last * width, false);
        }

        // Read again, since the pulls may have raised the level. Solid cells are still at 0 and
        // stop here.
        const int32_t spreading = levels[static_cast<size_t>(raw)];
        if (spreading < LightLevels::MinLight) {
            continue;
        }
        if (x > 0) {
            spread(raw - 1, spreading, false);
        }
        if (x < last) {
            spread(raw + 1, spreading, false);
        }
        if (y > 0) {
            spread(raw - squaredWidth, spreading, true);
        }
        if (y < top) {
            spread(raw + squaredWidth, spreading, false);
        }
        if (z > 0) {
            spread(raw - width, spreading, false);
        }
        if (z < last) {
            spread(raw + width, spreading, false);
        }
    }
    queue.clear();
}

}  // namespace Delvemark
