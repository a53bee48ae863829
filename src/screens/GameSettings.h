#pragma once

#include <cstdint>
#include <string_view>

#include "engine/KeyCode.h"

namespace Delvemark::Screens {

// The view distances the options screen offers: 2 to 30 chunks in a
// running world, 2 to 20 when set from the menu.
constexpr int32_t MinViewDistance = 2;
constexpr int32_t MaxViewDistance = 30;
constexpr int32_t MaxMenuViewDistance = 20;
// The preference the view distance is kept under.
constexpr std::string_view ChunkRangePreference = "DelvemarkChunkRange";

// A stored view distance as the game may use it: inside the range the
// options screen offers. Anything else (a hand-edited or damaged
// preferences file) is pulled into the range with a warning.
int32_t UsableViewDistance(int32_t stored);

// The player's other options, kept in the engine's preferences; each is
// clamped to what the options screen offers when read.
struct GameSettings {
    static constexpr int MinFieldOfView = 50;
    static constexpr int MaxFieldOfView = 110;
    static constexpr int MinSensitivity = 1;
    static constexpr int MaxSensitivity = 30;
    // 0: no cap beyond the display's own.
    static constexpr int FrameRateCaps[] = {30, 60, 120, 144, 0};

    int fieldOfView = 60;       // vertical, degrees
    int mouseSensitivity = 15;  // degrees per hundred pixels, as mouse look counts
    int frameRateCap = 0;
    bool fullscreen = false;
    Engine::KeyCode inventoryKey = Engine::KeyCode::Q;
    Engine::KeyCode craftingKey = Engine::KeyCode::C;

    static GameSettings Load();
    // Writes them to the preference store (on disk too).
    void Save() const;
    // The next cap of the list after this one.
    int NextFrameRateCap() const;
};

}  // namespace Delvemark::Screens
