#pragma once

#include "generation/ChunkKey.h"

namespace Delvemark::Generators {

struct NaturalChunk;

// Hands out any chunk as the seed makes it (terrain and carving), whether or
// not it is loaded. None for chunks above the highest terrain.
class NaturalSource {
public:
    virtual ~NaturalSource() = default;
    virtual const NaturalChunk* Natural(ChunkPlace place) = 0;
};

}  // namespace Delvemark::Generators
