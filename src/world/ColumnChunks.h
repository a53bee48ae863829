#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace Delvemark {

class Chunk;

// The chunks above and below one chunk in its column, each looked up in the
// chunk table at most once. A pass over all of a chunk's columns that reads
// the ground height of each (the light's sky fill, the height map) would
// otherwise look every row's chunk up again for every column.
// What it holds is what the table held when first asked; it lives for one pass.
class ColumnChunks {
public:
    explicit ColumnChunks(const Chunk& chunk) : chunk(chunk) {}

    // The chunk `steps` rows above this one (below when negative); the chunk
    // itself at 0; null where none is loaded.
    const Chunk* AtStep(int32_t steps);

private:
    struct Looked {
        int32_t steps;
        std::shared_ptr<Chunk> chunk;
    };
    const Chunk& chunk;
    std::vector<Looked> looked;  // a handful of rows at most
};

}  // namespace Delvemark
