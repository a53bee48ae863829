#include "persistence/RegionFile.h"

#include <fmt/format.h>

#include "engine/Log.h"
#include "persistence/ChunkRecord.h"
#include "world/Index.h"

namespace Delvemark {
namespace {

std::vector<int32_t> ToInts(std::span<const uint8_t> bytes) {
    std::vector<int32_t> ints(bytes.size() / 4);
    for (size_t i = 0; i < ints.size(); i++) {
        const size_t offset = 4 * i;
        ints[i] = static_cast<int32_t>(
            uint32_t{bytes[offset]} | (uint32_t{bytes[offset + 1]} << 8) |
            (uint32_t{bytes[offset + 2]} << 16) | (uint32_t{bytes[offset + 3]} << 24));
    }
    return ints;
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

std::vector<uint8_t> RegionFile::Encode(const RegionRecords& records) {
    size_t ints = 1;
    for (const auto& [hash, record] : records) {
        ints += record.size();
    }
    std::vector<uint8_t> bytes;
    bytes.reserve(4 * ints);
    AppendIntToByteList(static_cast<int32_t>(records.size()), bytes);
    for (const auto& [hash, record] : records) {
        for (const int32_t value : record) {
            AppendIntToByteList(value, bytes);
        }
    }
    return bytes;
}

void RegionFile::Decode(std::span<const uint8_t> bytes, RegionRecords& records,
                        std::string_view fileName) {
    if (bytes.size() % 4 != 0) {
        Engine::Log::Warning(
            fmt::format("Region file {} ends with {} stray bytes", fileName, bytes.size() % 4));
    }
    const std::vector<int32_t> ints = ToInts(bytes);
    if (ints.empty() || ints[0] <= 0) {
        return;
    }
    const int32_t recordCount = ints[0];
    std::span<const int32_t> rest = std::span(ints).subspan(1);
    size_t duplicates = 0;
    for (int32_t i = 0; i < recordCount; i++) {
        const auto length = ChunkRecord::FramedLength(rest);
        if (!length) {
            Engine::Log::Error(fmt::format(
                "Region file {} ends inside record {} of {}; the records before it are kept",
                fileName, i, recordCount));
            return;
        }
        const std::span<const int32_t> record = rest.first(*length);
        rest = rest.subspan(*length);
        const Index chunkIndex(record[0], record[1], record[2]);
        const int64_t hash = chunkIndex.ComputeHash();
        // A damaged file can repeat one record thousands of times; the first few
        // reports say enough.
        if (!records.try_emplace(hash, record.begin(), record.end()).second &&
            ++duplicates <= MaxDuplicateReports) {
            Engine::Log::Error(fmt::format("Duplicate: {}, {} X: {} Y: {} Z: {}", i, hash,
                                           chunkIndex.x, chunkIndex.y, chunkIndex.z));
        }
    }
    if (duplicates > MaxDuplicateReports) {
        Engine::Log::Error(fmt::format("Region file {}: {} more duplicates skipped", fileName,
                                       duplicates - MaxDuplicateReports));
    }
    if (!rest.empty()) {
        Engine::Log::Warning(fmt::format("Region file {} has {} ints after its {} records",
                                         fileName, rest.size(), recordCount));
    }
}

}  // namespace Delvemark
