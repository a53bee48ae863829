/*
 * Maps creature kinds to fixed text literals, so the returned pointer stays valid for the whole
 * run.
 */
#include "generation/AnimalTypes.h"

namespace Delvemark {

const char* AnimalName(AnimalTypes type) {
    switch (type) {
        case AnimalTypes::Zapple:
            return "Zapple";
        case AnimalTypes::Lumewool:
            return "Lumewool";
        case AnimalTypes::Brinehorn:
            return "Brinehorn";
        case AnimalTypes::Pebblox:
            return "Pebblox";
        case AnimalTypes::Puddlet:
            return "Puddlet";
        case AnimalTypes::Reefgem:
            return "Reefgem";
        case AnimalTypes::Driftjelly:
            return "Driftjelly";
        // None, Last and any out-of-range number end here, and so does a new kind until it gets a
        // case.
        default:
            return "None";
    }
}

}  // namespace Delvemark
