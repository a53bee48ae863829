// The region file reader, and the chunk record checks every record it keeps
// goes through when its chunk loads, fed with arbitrary files.
#include <cstdint>
#include <span>

#include "engine/Log.h"
#include "persistence/ChunkRecord.h"
#include "persistence/RegionFile.h"

using namespace Delvemark;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        Engine::Log::SetConsoleEnabled(false);
        return true;
    }();
    (void)quiet;
    RegionRecords records;
    RegionFile::Decode(std::span(data, size), records, "fuzz.dmd");
    DecodedChunkRecord decoded;
    for (const auto& [hash, record] : records) {
        ChunkRecord::Decode(record, 128, decoded);
        ChunkRecord::Decode(record, 16 * 32 * 16, decoded);
    }
    // The records kept are written back exactly.
    RegionRecords again;
    RegionFile::Decode(RegionFile::Encode(records), again, "fuzz.dmd");
    if (again != records) {
        __builtin_trap();
    }
    return 0;
}
