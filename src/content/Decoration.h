#pragma once

namespace Delvemark::Generators {
class WorldGenerator;
}

namespace Delvemark::Content {

// The world's carver settings, ore veins and tree tables. The structure
// templates are resources and are read separately.
void ConfigureDecoration(Generators::WorldGenerator& generator);

}  // namespace Delvemark::Content
