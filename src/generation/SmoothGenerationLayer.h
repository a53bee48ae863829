#pragma once

#include "generation/GenerationLayer.h"

namespace Delvemark::Generators {

// Removes single-cell specks and straightens edges: a cell between two equal
// neighbours on one axis takes their value.
class SmoothGenerationLayer : public GenerationLayer {
public:
    using GenerationLayer::GenerationLayer;

    static GenerationLayer* Smooth(LayerStore& store, int64_t seedAdjustment,
                                   GenerationLayer* parent, int32_t passes) {
        return BuildLayerChain<SmoothGenerationLayer>(store, seedAdjustment, parent, passes);
    }

    std::span<int32_t> GetData(IntCache& cache, int32_t areaX, int32_t areaZ, int32_t areaWidth,
                               int32_t areaLength) override;
};

}  // namespace Delvemark::Generators
