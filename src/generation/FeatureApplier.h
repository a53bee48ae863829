#pragma once

#include "generation/FeatureList.h"

namespace Delvemark {
class Chunk;
}

namespace Delvemark::Generators {

// Makes the writes of `list` aimed at `chunk` (its `target` group) on that
// chunk, in their order: full writes with their overwrite flag, ore veins only
// into their rock, plants with their facing and placement.
void ApplyFeatures(const FeatureList& list, const FeatureList::Target& target, Chunk& chunk);

}  // namespace Delvemark::Generators
