#pragma once

#include <optional>
#include <vector>

#include "app/WorldSession.h"
#include "gameplay/ScriptedWalk.h"

namespace Engine {
class GameObject;
}

namespace Delvemark {
class Player;
}

namespace Delvemark::App {

// A scripted route for the player of a headless run.
struct WalkRoute {
    float blocksPerSecond = 10.0f;
    std::vector<WalkLeg> legs = ScriptedWalk::DefaultRoute();
    bool repeat = true;
};

// How the game scene opens its world (set before the scene loads; the
// command line and tests choose).
struct GameWorldOptions {
    WorldSessionSettings session;
    // The player's motor until the character motor exists: a scripted walk
    // when set, otherwise none.
    std::optional<WalkRoute> walk;
    // --debug: the debug keys work in play (the give key).
    bool debugKeys = false;
};
GameWorldOptions& CurrentGameWorldOptions();

struct GameWorldObjects {
    WorldSession* session = nullptr;
    Engine::GameObject* playerObject = nullptr;
    Player* player = nullptr;
};

// The world and the player of the game scene. The world comes first, so it
// is open by the time the player starts.
GameWorldObjects AddWorldAndPlayer(const GameWorldOptions& options);

}  // namespace Delvemark::App
