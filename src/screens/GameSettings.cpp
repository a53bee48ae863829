/*
 * Loads and saves the player's options as integers in the engine's preferences. Load brings each
 * value into its permitted set or falls back to a default, so a damaged store cannot yield an
 * unusable option. Save writes the fields as they stand, without checking them.
 */
#include "screens/GameSettings.h"

#include <algorithm>
#include <string>

#include <fmt/format.h>

#include "engine/Log.h"
#include "engine/PlayerPrefs.h"

namespace Delvemark::Screens {
namespace {

const std::string FieldOfViewKey = "DelvemarkFieldOfView";
const std::string SensitivityKey = "DelvemarkMouseSensitivity";
const std::string FrameRateCapKey = "DelvemarkFrameRateCap";
const std::string FullscreenKey = "DelvemarkFullscreen";
const std::string InventoryKeyKey = "DelvemarkKeyInventory";
const std::string CraftingKeyKey = "DelvemarkKeyCrafting";

Engine::KeyCode StoredKey(const std::string& key, Engine::KeyCode fallback) {
    const int stored = Engine::PlayerPrefs::GetInt(key, static_cast<int>(fallback));
    // The test runs on the plain integer, before the cast. None and Count are themselves refused,
    // so an unbound key also gives the fallback.
    if (stored <= static_cast<int>(Engine::KeyCode::None) ||
        stored >= static_cast<int>(Engine::KeyCode::Count)) {
        return fallback;
    }
    return static_cast<Engine::KeyCode>(stored);
}

}  // namespace

int32_t UsableViewDistance(int32_t stored) {
    // Both ends are allowed: 45 becomes 30, 0 becomes 2, and 30 stays as it is without a warning.
    const int32_t usable = std::clamp(stored, MinViewDistance, MaxViewDistance);
    if (usable != stored) {
        Engine::Log::Warning(
            fmt::format("The stored view distance {} is outside {} to {} chunks; using {}", stored,
                        MinViewDistance, MaxViewDistance, usable));
    }
    return usable;
}

GameSettings GameSettings::Load() {
    GameSettings settings;
    settings.fieldOfView =
        std::clamp(Engine::PlayerPrefs::GetInt(FieldOfViewKey, 60), MinFieldOfView, MaxFieldOfView);
    settings.mouseSensitivity =
        std::clamp(Engine::PlayerPrefs::GetInt(SensitivityKey, 15), MinSensitivity, MaxSensitivity);
    const int cap = Engine::PlayerPrefs::GetInt(FrameRateCapKey, 0);
    // The caps are a list, not a range, so a stored value must match an entry exactly: 75 becomes
    // 0 rather than the nearby 60.
    settings.frameRateCap = std::find(std::begin(FrameRateCaps), std::end(FrameRateCaps), cap) !=
                                    std::end(FrameRateCaps)
                                ? cap
                                : 0;
    settings.fullscreen = Engine::PlayerPrefs::GetInt(FullscreenKey, 0) != 0;
    settings.inventoryKey = StoredKey(InventoryKeyKey, Engine::KeyCode::Q);
    settings.craftingKey = StoredKey(CraftingKeyKey, Engine::KeyCode::C);
    return settings;
}

void GameSettings::Save() const {
    Engine::PlayerPrefs::SetInt(FieldOfViewKey, fieldOfView);
    Engine::PlayerPrefs::SetInt(SensitivityKey, mouseSensitivity);
    Engine::PlayerPrefs::SetInt(FrameRateCapKey, frameRateCap);
    Engine::PlayerPrefs::SetInt(FullscreenKey, fullscreen ? 1 : 0);
    Engine::PlayerPrefs::SetInt(InventoryKeyKey, static_cast<int>(inventoryKey));
    Engine::PlayerPrefs::SetInt(CraftingKeyKey, static_cast<int>(craftingKey));
    Engine::PlayerPrefs::Save();
}

int GameSettings::NextFrameRateCap() const {
    const auto* at = std::find(std::begin(FrameRateCaps), std::end(FrameRateCaps), frameRateCap);
    // The first test must come before at + 1, which may not be formed from the end. Stepping goes
    // 30, 60, 120, 144, 0 and back to 30; a cap missing from the list, such as 75, also leads to
    // 30.
    if (at == std::end(FrameRateCaps) || at + 1 == std::end(FrameRateCaps)) {
        return FrameRateCaps[0];
    }
    return *(at + 1);
}

}  // namespace Delvemark::Screens
