/*
 * Carries out the play-script steps for food, night and animals, and writes what surrounds the
 * player into a JSON report. One search collects living animals from the herds of the loaded
 * chunks, nearest first; facing uses its front entry and the report its first few. The report also
 * reads the session's chunk manager, water heights and block objects, and the shared buff and
 * lighting managers. A source that is absent leaves its fields empty or out of the report.
 */
#include "app/LivingWorldPlay.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>
#include <glm/geometric.hpp>

#include "app/WorldSession.h"
#include "engine/GameObject.h"
#include "engine/Light.h"
#include "engine/Log.h"
#include "engine/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "gameplay/Animal.h"
#include "gameplay/BuffManager.h"
#include "gameplay/Herd.h"
#include "gameplay/HerdManager.h"
#include "gameplay/Player.h"
#include "generation/AnimalTypes.h"
#include "items/ItemDatabase.h"
#include "lighting/LightingManager.h"
#include "lighting/ObjectSpawningManager.h"
#include "lighting/WaterManager.h"
#include "screens/HUDScreen.h"
#include "world/Chunk.h"
#include "world/ChunkManager.h"

namespace Delvemark::App {
namespace {

// How far off an animal may be to be faced, in blocks.
constexpr float FacingReach = 16.0f;
// Animals a report lists, nearest first, and how far it looks.
constexpr size_t ReportedAnimals = 5;
constexpr float AnimalSearch = 48.0f;
// The square of cells around the player whose water heights a report gives.
constexpr int32_t WaterReach = 3;

const char* StateName(Animal::State state) {
    switch (state) {
        case Animal::State::Idle:
            return "Idle";
        case Animal::State::Moving:
            return "Moving";
        case Animal::State::UnderAttack:
            return "UnderAttack";
        case Animal::State::Aggressive:
            return "Aggressive";
    }
    // Reached for a value outside the enumerators. The switch has no default, so a compiler can
    // warn when a new state is left out.
    return "Idle";
}

// Every living animal of the loaded chunks, with its distance to `from`.
std::vector<std::pair<float, Animal*>> AnimalsNear(const glm::vec3& from, float within) {
    std::vector<std::pair<float, Animal*>> found;
    // With no open world the list stays empty, which callers treat the same as no animal being
    // near.
    WorldSession* session = WorldSession::OpenWorld();
    ChunkManager* manager = session != nullptr ? session->Manager() : nullptr;
    if (manager == nullptr) {
        return found;
    }
    for (const std::shared_ptr<Chunk>& chunk : manager->AllChunks()) {
        for (const std::shared_ptr<ChunkHerd>& record : chunk->Herds()) {
            // Chunks hold their herds by the base type ChunkHerd. A record that is not a
            // HerdHandle casts to null and is skipped, as is a handle without an owner.
            const auto* handle = dynamic_cast<const HerdHandle*>(record.get());
            Herd* herd = handle != nullptr ? handle->Owner() : nullptr;
            if (herd == nullptr) {
                continue;
            }
            for (Animal* animal : herd->members) {
                if (animal == nullptr || animal->IsDead() ||
                    !animal->gameObject().activeInHierarchy()) {
                    continue;
                }
                const float distance = glm::length(animal->transform().position() - from);
                if (distance <= within) {
                    found.emplace_back(distance, animal);
                }
            }
        }
    }
    // Callers rely on this order: the front is the nearest, and a cut-off list keeps the closest.
    // Comparing the distances alone leaves the pointers out of it when two are equal.
    std::sort(found.begin(), found.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    return found;
}

// The block lights' brightness at a point, as the chunk shader adds it up.
float SceneLightAt(const glm::vec3& at) {
    float sum = 0.0f;
    for (const Engine::Light* light : Engine::Light::Enabled()) {
        // A range of zero must be skipped here, since it is the divisor below.
        if (light->type != Engine::LightType::Point || light->range <= 0.0f) {
            continue;
        }
        const float distance = glm::length(light->transform().position() - at);
        // Squared fall-off: a light of intensity 2 and range 10 at distance 5 has a fade of 0.5
        // and adds 2 * 0.25 = 0.5. Beyond the range the clamp makes it add nothing.
        const float fade = std::clamp(1.0f - distance / light->range, 0.0f, 1.0f);
        sum += light->intensity * fade * fade;
    }
    return sum;
}

}  // namespace

bool EatSelected(Player& player) {
    Screens::HUDScreen* hud = Screens::HUDScreen::Instance;
    ItemDatabase* items = ItemDatabase::Instance;
    if (hud == nullptr || items == nullptr) {
        return false;
    }
    const StackAddress selected{InventoryType::QuickBar, hud->SelectedSlot()};
    const ItemData* stack = items->Stack(selected);
    if (stack == nullptr) {
        return false;
    }
    // A copy, because the name is still logged after RemoveItems has changed the slot the pointer
    // refers to.
    ItemData meal = *stack;
    // The player has to accept the meal before one is taken from the stack, so a refused item
    // stays in the quick bar.
    if (!player.ConsumeItem(meal)) {
        Engine::Log::Warning(fmt::format("{} is nothing to eat", meal.name));
        return false;
    }
    items->RemoveItems(selected, 1);
    Engine::Log::Info(fmt::format("The player ate {}", meal.name));
    return true;
}

void MakeNight() {
    if (LightingManager* lighting = LightingManager::Instance) {
        lighting->isDayTime = false;
        // Half the night's length puts the clock in its middle: a night of 600 gives 300. The
        // update with a zero time step then runs the manager on the new values without moving time
        // on.
        lighting->startingTime = lighting->nightTimeDuration * 0.5f;
        lighting->Update(0.0f);
    }
}

std::optional<glm::vec3> NearestAnimalToFace(const Player& player) {
    const auto near = AnimalsNear(player.Position(), FacingReach);
    if (near.empty()) {
        Engine::Log::Warning("No animal is near enough to face");
        return std::nullopt;
    }
    Animal& animal = *near.front().second;
    // The centre of the collider's box, so a box from y 10 to y 11 is faced at 10.5. An animal
    // without a box is faced half a block above its position instead.
    if (const auto* box = animal.gameObject().GetComponent<Engine::BoxCollider>()) {
        const Engine::Bounds bounds = box->WorldBounds();
        return (bounds.min + bounds.max) * 0.5f;
    }
    return animal.transform().position() + glm::vec3(0.0f, 0.5f, 0.0f);
}

void AddLivingWorldToReport(const Player& player, nlohmann::json& report) {
    const glm::vec3 at = player.Position();
    nlohmann::json animals = nlohmann::json::array();
    for (const auto& [distance, animal] : AnimalsNear(at, AnimalSearch)) {
        // The list is sorted, so stopping here keeps the nearest ones.
        if (animals.size() >= ReportedAnimals) {
            break;
        }
        const glm::vec3 position = animal->transform().position();
        animals.push_back({{"type", AnimalName(animal->type)},
                           {"position", {position.x, position.y, position.z}},
                           {"distance", std::round(distance * 100.0f) / 100.0f},
                           {"state", StateName(animal->state)},
                           {"health", animal->health}});
    }
    report["animals"] = animals;

    nlohmann::json buffs = nlohmann::json::array();
    if (const BuffManager* manager = BuffManager::Instance) {
        for (const Buff* buff : manager->activeBuffs) {
            buffs.push_back({{"group", BuffGroupName(buff->group)},
                             {"name", buff->name},
                             {"value", buff->buffValue},
                             {"timeLeft", buff->currentTime}});
        }
    }
    report["buffs"] = buffs;

    nlohmann::json water = nlohmann::json::array();
    WorldSession* session = WorldSession::OpenWorld();
    if (const WaterManager* heights = session != nullptr ? session->WaterHeights() : nullptr) {
        // The player's position is taken to lie 0.9 above the feet. The scan covers the layer of
        // the feet and the one below, 7 by 7 cells each, so 98 cells in all.
        const Index feet(at - glm::vec3(0.0f, 0.9f, 0.0f));
        for (int32_t dy = -1; dy <= 0; dy++) {
            for (int32_t dz = -WaterReach; dz <= WaterReach; dz++) {
                for (int32_t dx = -WaterReach; dx <= WaterReach; dx++) {
                    const Index cell(feet.x + dx, feet.y + dy, feet.z + dz);
                    const double height = heights->GetWaterHeight(cell);
                    // Cells without water are left out, so an empty array means that no cell of
                    // the square holds any.
                    if (height > 0.0) {
                        water.push_back({{"position", {cell.x, cell.y, cell.z}},
                                         {"height", std::round(height * 1e6) / 1e6}});
                    }
                }
            }
        }
        // Written only when the water heights exist, whereas "water" is present in every report.
        report["flowingWater"] = heights->Count();
    }
    report["water"] = water;

    nlohmann::json light;
    if (ChunkManager* manager = session != nullptr ? session->Manager() : nullptr) {
        const glm::vec2 chunkLight = manager->GetLightAtPosition(at);
        light["sky"] = chunkLight.x;
        light["block"] = chunkLight.y;
    }
    // Summed from the enabled lights themselves, so this field is there even without a session;
    // "sky", "block" and "sources" need one.
    light["scene"] = std::round(SceneLightAt(at) * 1000.0f) / 1000.0f;
    if (const ObjectSpawningManager* objects =
            session != nullptr ? session->BlockObjects() : nullptr) {
        light["sources"] = objects->LightSourceCount();
    }
    if (const LightingManager* lighting = LightingManager::Instance) {
        light["timeOfDay"] = lighting->TimeOfDay();
        light["day"] = lighting->isDayTime;
    }
    report["light"] = light;
}

}  // namespace Delvemark::App
