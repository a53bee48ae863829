/*
 * Converts a region's records between a map in memory and one flat run of little-endian 32-bit
 * ints. Encode measures the records in one pass and fills an exactly sized buffer in a second.
 * Decode walks the same layout, asking ChunkRecord::FramedLength where each record ends, because
 * no record is preceded by its length. Problems go both into the returned check and into the log.
 */
#include "persistence/RegionFile.h"

#include <fmt/format.h>

#include "engine/Log.h"
#include "persistence/ChunkRecord.h"
#include "world/Index.h"

namespace Delvemark {
namespace {

// Does no bounds check, so index must be below bytes.size() / 4. Each byte is widened to unsigned
// before its shift, so a high top byte cannot overflow a signed int. The bytes 44, 1, 0, 0 give 44
// + 256 = 300.
int32_t IntAt(std::span<const uint8_t> bytes, size_t index) {
    const size_t offset = 4 * index;
    return static_cast<int32_t>(uint32_t{bytes[offset]} | (uint32_t{bytes[offset + 1]} << 8) |
                                (uint32_t{bytes[offset + 2]} << 16) |
                                (uint32_t{bytes[offset + 3]} << 24));
}

constexpr size_t MaxDuplicateReports = 10;

}  // namespace

void RegionFile::AppendIntToByteList(int32_t value, std::vector<uint8_t>& destination) {
    const auto bits = static_cast<uint32_t>(value);
    destination.push_back(static_cast<uint8_t>(bits));
    destination.push_back(static_cast<uint8_t>(bits >> 8));
    destination.push_back(static_cast<uint8_t>(bits >> 16));
    destination.push_back(static_cast<uint8_t>(bits >> 24));
}

// The map keys are not written: Decode computes them again from the first three ints of each
// record, so those ints must agree with the key. Records of 5 and 7 ints need 1 + 5 + 7 = 13 ints,
// or 52 bytes.
std::vector<uint8_t> RegionFile::Encode(const RegionRecords& records) {
    size_t ints = 1;
    for (const auto& [hash, record] : records) {
        ints += record.size();
    }
    std::vector<uint8_t> bytes(4 * ints);
    uint8_t* out = bytes.data();
    // Writes through a moving pointer without a check, so the sum above must count exactly the
    // ints put below.
    const auto put = [&out](int32_t value) {
        const auto bits = static_cast<uint32_t>(value);
        out[0] = static_cast<uint8_t>(bits);
        out[1] = static_cast<uint8_t>(bits >> 8);
        out[2] = static_cast<uint8_t>(bits >> 16);
        out[3] = static_cast<uint8_t>(bits >> 24);
        out += 4;
    };
    put(static_cast<int32_t>(records.size()));
    for (const auto& [hash, record] : records) {
        for (const int32_t value : record) {
            put(value);
        }
    }
    return bytes;
}

std::string RegionFileCheck::Summary() const {
    std::string summary;
    for (const std::string& problem : problems) {
        summary += summary.empty() ? "" : "; ";
        summary += problem;
    }
    return summary;
}

// Adds to records without clearing it. A chunk already in the map therefore counts as a duplicate,
// and its existing record wins over the one in the file.
RegionFileCheck RegionFile::Decode(std::span<const uint8_t> bytes, RegionRecords& records,
                                   std::string_view where) {
    RegionFileCheck check;
    if (bytes.empty()) {
        check.problems.emplace_back("it is empty");
        Engine::Log::Error(fmt::format("Region file {} is empty", where));
        return check;
    }
    // Stray bytes do not stop the reading, as the division below drops them: 4002 bytes are read
    // as 1000 ints with 2 left over.
    if (bytes.size() % 4 != 0) {
        check.problems.push_back(fmt::format("it ends with {} stray bytes", bytes.size() % 4));
        Engine::Log::Warning(
            fmt::format("Region file {} ends with {} stray bytes", where, bytes.size() % 4));
    }
    // Framed straight from the bytes: a region file can run to megabytes, and a
    // second copy of it as ints cost as much as the reading.
    const size_t intCount = bytes.size() / 4;
    // With one to three bytes there is no count to read, and the stray bytes are already reported.
    if (intCount == 0) {
        return check;
    }
    const int32_t recordCount = IntAt(bytes, 0);
    // A count of 0 with nothing after it is valid: it is the four-byte file Encode makes from an
    // empty map.
    if (recordCount < 0 || (recordCount == 0 && intCount > 1)) {
        check.problems.push_back(fmt::format("it claims {} records before {} more bytes",
                                             recordCount, bytes.size() - 4));
        Engine::Log::Error(fmt::format("Region file {} claims {} records before {} more bytes",
                                       where, recordCount, bytes.size() - 4));
        return check;
    }
    size_t position = 1;
    size_t duplicates = 0;
    for (int32_t i = 0; i < recordCount; i++) {
        // position is the first int of the current record, and the reader's offsets count from
        // there. The length returned must fit in the ints left, since the unsigned subtraction
        // would wrap if position passed intCount.
        const auto length = ChunkRecord::FramedLength(
            intCount - position, [&](size_t offset) { return IntAt(bytes, position + offset); });
        if (!length) {
            check.problems.push_back(fmt::format("it ends inside record {} of {}", i, recordCount));
            Engine::Log::Error(fmt::format(
                "Region file {} ends inside record {} of {}; the records before it are kept", where,
                i, recordCount));
            return check;
        }
        const Index chunkIndex(IntAt(bytes, position), IntAt(bytes, position + 1),
                               IntAt(bytes, position + 2));
        const int64_t hash = chunkIndex.ComputeHash();
        // A damaged file can repeat one record thousands of times; the first few
        // reports say enough.
        const auto [entry, added] = records.try_emplace(hash);
        // Ints are copied only for a new entry, so a repeated record costs no allocation for its
        // contents.
        if (added) {
            entry->second.resize(*length);
            for (size_t j = 0; j < *length; j++) {
                entry->second[j] = IntAt(bytes, position + j);
            }
        } else {
            if (duplicates == 0) {
                check.problems.emplace_back("it holds a chunk twice");
            }
            // The check gets one problem however many repeats there are. With 25 duplicates the
            // log gets 10 lines here and one line after the loop for the other 15.
            if (++duplicates <= MaxDuplicateReports) {
                Engine::Log::Error(fmt::format("Duplicate: {}, {} X: {} Y: {} Z: {} in {}", i, hash,
                                               chunkIndex.x, chunkIndex.y, chunkIndex.z, where));
            }
        }
        // Duplicates are stepped over as well, or the next round would read the same record again.
        position += *length;
    }
    if (duplicates > MaxDuplicateReports) {
        Engine::Log::Error(fmt::format("Region file {}: {} more duplicates skipped", where,
                                       duplicates - MaxDuplicateReports));
    }
    if (position < intCount) {
        check.problems.push_back(
            fmt::format("it has {} ints after its {} records", intCount - position, recordCount));
        Engine::Log::Warning(fmt::format("Region file {} has {} ints after its {} records", where,
                                         intCount - position, recordCount));
    }
    return check;
}

}  // namespace Delvemark
