#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <string_view>
#include <vector>

namespace Delvemark {

// The chunk records of one region, keyed by the chunk index hash.
using RegionRecords = std::map<int64_t, std::vector<int32_t>>;

// What a region file is checked against when it is read.
struct RegionLimits {
    size_t cellCount = 0;    // cells of one chunk
    int32_t regionSize = 0;  // chunk columns along one side of the region
};

// A region file: C (the number of records), then every record's ints, all
// 32-bit little-endian.
class RegionFile {
public:
    static std::vector<uint8_t> Encode(const RegionRecords& records);
    static void AppendIntToByteList(int32_t value, std::vector<uint8_t>& destination);

    // Region files are untrusted. Each record is framed by its counts (C, then B,
    // D and H of every record); a record whose counts are negative or run past the
    // end of the file ends the reading, keeping the records before it. Of two
    // records for one chunk the first is kept. The contents of a record are
    // checked when its chunk loads (ChunkRecord::Decode); a record that fails
    // there is still kept here and written back, so nothing on disk is thrown
    // away before the chunk is saved anew. fileName names the file in messages.
    static void Decode(std::span<const uint8_t> bytes, RegionRecords& records,
                       std::string_view fileName);
};

}  // namespace Delvemark
