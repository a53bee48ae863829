#pragma once

#include <cstdint>

namespace Delvemark {

// Kinds of creature. Declared here, below gameplay, because biomes name the
// herds they offer and generation requests them.
enum class AnimalTypes : int32_t {
    None = 0,
    Zapple = 1,
    Lumewool = 2,
    Brinehorn = 3,
    Pebblox = 4,
    Puddlet = 5,
    Reefgem = 6,
    Driftjelly = 7,
    Last = 8,
};

// The kind's name, as logs and reports print it; "None" for anything else.
const char* AnimalName(AnimalTypes type);

}  // namespace Delvemark
