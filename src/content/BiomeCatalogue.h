#pragma once

#include "generation/BiomeSelection.h"

namespace Delvemark::Content {

// The world's 13 biomes, indexed by biome id. The ten land biomes are chosen
// by climate; their open temperature and rainfall ranges tile the stack's
// temperatures 1...39 and rainfall 0...39 without gap or overlap, so every
// land climate has exactly one biome:
//
//   rainfall:       0-9        10-19      20-29        30-39
//   temp  1-9   StoneMountains  "        Taiga        MegaTaiga
//   temp 10-19  Plains          "        BirchForest  BirchForest
//   temp 20-29  Plains          "        Forest       Swamp
//   temp 30-39  Desert        Savanna    Jungle       Jungle
//
// Ocean, river and beach are placed by the stack itself.
Biomes::BiomeList MakeBiomes();

}  // namespace Delvemark::Content
