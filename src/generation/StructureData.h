#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "generation/BlockWriter.h"
#include "generation/StructureNames.h"
#include "generation/StructureTemplate.h"
#include "world/Index.h"

namespace Delvemark::StructureBuilding {

// Reads a resource's bytes by its path ("Structures/VillageHouse"); nothing
// when the resource is missing.
using ResourceReader =
    std::function<std::optional<std::vector<uint8_t>>(const std::string& resourcePath)>;

// The building templates of one open world: read once when the world opens
// and stamped into chunks by the decorator.
class StructureData {
public:
    // Position in structureBlockData where the block section starts: three
    // zeros, then the block and direction counts.
    static constexpr size_t BlockSectionStart = 5;

    // The space the templates' runs were laid out in (the compiler's width).
    TemplateLayout layout;
    std::array<int32_t, StructuresCount> floorLengths{};
    // Per kind: three zeros, B, D, the block section, the direction section.
    std::array<std::vector<int32_t>, StructuresCount> structureBlockData;
    // Per kind: the direction section alone.
    std::array<std::vector<int32_t>, StructuresCount> structureDirectionData;

    // "Structures/" followed by the kind's name.
    static std::string ResourcePath(Structures structure);
    // Reads resources from files under a folder: folder / (path + ".bytes").
    static ResourceReader FolderReader(std::string folder);

    // Empties the tables and reads the templates of SpiralSteps ... VillageHouse.
    void Initialise(const ResourceReader& read);
    // Reads one template into the tables; a missing or bad template leaves
    // the kind without one (logged).
    bool ReadStructureData(int32_t structure, const ResourceReader& read);
    // Parses one template into a list laid out like structureBlockData.
    bool ReadStructureData(int32_t structure, const ResourceReader& read,
                           std::vector<int32_t>& blockData, int32_t& floorLength) const;

    bool HasTemplate(Structures structure) const;
    // Stamps the template so that its centre column lands on `position`
    // (chunk-local); blocks outside the chunk go to its neighbours.
    void PlaceStructure(Structures structure, Generators::BlockWriter& chunk,
                        const Index& position) const;
    // The stamping itself: template cell (x, y, z) goes to offset + (x, y, z).
    void LoadWithOffset(int32_t structureIndex, const Index& offset,
                        Generators::BlockWriter& chunk) const;
};

}  // namespace Delvemark::StructureBuilding
