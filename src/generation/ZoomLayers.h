#pragma once

#include "generation/GenerationLayer.h"

namespace Delvemark::Generators {

// Doubles the resolution of its parent: every parent cell becomes a 2 x 2
// block whose other three cells pick between the cell and its neighbours.
class ZoomGenerationLayer : public GenerationLayer {
public:
    ZoomGenerationLayer(int64_t seed, GenerationLayer* parent) : GenerationLayer(seed, parent) {}

    static GenerationLayer* Magnify(LayerStore& store, int64_t seedAdjustment,
                                    GenerationLayer* parent, int32_t zoomLevel) {
        return BuildLayerChain<ZoomGenerationLayer>(store, seedAdjustment, parent, zoomLevel);
    }

    std::span<int32_t> GetData(IntCache& cache, int32_t areaX, int32_t areaZ, int32_t areaWidth,
                               int32_t areaLength) override;

protected:
    // The two edge cells of a 2 x 2 block; plain zooms pick one of the two.
    virtual int32_t SelectEdge(int32_t a, int32_t b) { return SelectRandom(a, b); }
};

// A zoom whose corner cell is a plain random pick: coastlines come out ragged.
class FuzzyZoomGenerationLayer : public ZoomGenerationLayer {
public:
    using ZoomGenerationLayer::ZoomGenerationLayer;

    int32_t SelectModeOrRandom(int32_t a, int32_t b, int32_t c, int32_t d) override {
        return SelectRandom(a, b, c, d);
    }
};

// A zoom for temperatures: between two land temperatures the edge cell takes
// the midpoint, so climates blend instead of jumping.
class TemperatureZoom : public ZoomGenerationLayer {
public:
    using ZoomGenerationLayer::ZoomGenerationLayer;

    static GenerationLayer* Magnify(LayerStore& store, int64_t seedAdjustment,
                                    GenerationLayer* parent, int32_t zoomLevel) {
        return BuildLayerChain<TemperatureZoom>(store, seedAdjustment, parent, zoomLevel);
    }

    int32_t SelectDifference(int32_t a, int32_t b);

protected:
    int32_t SelectEdge(int32_t a, int32_t b) override { return SelectDifference(a, b); }
};

}  // namespace Delvemark::Generators
