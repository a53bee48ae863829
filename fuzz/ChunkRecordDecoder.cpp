// The chunk record decoder fed with arbitrary ints. The first three bytes choose
// the chunk's cell count, so that small chunks and chunks with runs longer
// than 16 bits are both reached.
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/Log.h"
#include "persistence/ChunkRecord.h"

using namespace Delvemark;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        Engine::Log::SetConsoleEnabled(false);
        return true;
    }();
    (void)quiet;
    if (size < 3) {
        return 0;
    }
    const size_t cellCount =
        (size_t{data[0]} | (size_t{data[1]} << 8) | (size_t{data[2]} << 16)) % 140000;
    std::vector<int32_t> record((size - 3) / 4);
    if (!record.empty()) {
        std::memcpy(record.data(), data + 3, record.size() * 4);
    }
    DecodedChunkRecord decoded;
    if (const auto failure = ChunkRecord::Decode(record, cellCount, decoded)) {
        (void)ChunkRecord::CorruptMessage(record, cellCount, *failure);
        return 0;
    }
    // An accepted record means the same chunk once encoded again.
    std::vector<int32_t> encoded;
    ChunkRecord::Encode(decoded.chunkIndex, decoded.blocks, decoded.directions, decoded.herds,
                        encoded);
    DecodedChunkRecord again;
    if (ChunkRecord::Decode(encoded, cellCount, again) || again.blocks != decoded.blocks ||
        again.directions != decoded.directions || again.herds != decoded.herds) {
        __builtin_trap();
    }
    return 0;
}
