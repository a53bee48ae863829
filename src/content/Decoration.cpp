/*
 * Hands the world's carver, ore and tree settings to a feature generator.
 */
#include "content/Decoration.h"

#include "content/Trees.h"
#include "content/Underground.h"
#include "generation/FeatureGenerator.h"

namespace Delvemark::Content {

void ConfigureDecoration(Generators::FeatureGenerator& generator) {
    // The cast assigns only the decorator's CarverSettings base and leaves its other members
    // alone.
    static_cast<Generators::CarverSettings&>(generator.decorator) = MakeCarverSettings();
    generator.decorator.oreGenerators = MakeOreGenerators();
    ConfigureTrees(generator.trees);
}

}  // namespace Delvemark::Content
