#pragma once

#include <vector>

#include "generation/CarverSettings.h"
#include "generation/OreGenerator.h"

namespace Delvemark::Content {

// How the world's caves, caverns and ravines are shaped.
Generators::CarverSettings MakeCarverSettings();

// The ore veins laid into every chunk, in the order they are laid: later
// kinds only replace stone that earlier veins left.
std::vector<Generators::OreGenerator> MakeOreGenerators();

}  // namespace Delvemark::Content
