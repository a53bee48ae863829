#pragma once

namespace Delvemark {
class Chunk;
}

namespace Delvemark::Generators {

// A pass that runs over a chunk after its terrain, on the generation worker
// (the carvers, the decorator). Passes run in the order they were added.
class ChunkGenerationPass {
public:
    virtual ~ChunkGenerationPass() = default;
    virtual void Generate(Chunk& chunk) = 0;
};

}  // namespace Delvemark::Generators
