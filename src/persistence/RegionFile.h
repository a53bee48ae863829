#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <string>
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

// What reading a region file found wrong with its framing. A file the game
// wrote has none of this.
struct RegionFileCheck {
    std::vector<std::string> problems;

    bool Damaged() const { return !problems.empty(); }
    std::string Summary() const;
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
    // away before the chunk is saved anew. `where` names the region and its
    // file in messages. Every departure from what the game writes (an empty
    // file, a count of records of 0 or less before more bytes, framing damage,
    // duplicates, stray bytes) is in the check.
    static RegionFileCheck Decode(std::span<const uint8_t> bytes, RegionRecords& records,
                                  std::string_view where);
};

}  // namespace Delvemark
