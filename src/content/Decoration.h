#pragma once

namespace Delvemark::Generators {
class FeatureGenerator;
}

namespace Delvemark::Content {

// The world's carver settings, ore veins and tree tables. The structure
// templates are resources and are read separately.
void ConfigureDecoration(Generators::FeatureGenerator& generator);

}  // namespace Delvemark::Content
