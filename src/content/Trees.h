#pragma once

#include "generation/TreeGenerator.h"

namespace Delvemark::Content {

// Fills the tree tables for every TreeType.
void ConfigureTrees(Generators::TreeGenerator& trees);

}  // namespace Delvemark::Content
