/*
 * Loads building templates through a caller-supplied reader and stamps them into chunks.
 * Initialise empties the tables and reads each kind; StructureTemplateFormat validates the bytes,
 * and the runs are then kept per kind as flat integer lists. PlaceStructure turns a centre
 * position into a corner offset, and LoadWithOffset expands the runs into block and direction
 * writes. The layout must stay the same between reading and stamping, since the runs were
 * bounds-checked against it.
 */
#include "generation/StructureData.h"

#include <filesystem>

#include "engine/FileSystem.h"
#include "engine/Log.h"

namespace Delvemark::StructureBuilding {

namespace {

// Rejects None as well as Last, whose value equals StructuresCount and would index past the end of
// the tables.
bool IsTemplateKind(int32_t structure) {
    return structure > static_cast<int32_t>(Structures::None) && structure < StructuresCount;
}

// Walks (run length, value) pairs over the template's cell index; `write`
// gets every cell of every run whose value is not a gap (below 2).
template <typename Write>
void WalkRuns(const int32_t* runs, size_t count, Write&& write) {
    int64_t index = 0;
    for (size_t pair = 0; pair + 1 < count; pair += 2) {
        const int32_t length = runs[pair];
        const int32_t value = runs[pair + 1];
        if (value >= 2) {
            for (int32_t step = 0; step < length; step++) {
                write(index + step, value);
            }
        }
        // Gaps advance the index too, which is how later runs find their place: for the pairs (3,
        // 0), (2, 7) the value 7 goes to cells 3 and 4.
        index += length;
    }
}

}  // namespace

std::string StructureData::ResourcePath(Structures structure) {
    return std::string("Structures/") + StructureName(structure);
}

ResourceReader StructureData::FolderReader(std::string folder) {
    // The closure owns its copy of the folder name, so the reader can outlive the caller's string.
    return [folder = std::move(folder)](const std::string& resourcePath) {
        return Engine::FileSystem::ReadFile(std::filesystem::path(folder) /
                                            (resourcePath + ".bytes"));
    };
}

void StructureData::Initialise(const ResourceReader& read) {
    floorLengths.fill(0);
    for (auto& data : structureBlockData) {
        data.clear();
    }
    for (auto& data : structureDirectionData) {
        data.clear();
    }
    for (int32_t structure = 1; structure < StructuresCount; structure++) {
        // The result is not needed here: a kind that fails stays empty and the remaining kinds are
        // still read.
        ReadStructureData(structure, read);
    }
}

bool StructureData::ReadStructureData(int32_t structure, const ResourceReader& read) {
    if (!IsTemplateKind(structure)) {
        return false;
    }
    const auto kind = static_cast<size_t>(structure);
    std::vector<int32_t> blockData;
    int32_t floorLength = 0;
    // Cleared before the read, so a failed reload leaves the kind empty instead of keeping its
    // earlier template.
    structureBlockData[kind].clear();
    structureDirectionData[kind].clear();
    floorLengths[kind] = 0;
    if (!ReadStructureData(structure, read, blockData, floorLength)) {
        return false;
    }
    const auto blockCount = static_cast<size_t>(blockData[3]);
    // Directions follow the five leading entries and the block section: with 4 block integers they
    // start at entry 9. They are copied out before blockData is moved away below.
    structureDirectionData[kind].assign(
        blockData.begin() + static_cast<std::ptrdiff_t>(BlockSectionStart + blockCount),
        blockData.end());
    structureBlockData[kind] = std::move(blockData);
    floorLengths[kind] = floorLength;
    return true;
}

// Leaves the tables alone and fills the two output arguments on success alone, so a caller can
// parse without installing anything.
bool StructureData::ReadStructureData(int32_t structure, const ResourceReader& read,
                                      std::vector<int32_t>& blockData, int32_t& floorLength) const {
    const auto kind = static_cast<Structures>(structure);
    const std::string path = ResourcePath(kind);
    // Calling an empty std::function would throw; an unset reader is treated as a missing
    // resource.
    const std::optional<std::vector<uint8_t>> bytes = read ? read(path) : std::nullopt;
    if (!bytes) {
        Engine::Log::Error("no structure data to load!");
        return false;
    }
    std::string failure;
    const std::optional<StructureTemplate> parsed =
        StructureTemplateFormat::Read(*bytes, layout, failure);
    if (!parsed) {
        Engine::Log::Error(std::string("Bad structure data for: ") + StructureName(kind) + " (" +
                           path + "), " + failure);
        return false;
    }
    blockData.assign({0, 0, 0, static_cast<int32_t>(parsed->blockSection.size()),
                      static_cast<int32_t>(parsed->directionSection.size())});
    blockData.insert(blockData.end(), parsed->blockSection.begin(), parsed->blockSection.end());
    blockData.insert(blockData.end(), parsed->directionSection.begin(),
                     parsed->directionSection.end());
    floorLength = parsed->floorLength;
    return true;
}

bool StructureData::HasTemplate(Structures structure) const {
    const auto kind = static_cast<int32_t>(structure);
    // A parsed template has at least its five leading entries, so an empty list means that none
    // was loaded. The range test comes first because it guards the index.
    return IsTemplateKind(kind) && !structureBlockData[static_cast<size_t>(kind)].empty();
}

void StructureData::PlaceStructure(Structures structure, Generators::BlockWriter& chunk,
                                   const Index& position) const {
    if (!HasTemplate(structure)) {
        Engine::Log::Error(std::string("Missing structure data for: ") + StructureName(structure));
        return;
    }
    // Integer halving: a floor length of 7 at x = 8 starts at 5 and has its middle column on 8.
    // The height is not shifted, so the bottom layer lands on position.y.
    const int32_t half = floorLengths[static_cast<size_t>(structure)] / 2;
    LoadWithOffset(static_cast<int32_t>(structure),
                   Index(position.x - half, position.y, position.z - half), chunk);
}

void StructureData::LoadWithOffset(int32_t structureIndex, const Index& offset,
                                   Generators::BlockWriter& chunk) const {
    // Callable directly with a raw index, so it checks again, but returns without logging.
    if (!HasTemplate(static_cast<Structures>(structureIndex))) {
        return;
    }
    const auto kind = static_cast<size_t>(structureIndex);
    const std::vector<int32_t>& blockData = structureBlockData[kind];
    const std::vector<int32_t>& directionData = structureDirectionData[kind];
    const int64_t width = layout.width;
    const int64_t area = width * width;
    // The reader bounded every running index by the template's space, so the
    // cell coordinates below fit in 32 bits.
    auto cell = [&](int64_t index, int32_t& x, int32_t& y, int32_t& z) {
        // Undoes index = x + z * width + y * area. With width 16, index 530 is x = 2, z = 1, y =
        // 2.
        x = offset.x + static_cast<int32_t>(index % width);
        z = offset.z + static_cast<int32_t>((index % area) / width);
        y = offset.y + static_cast<int32_t>(index / area);
    };
    const auto blockCount = static_cast<size_t>(blockData[3]);
    WalkRuns(blockData.data() + BlockSectionStart, blockCount, [&](int64_t index, int32_t type) {
        int32_t x = 0, y = 0, z = 0;
        cell(index, x, y, z);
        chunk.SetBlock(x, y, z, static_cast<BlockType>(type), false, false, true, false);
    });
    // A second walk that starts again at cell 0: direction runs are independent of block runs. It
    // comes after the blocks, so a direction is set once its cell has been written.
    WalkRuns(directionData.data(), directionData.size(), [&](int64_t index, int32_t direction) {
        int32_t x = 0, y = 0, z = 0;
        cell(index, x, y, z);
        chunk.SetBlockDirection(x, y, z, static_cast<Direction>(direction));
    });
}

}  // namespace Delvemark::StructureBuilding
