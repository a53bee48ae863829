/*
 * Converts building templates between their binary form and run lists. Read checks the sizes and
 * header fields, copies both sections, then checks every run against the layout's cell count,
 * stopping at the first failure with a message. Write emits the same field order without checking
 * anything, so Read is where the rules are enforced.
 */
#include "generation/StructureTemplate.h"

#include <string_view>

namespace Delvemark::StructureBuilding {

namespace {

// Assembles the value byte by byte, lowest first, so the result does not depend on the machine's
// byte order: 44, 1, 0, 0 gives 300. The caller must ensure that four bytes exist at the offset.
int32_t ReadInt(std::span<const uint8_t> bytes, size_t offset) {
    const uint32_t value = static_cast<uint32_t>(bytes[offset]) |
                           (static_cast<uint32_t>(bytes[offset + 1]) << 8) |
                           (static_cast<uint32_t>(bytes[offset + 2]) << 16) |
                           (static_cast<uint32_t>(bytes[offset + 3]) << 24);
    return static_cast<int32_t>(value);
}

void AppendInt(std::vector<uint8_t>& bytes, int32_t value) {
    // Shifting the unsigned form keeps negative values well defined; ReadInt restores them.
    const auto bits = static_cast<uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8) {
        bytes.push_back(static_cast<uint8_t>((bits >> shift) & 0xFFu));
    }
}

bool IsGapOrInRange(int32_t value, int32_t first, int32_t last) {
    // A negative value is refused even though it is below 2: just 0 and 1 count as gaps.
    return value == 0 || value == 1 || (value >= first && value <= last);
}

// Checks one section's runs: lengths of at least 1, values that are gaps or
// in range, and a running index that stays inside the template's space.
bool CheckRuns(std::span<const int32_t> runs, int32_t first, int32_t last, int64_t cellCount,
               std::string_view section, std::string& failure) {
    int64_t index = 0;
    for (size_t pair = 0; pair + 1 < runs.size(); pair += 2) {
        const int32_t length = runs[pair];
        const int32_t value = runs[pair + 1];
        const std::string where = std::string(section) + " run " + std::to_string(pair / 2);
        // A zero or negative length would let the index stand still or run backwards, and the
        // bound below would no longer hold for every cell.
        if (length < 1) {
            failure = where + " has length " + std::to_string(length) + ", not at least 1";
            return false;
        }
        if (!IsGapOrInRange(value, first, last)) {
            failure = where + " has value " + std::to_string(value) + ", not a gap (0, 1) or " +
                      std::to_string(first) + "..." + std::to_string(last);
            return false;
        }
        index += length;
        // The index is now one past the run's last cell, so equality is allowed: in a 16 x 16 x 32
        // space a run may end at 8192, its last cell being 8191.
        if (index > cellCount) {
            failure = where + " ends at index " + std::to_string(index) + ", past the template's " +
                      std::to_string(cellCount) + " cells";
            return false;
        }
    }
    return true;
}

}  // namespace

std::optional<StructureTemplate> StructureTemplateFormat::Read(std::span<const uint8_t> bytes,
                                                               const TemplateLayout& layout,
                                                               std::string& failure) {
    // Must precede the three header reads, which do not check bounds themselves.
    if (bytes.size() < static_cast<size_t>(HeaderBytes)) {
        failure = "reading the header: " + std::to_string(bytes.size()) +
                  " bytes, fewer than the 12 of the header";
        return std::nullopt;
    }
    if (bytes.size() % 4 != 0) {
        failure = "reading the header: " + std::to_string(bytes.size()) +
                  " bytes, not a whole number of integers";
        return std::nullopt;
    }
    const int32_t floorLength = ReadInt(bytes, 0);
    const int32_t blockCount = ReadInt(bytes, 4);
    const int32_t directionCount = ReadInt(bytes, 8);
    if (floorLength < 1 || floorLength > layout.width) {
        failure = "checking the floor length: " + std::to_string(floorLength) + " is not 1..." +
                  std::to_string(layout.width);
        return std::nullopt;
    }
    // Each run is a pair of integers, so an odd count would leave a length without its value.
    if (blockCount < 0 || blockCount % 2 != 0 || directionCount < 0 || directionCount % 2 != 0) {
        failure = "checking the counts: block count " + std::to_string(blockCount) +
                  " and direction count " + std::to_string(directionCount) +
                  " must be even and not negative";
        return std::nullopt;
    }
    // Computed in 64 bits because four times a large count does not fit in 32. Counts of 4 and 2
    // need 12 + 4 * 6 = 36 bytes.
    const int64_t expectedSize =
        HeaderBytes + 4 * (static_cast<int64_t>(blockCount) + static_cast<int64_t>(directionCount));
    // Requires an exact match, so neither missing nor trailing bytes pass. It also comes before
    // the reserves and read loops, which rely on the counts being backed by real data.
    if (expectedSize != static_cast<int64_t>(bytes.size())) {
        failure = "checking the counts: they need " + std::to_string(expectedSize) +
                  " bytes but the template has " + std::to_string(bytes.size());
        return std::nullopt;
    }

    StructureTemplate structure;
    structure.floorLength = floorLength;
    structure.blockSection.reserve(static_cast<size_t>(blockCount));
    structure.directionSection.reserve(static_cast<size_t>(directionCount));
    size_t offset = HeaderBytes;
    for (int32_t i = 0; i < blockCount; i++, offset += 4) {
        structure.blockSection.push_back(ReadInt(bytes, offset));
    }
    for (int32_t i = 0; i < directionCount; i++, offset += 4) {
        structure.directionSection.push_back(ReadInt(bytes, offset));
    }

    // The cast on the first factor makes the whole product 64-bit.
    const int64_t cellCount = static_cast<int64_t>(layout.width) * layout.width * layout.height;
    // Blocks are checked first, and a failure there skips the directions, so the message names the
    // first bad run.
    if (!CheckRuns(structure.blockSection, FirstBlockType, LastBlockType, cellCount, "block",
                   failure) ||
        !CheckRuns(structure.directionSection, FirstDirection, LastDirection, cellCount,
                   "direction", failure)) {
        failure = "checking the runs: " + failure;
        return std::nullopt;
    }
    return structure;
}

std::vector<uint8_t> StructureTemplateFormat::Write(const StructureTemplate& structure) {
    std::vector<uint8_t> bytes;
    // The exact final size, so the appends below need no reallocation.
    bytes.reserve(HeaderBytes +
                  4 * (structure.blockSection.size() + structure.directionSection.size()));
    AppendInt(bytes, structure.floorLength);
    // Counts are numbers of integers, not of runs: two runs are stored as 4.
    AppendInt(bytes, static_cast<int32_t>(structure.blockSection.size()));
    AppendInt(bytes, static_cast<int32_t>(structure.directionSection.size()));
    for (const int32_t value : structure.blockSection) {
        AppendInt(bytes, value);
    }
    for (const int32_t value : structure.directionSection) {
        AppendInt(bytes, value);
    }
    return bytes;
}

}  // namespace Delvemark::StructureBuilding
