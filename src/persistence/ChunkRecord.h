#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "world/BlockType.h"
#include "world/Index.h"

namespace Delvemark {

// One saved herd: its animal kind, how many members it had and where it stood
// (chunk-local, rounded).
struct HerdRecord {
    int32_t animalType = 0;
    int32_t memberCount = 0;
    Index position;

    friend bool operator==(const HerdRecord& a, const HerdRecord& b) {
        return a.animalType == b.animalType && a.memberCount == b.memberCount &&
               a.position == b.position;
    }
};

// A chunk record read back and checked: one block type and one direction per
// cell in storage order, and the herds.
struct DecodedChunkRecord {
    Index chunkIndex;
    std::vector<int32_t> blocks;
    std::vector<int32_t> directions;
    std::vector<HerdRecord> herds;
};

// Why a record was refused: the position in the record where reading stopped.
struct ChunkRecordFailure {
    size_t position = 0;
    std::string reason;
};

// The flat int list one chunk is saved as:
//   x, y, z of the chunk index; B; D;
//   B ints of block runs (length, type); D ints of direction runs (length, direction);
//   H; then 5 ints per herd (animal type, members, x, y, z).
// Run lengths are 1...65535 and run values the low 16 bits of the value;
// directions come back as signed 16-bit numbers (65533 is -3).
class ChunkRecord {
public:
    static constexpr size_t InstructionCount = 3;
    static constexpr size_t DirectionCount = 4;
    static constexpr size_t StartingIndex = 5;
    static constexpr int32_t MaxRunLength = 65535;
    // Accepted values; anything else in a record means damage.
    // The last type a cell may hold: a record naming Last (which the block
    // write refuses) is damage, and its chunk is generated afresh.
    static constexpr int32_t HighestBlockType = LastRealBlockType;
    static constexpr int32_t LowestDirection = -5;
    static constexpr int32_t HighestDirection = 5;
    static constexpr int32_t FirstAnimalType = 1;  // AnimalTypes::Zapple
    static constexpr int32_t LastAnimalType = 7;   // AnimalTypes::Driftjelly
    static constexpr int32_t MaxHerdMembers = 256;

    // Clears record and writes the header with both counts 0.
    static void Begin(std::vector<int32_t>& record, const Index& chunkIndex);
    // Appends the runs of count values; valueAt(i) gives value i. Runs longer than
    // MaxRunLength are split, so chunks of any size fit the 16-bit lengths.
    template <typename ValueAt>
    static void AppendRuns(std::vector<int32_t>& record, size_t count, ValueAt&& valueAt);
    // Call after the block runs, then after the direction runs.
    static void FinishBlockRuns(std::vector<int32_t>& record);
    static void FinishDirectionRuns(std::vector<int32_t>& record);
    static void AppendHerds(std::vector<int32_t>& record, std::span<const HerdRecord> herds);

    // The whole record of plain arrays (blocks and directions of equal length).
    static void Encode(const Index& chunkIndex, std::span<const int32_t> blocks,
                       std::span<const int32_t> directions, std::span<const HerdRecord> herds,
                       std::vector<int32_t>& record);

    // Checks every count and value of a record against a chunk of cellCount cells
    // and decodes it into out (reused as scratch). A record is accepted only
    // whole: on failure out holds nothing usable.
    static std::optional<ChunkRecordFailure> Decode(std::span<const int32_t> record,
                                                    size_t cellCount, DecodedChunkRecord& out);

    // The number of ints the record starting at ints[0] occupies, judged from its
    // counts alone; no value when the counts are negative or run past the end.
    static std::optional<size_t> FramedLength(std::span<const int32_t> ints) {
        return FramedLength(ints.size(), [ints](size_t i) { return ints[i]; });
    }
    // The same over `available` ints that intAt(i) reads.
    template <typename IntAt>
    static std::optional<size_t> FramedLength(size_t available, IntAt&& intAt);

    // "Corrupt chunk data for chunk: x,y,z Length: ... Data Length: ...\n Index: p a, b"
    static std::string CorruptMessage(std::span<const int32_t> record, size_t cellCount,
                                      const ChunkRecordFailure& failure);

    static int32_t DirectionFromRunValue(int32_t value) {
        return static_cast<int16_t>(static_cast<uint16_t>(value));
    }
};

template <typename IntAt>
std::optional<size_t> ChunkRecord::FramedLength(size_t available, IntAt&& intAt) {
    constexpr int64_t HerdInts = 5;
    if (available < StartingIndex + 1) {
        return std::nullopt;
    }
    const int64_t blockInts = intAt(InstructionCount);
    const int64_t directionInts = intAt(DirectionCount);
    if (blockInts < 0 || directionInts < 0) {
        return std::nullopt;
    }
    const int64_t herdCountAt = int64_t{StartingIndex} + blockInts + directionInts;
    if (herdCountAt >= static_cast<int64_t>(available)) {
        return std::nullopt;
    }
    const int64_t herds = intAt(static_cast<size_t>(herdCountAt));
    if (herds < 0) {
        return std::nullopt;
    }
    const int64_t length = herdCountAt + 1 + herds * HerdInts;
    if (length > static_cast<int64_t>(available)) {
        return std::nullopt;
    }
    return static_cast<size_t>(length);
}

template <typename ValueAt>
void ChunkRecord::AppendRuns(std::vector<int32_t>& record, size_t count, ValueAt&& valueAt) {
    if (count == 0) {
        return;
    }
    int32_t current = static_cast<int32_t>(static_cast<uint32_t>(valueAt(size_t{0})) & 0xFFFFu);
    int32_t length = 1;
    for (size_t i = 1; i < count; i++) {
        const auto value = static_cast<int32_t>(static_cast<uint32_t>(valueAt(i)) & 0xFFFFu);
        if (value == current && length < MaxRunLength) {
            length++;
            continue;
        }
        record.push_back(length);
        record.push_back(current);
        current = value;
        length = 1;
    }
    record.push_back(length);
    record.push_back(current);
}

}  // namespace Delvemark
