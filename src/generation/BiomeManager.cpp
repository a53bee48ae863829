/*
 * Checks a description of generation layers against the biome records and builds the layers in
 * order, each one reading layers built before it. GenerateBiomes drops the old stack, checks the
 * whole description and the biomes, then alternates ValidateEntry and BuildEntry for each entry.
 * ownedLayers keeps the layers alive, while generatedLayers holds one plain pointer per entry,
 * which later entries use to find their inputs. The last layer receives the world seed and becomes
 * the input of biomeMap. Any failure goes through Fail, which leaves no partial stack behind.
 */
#include "generation/BiomeManager.h"

#include <algorithm>

#include "engine/Log.h"
#include "generation/ClimateLayers.h"
#include "generation/LandLayers.h"
#include "generation/RiverLayers.h"
#include "generation/SmoothGenerationLayer.h"
#include "generation/ZoomLayers.h"

namespace Delvemark::Biomes {
namespace {

using Type = BiomeManager::LayerType;
using namespace Generators;

// Must equal the number of LayerType values, which run from 0 without gaps. A new kind is refused
// as unknown until this is raised, and it also needs a case in LayerTypeName and BuildEntry.
constexpr int32_t LayerTypeCount = 16;

// The description is configured data, so the enum can hold a number that matches none of its
// names.
bool IsKnownType(Type type) {
    const auto value = static_cast<int32_t>(type);
    return value >= 0 && value < LayerTypeCount;
}

// The kinds that read no input ignore their parent index.
bool ReadsParent(Type type) {
    return type != Type::IslandGeneration && type != Type::AddRainfall;
}

}  // namespace

const char* LayerTypeName(BiomeManager::LayerType type) {
    switch (type) {
        case Type::IslandGeneration:
            return "IslandGeneration";
        case Type::FuzzyZoom:
            return "FuzzyZoom";
        case Type::AddIslands:
            return "AddIslands";
        case Type::Zoom:
            return "Zoom";
        case Type::RemoveExcessOcean:
            return "RemoveExcessOcean";
        case Type::AddTemperatures:
            return "AddTemperatures";
        case Type::DeepOcean:
            return "DeepOcean";
        case Type::InitialiseRivers:
            return "InitialiseRivers";
        case Type::BiomeGeneration:
            return "BiomeGeneration";
        case Type::MagnifyZoom:
            return "MagnifyZoom";
        case Type::RiverGeneration:
            return "RiverGeneration";
        case Type::Smooth:
            return "Smooth";
        case Type::Beaches:
            return "Beaches";
        case Type::MergeRivers:
            return "MergeRivers";
        case Type::TemperatureZoom:
            return "TemperatureZoom";
        case Type::AddRainfall:
            return "AddRainfall";
    }
    return "Unknown";
}

// selection and biomeMap keep references to biomes and intCache, so biomes filled in later are
// seen without rebuilding them. This also rests on the manager never being copied.
BiomeManager::BiomeManager() : selection(biomes), biomeMap(biomes, intCache) {}

bool BiomeManager::Initialise(int32_t worldSeed) {
    return GenerateBiomes(worldSeed);
}

bool BiomeManager::GenerateBiomes(int32_t worldSeed) {
    return GenerateBiomes(worldSeed, 0, static_cast<int32_t>(generationTypes.size()));
}

// Returns false so that a caller can log, clean up and leave in one statement. The plain pointers
// in generatedLayers and biomeMap must go together with the layers they point to.
bool BiomeManager::Fail(const std::string& reason) {
    Engine::Log::Error("The biome layer stack cannot be built: " + reason +
                       ". The world cannot start.");
    generatedLayers.clear();
    ownedLayers.clear();
    biomeMap.generatedBiomes = nullptr;
    return false;
}

std::string BiomeManager::ValidateBiomes(bool needsDeepOcean) const {
    // Ids 0, 1, 7 and 8 are written by the stack itself.
    constexpr size_t fixedIds = 9;
    // Comes first because the checks below index slots up to 8 directly.
    if (biomes.size() < fixedIds) {
        return "the biome list has " + std::to_string(biomes.size()) +
               " slots; it needs at least " + std::to_string(fixedIds);
    }
    for (size_t id = 0; id < biomes.size(); id++) {
        if (biomes[id] == nullptr) {
            return "biome slot " + std::to_string(id) + " is empty";
        }
        const std::string problem = biomes[id]->Validate();
        if (!problem.empty()) {
            return "biome " + std::to_string(id) + " (" + BiomeTypeName(biomes[id]->type) +
                   "): " + problem;
        }
    }
    // Slot 1 is missing here because any biome may serve as the fallback land. Reading the slots
    // is sound because the loop above has already refused empty ones.
    const std::pair<size_t, BiomeType> fixedSlots[] = {
        {0, BiomeType::Ocean}, {7, BiomeType::River}, {8, BiomeType::Beach}};
    for (const auto& [id, type] : fixedSlots) {
        if (biomes[id]->type != type) {
            return "biome slot " + std::to_string(id) + " must hold the " + BiomeTypeName(type) +
                   " biome";
        }
    }
    if (needsDeepOcean) {
        const int32_t range = biomes[0]->maxRainFall - biomes[0]->minRainFall;
        // Integer division: a range of 19 gives 1 and passes, while 9 gives 0 and is refused.
        if (range / 10 < 1) {
            return "the ocean biome's rainfall range is " + std::to_string(range) +
                   "; deep ocean draws from a tenth of it, so it must be at least 10";
        }
    }
    return {};
}

// built is the number of entries made so far in this run, not an index into the description. When
// building starts at offset 3, entry 5 sees built = 2 and may name only 0 or 1 as its input.
std::string BiomeManager::ValidateEntry(size_t entry, int32_t built) const {
    const Type type = generationTypes[entry];
    const int32_t parameter = otherParameters[entry];
    const std::string name = "entry " + std::to_string(entry) + " (" + LayerTypeName(type) + ")";
    const auto isEarlier = [built](int32_t index) { return index >= 0 && index < built; };

    if (ReadsParent(type) && !isEarlier(parentLayer[entry])) {
        return name + " names parent " + std::to_string(parentLayer[entry]) +
               ", which is not an entry built before it";
    }
    // The one parameter means different things per kind: a random bound for the first group, the
    // index of a second input for the next. The remaining kinds have no check on it here.
    switch (type) {
        case Type::IslandGeneration:
        case Type::AddTemperatures:
        case Type::AddRainfall:
            if (parameter < 1) {
                return name + " has the random bound " + std::to_string(parameter) +
                       "; bounds must be at least 1";
            }
            break;
        case Type::BiomeGeneration:
        case Type::MergeRivers:
            if (!isEarlier(parameter)) {
                return name + " names second input " + std::to_string(parameter) +
                       ", which is not an entry built before it";
            }
            break;
        default:
            break;
    }
    return {};
}

// Relies on ValidateEntry having accepted this entry just before, since the parent and second
// input are looked up without a range check.
GenerationLayer* BiomeManager::BuildEntry(size_t entry) {
    const int64_t seed = generationSeeds[entry];
    const int32_t parameter = otherParameters[entry];
    GenerationLayer* parent = nullptr;
    if (ReadsParent(generationTypes[entry])) {
        parent = generatedLayers[static_cast<size_t>(parentLayer[entry])];
    }
    // Growing ownedLayers moves the owning pointers but not the layers, so the returned address
    // stays good for as long as the stack exists.
    const auto add = [this](std::unique_ptr<GenerationLayer> layer) {
        ownedLayers.push_back(std::move(layer));
        return ownedLayers.back().get();
    };

    switch (generationTypes[entry]) {
        case Type::IslandGeneration:
            return add(std::make_unique<IslandGenerationLayer>(seed, parameter));
        case Type::FuzzyZoom:
            return add(std::make_unique<FuzzyZoomGenerationLayer>(seed, parent));
        case Type::AddIslands:
            // Here the parameter is a flag: 1 turns it on and any other number turns it off.
            return add(std::make_unique<AddIslandGenerationLayer>(seed, parent, parameter == 1));
        case Type::Zoom:
            return add(std::make_unique<ZoomGenerationLayer>(seed, parent));
        case Type::RemoveExcessOcean:
            return add(std::make_unique<RemoveOceanExcessGenerationLayer>(seed, parent));
        case Type::AddTemperatures:
            return add(std::make_unique<AddTemperaturesGenerationLayer>(seed, parent, parameter));
        case Type::DeepOcean:
            // Passes the ocean's full rainfall range; ValidateBiomes has made sure that it is at
            // least 10.
            return add(std::make_unique<DeepOceanGeneration>(
                seed, parent, biomes[0]->maxRainFall - biomes[0]->minRainFall));
        case Type::InitialiseRivers:
            return add(std::make_unique<InitialiseRiverGeneration>(seed, parent));
        case Type::BiomeGeneration:
            return add(std::make_unique<BiomeGeneration>(
                seed, parent, generatedLayers[static_cast<size_t>(parameter)], selection));
        case Type::MagnifyZoom:
            // The chain builders get the store itself because they can add several layers for one
            // entry. ownedLayers may therefore be longer than generatedLayers, and parent indices
            // fit only the latter.
            return ZoomGenerationLayer::Magnify(ownedLayers, seed, parent, parameter);
        case Type::RiverGeneration:
            return add(std::make_unique<RiverGeneration>(seed, parent, parameter));
        case Type::Smooth:
            return SmoothGenerationLayer::Smooth(ownedLayers, seed, parent, parameter);
        case Type::Beaches:
            return add(std::make_unique<BeachGenerationLayer>(seed, parent));
        case Type::MergeRivers:
            return add(std::make_unique<MergeRivers>(
                seed, parent, generatedLayers[static_cast<size_t>(parameter)]));
        case Type::TemperatureZoom:
            return TemperatureZoom::Magnify(ownedLayers, seed, parent, parameter);
        case Type::AddRainfall:
            return add(std::make_unique<AddRainfall>(seed, parameter));
    }
    return nullptr;
}

bool BiomeManager::GenerateBiomes(int32_t worldSeed, int32_t offset, int32_t previewCount) {
    // Done before any check, so a failed rebuild leaves no stack at all rather than the previous
    // one, and biomeMap never points at a destroyed layer.
    generatedLayers.clear();
    ownedLayers.clear();
    biomeMap.generatedBiomes = nullptr;

    const size_t entries = generationTypes.size();
    if (generationSeeds.size() != entries || parentLayer.size() != entries ||
        otherParameters.size() != entries) {
        return Fail("the four description lists differ in length");
    }
    const size_t first = static_cast<size_t>(std::max(offset, 0));
    // previewCount is an end index, not a length: offset 2 with previewCount 5 builds entries 2, 3
    // and 4. Negative arguments count as 0 and a too large end is cut to the list, so an empty
    // range is caught below.
    const size_t end = std::min(entries, static_cast<size_t>(std::max(previewCount, 0)));
    if (first >= end) {
        return Fail("the stack description builds no layer");
    }

    // Types are checked for the whole range before anything is built, and the ocean's rainfall
    // demand applies only if a deep ocean layer lies in that range.
    bool needsDeepOcean = false;
    for (size_t k = first; k < end; k++) {
        if (!IsKnownType(generationTypes[k])) {
            Engine::Log::Error(
                "Unknown layer type detected! If you made a new one add it to this switch "
                "statement so it is run properly");
            return Fail("entry " + std::to_string(k) + " has the unknown type " +
                        std::to_string(static_cast<int32_t>(generationTypes[k])));
        }
        needsDeepOcean = needsDeepOcean || generationTypes[k] == Type::DeepOcean;
    }
    const std::string biomeProblem = ValidateBiomes(needsDeepOcean);
    if (!biomeProblem.empty()) {
        return Fail(biomeProblem);
    }

    for (size_t k = first; k < end; k++) {
        // Validated one at a time because the limit for parent indices grows with each layer
        // built; inputs can thus never form a cycle.
        const std::string problem = ValidateEntry(k, static_cast<int32_t>(generatedLayers.size()));
        if (!problem.empty()) {
            return Fail(problem);
        }
        generatedLayers.push_back(BuildEntry(k));
    }

    GenerationLayer* last = generatedLayers.back();
    // Seeded before it is handed to biomeMap, which treats a non-null pointer as a stack ready for
    // use.
    last->SetWorldGenerationSeed(worldSeed);
    biomeMap.generatedBiomes = last;
    return true;
}

}  // namespace Delvemark::Biomes
