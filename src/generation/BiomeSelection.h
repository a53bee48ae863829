#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace Delvemark::Biomes {

class Biome;

using BiomeList = std::vector<std::unique_ptr<Biome>>;

// The biome list the selection layer chooses from, and its working lists of
// candidates, reused from one cell to the next. One per generation context.
class BiomeSelection {
public:
    explicit BiomeSelection(const BiomeList& biomes) : biomes(&biomes) {}

    const BiomeList& Biomes() const { return *biomes; }

    std::vector<int32_t> validTemperatures;
    std::vector<int32_t> validRainFalls;

private:
    const BiomeList* biomes;
};

}  // namespace Delvemark::Biomes
