/*
 * Converts one chunk's cells and herds to a flat list of ints and back. Encoding runs strictly
 * front to back: a header with zero counts, block runs, direction runs, herds, where each Finish
 * step works out its count from how far the list has grown. Decoding proves the section bounds
 * first, then DecodeRuns checks that each run section fills the chunk exactly, and the herds are
 * checked one by one at the end. A failure carries the position where reading stopped, and
 * CorruptMessage shows the ints found there.
 */
#include "persistence/ChunkRecord.h"

#include <fmt/format.h>

namespace Delvemark {
namespace {

// Must equal the number of ints AppendHerds writes per herd and the constant of the same name
// inside ChunkRecord::FramedLength.
constexpr size_t HerdInts = 5;

// Widens to 64 bits, so that sums and products of counts from a damaged record cannot overflow in
// Decode.
int64_t At(std::span<const int32_t> record, size_t position) {
    return record[position];
}

// Decodes the runs in [begin, end) into values (cellCount entries); the values
// must pass accept.
template <typename Accept>
std::optional<ChunkRecordFailure> DecodeRuns(std::span<const int32_t> record, size_t begin,
                                             size_t end, size_t cellCount,
                                             std::vector<int32_t>& values, const char* what,
                                             Accept&& accept) {
    // A reused vector keeps old values here; the check after the loop makes sure that every cell
    // was overwritten.
    values.resize(cellCount);
    size_t cell = 0;
    // Decode has already checked that the range has an even length and lies inside the record, so
    // p + 1 is in bounds.
    for (size_t p = begin; p < end; p += 2) {
        const int32_t length = record[p];
        const int32_t value = record[p + 1];
        if (length < 1 || length > ChunkRecord::MaxRunLength) {
            return ChunkRecordFailure{p, fmt::format("{} run length {} is not 1...{}", what, length,
                                                     ChunkRecord::MaxRunLength)};
        }
        // accept returns the value to store, which can differ from the run value, as it does for
        // negative directions.
        const auto decoded = accept(value);
        if (!decoded) {
            return ChunkRecordFailure{p, fmt::format("{} run value {} is not valid", what, value)};
        }
        // Compares with the room left before anything is filled. With 10 cells and 7 already
        // covered, a run of 4 is refused because only 3 remain. The subtraction cannot wrap, since
        // cell never passes cellCount.
        if (static_cast<size_t>(length) > cellCount - cell) {
            return ChunkRecordFailure{
                p, fmt::format("{} runs cover more than the chunk's {} cells", what, cellCount)};
        }
        std::fill_n(values.begin() + static_cast<std::ptrdiff_t>(cell), length, *decoded);
        cell += static_cast<size_t>(length);
    }
    if (cell != cellCount) {
        return ChunkRecordFailure{
            end, fmt::format("{} runs cover {} of the chunk's {} cells", what, cell, cellCount)};
    }
    return std::nullopt;
}

}  // namespace

void ChunkRecord::Begin(std::vector<int32_t>& record, const Index& chunkIndex) {
    record.clear();
    record.push_back(chunkIndex.x);
    record.push_back(chunkIndex.y);
    record.push_back(chunkIndex.z);
    // Placeholders for the two run counts, which are known only after the runs have been appended.
    record.push_back(0);
    record.push_back(0);
}

void ChunkRecord::FinishBlockRuns(std::vector<int32_t>& record) {
    // Counts everything behind the header as block runs, so it must be called before the first
    // direction run is appended. Three block runs make 11 ints, and the count is 11 - 5 = 6.
    record[InstructionCount] = static_cast<int32_t>(record.size() - StartingIndex);
}

void ChunkRecord::FinishDirectionRuns(std::vector<int32_t>& record) {
    // Subtracts the block count, so FinishBlockRuns must have run. With 13 ints and a block count
    // of 6, the direction count is 13 - 5 - 6 = 2, one run.
    record[DirectionCount] = static_cast<int32_t>(record.size() - StartingIndex -
                                                  static_cast<size_t>(record[InstructionCount]));
}

void ChunkRecord::AppendHerds(std::vector<int32_t>& record, std::span<const HerdRecord> herds) {
    // Written for a chunk without herds too, because Decode refuses a record that has no herd
    // count.
    record.push_back(static_cast<int32_t>(herds.size()));
    for (const HerdRecord& herd : herds) {
        record.push_back(herd.animalType);
        record.push_back(herd.memberCount);
        record.push_back(herd.position.x);
        record.push_back(herd.position.y);
        record.push_back(herd.position.z);
    }
}

void ChunkRecord::Encode(const Index& chunkIndex, std::span<const int32_t> blocks,
                         std::span<const int32_t> directions, std::span<const HerdRecord> herds,
                         std::vector<int32_t>& record) {
    Begin(record, chunkIndex);
    AppendRuns(record, blocks.size(), [&](size_t i) { return blocks[i]; });
    FinishBlockRuns(record);
    AppendRuns(record, directions.size(), [&](size_t i) { return directions[i]; });
    FinishDirectionRuns(record);
    AppendHerds(record, herds);
}

std::optional<ChunkRecordFailure> ChunkRecord::Decode(std::span<const int32_t> record,
                                                      size_t cellCount, DecodedChunkRecord& out) {
    // Herds are appended below, so those of the last record decoded into out have to go first;
    // blocks and directions are overwritten in place.
    out.herds.clear();
    if (record.size() < StartingIndex + 1) {
        return ChunkRecordFailure{record.size(), "the record is shorter than its header"};
    }
    out.chunkIndex = Index(record[0], record[1], record[2]);
    const int64_t blockInts = At(record, InstructionCount);
    const int64_t directionInts = At(record, DirectionCount);
    // An odd count would leave a run length without its value.
    if (blockInts < 0 || blockInts % 2 != 0 || directionInts < 0 || directionInts % 2 != 0) {
        return ChunkRecordFailure{
            InstructionCount,
            fmt::format("run counts {} and {} are not even counts", blockInts, directionInts)};
    }
    // The herd count sits right behind both run sections. Counts of 6 and 2 put it at position 13,
    // so the record needs at least 14 ints.
    const int64_t herdCountAt = int64_t{StartingIndex} + blockInts + directionInts;
    if (herdCountAt >= static_cast<int64_t>(record.size())) {
        return ChunkRecordFailure{record.size(), "the record is shorter than its run counts"};
    }
    const size_t directionsBegin = StartingIndex + static_cast<size_t>(blockInts);
    const size_t herdsAt = static_cast<size_t>(herdCountAt);

    if (auto failure = DecodeRuns(record, StartingIndex, directionsBegin, cellCount, out.blocks,
                                  "block", [](int32_t value) -> std::optional<int32_t> {
                                      if (value < 0 || value > HighestBlockType) {
                                          return std::nullopt;
                                      }
                                      return value;
                                  })) {
        return failure;
    }
    if (auto failure =
            DecodeRuns(record, directionsBegin, herdsAt, cellCount, out.directions, "direction",
                       [](int32_t value) -> std::optional<int32_t> {
                           // Checked before the narrowing to 16 bits, which would turn 65539 into
                           // 3 and let it pass as a direction.
                           if (value < 0 || value > 0xFFFF) {
                               return std::nullopt;
                           }
                           const int32_t direction = DirectionFromRunValue(value);
                           if (direction < LowestDirection || direction > HighestDirection) {
                               return std::nullopt;
                           }
                           return direction;
                       })) {
        return failure;
    }

    const int64_t herdCount = At(record, herdsAt);
    // The herds must fill the rest of the record exactly, so 2 herds need 10 more ints and
    // trailing ints are refused. This also bounds the reservation and keeps the reads in the loop
    // below inside the record.
    if (herdCount < 0 ||
        herdCount * int64_t{HerdInts} != static_cast<int64_t>(record.size() - herdsAt - 1)) {
        return ChunkRecordFailure{
            herdsAt, fmt::format("herd count {} does not match the record's {} ints", herdCount,
                                 record.size())};
    }
    out.herds.reserve(static_cast<size_t>(herdCount));
    for (size_t p = herdsAt + 1; p < record.size(); p += HerdInts) {
        HerdRecord herd;
        herd.animalType = record[p];
        herd.memberCount = record[p + 1];
        herd.position = Index(record[p + 2], record[p + 3], record[p + 4]);
        if (herd.animalType < FirstAnimalType || herd.animalType > LastAnimalType) {
            return ChunkRecordFailure{p,
                                      fmt::format("animal type {} is not valid", herd.animalType)};
        }
        if (herd.memberCount < 1 || herd.memberCount > MaxHerdMembers) {
            return ChunkRecordFailure{
                p, fmt::format("herd size {} is not 1...{}", herd.memberCount, MaxHerdMembers)};
        }
        out.herds.push_back(herd);
    }
    return std::nullopt;
}

std::string ChunkRecord::CorruptMessage(std::span<const int32_t> record, size_t cellCount,
                                        const ChunkRecordFailure& failure) {
    const std::string chunkText =
        record.size() >= 3 ? Index(record[0], record[1], record[2]).ToString() : "?";
    std::string message =
        fmt::format("Corrupt chunk data for chunk: {} Length: {} Data Length: {}\n Index: {}",
                    chunkText, record.size(), cellCount, failure.position);
    // Failures that point at the end of the record have no pair of ints to show, so the message
    // then stops at the position.
    if (failure.position + 1 < record.size()) {
        message += fmt::format(" {}, {}", record[failure.position], record[failure.position + 1]);
    }
    return message;
}

}  // namespace Delvemark
