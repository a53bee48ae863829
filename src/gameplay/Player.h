#pragma once

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/Routine.h"
#include "engine/SingletonComponent.h"
#include "world/ChunkServices.h"
#include "world/Index.h"

namespace Delvemark {

class Chunk;
class ChunkManager;
class GameData;
class Saving;
struct WorldSettings;

// What the player needs of the open world. The world session fills it in
// before the player starts.
struct PlayerWorld {
    ChunkManager* chunkManager = nullptr;
    GameData* gameData = nullptr;
    const WorldSettings* worldSettings = nullptr;
    // At least the starting area's worth of chunks has been shown.
    std::function<bool()> canSpawnIntoWorld;
    // Starts the world-expansion thread; called once, when the player enters.
    std::function<void()> startExpandingWorld;
};

// The player as far as the world needs it so far: where it is and faces,
// its placement on dry land when the world opens, and its entry into the
// world once enough chunks are shown, after which the world expands around
// it and, a moment later, the player gets control. Vital statistics, tools,
// the character motor and the HUD join this class later.
//
// The player's scene object carries the main camera (as a child), and its
// motor: the component that moves it once it is in control.
//
// Main thread only.
class Player : public Engine::SingletonComponent<Player>, public PlayerPresence {
public:
    static constexpr std::string_view PositionTag = "playerPosition";
    static constexpr std::string_view DirectionTag = "playerDirection";
    static constexpr std::string_view RegionTag = "playerRegion";
    static constexpr std::string_view ChunkTag = "playerChunk";

    // Seconds between entering the world and handing control over.
    float spawningDelay = 1.5f;
    // Moves the player once it is in control (the flying camera or a
    // scripted walk until the character motor exists). Not owned.
    Engine::Component* motor = nullptr;
    // Mouse-look components, switched on with control. Not owned.
    std::vector<Engine::Component*> mouseInput;
    // Called once, when the player enters the world.
    std::function<void()> onEnteredWorld;

    PlayerWorld world;

    // Places the player where the world's start values say and waits,
    // disabled, until it is spawned.
    void Start() override;
    // Only while spawned: remembers where the camera looks.
    void Update() override;

    // ---- PlayerPresence
    Direction GetDirectionFacing(bool invertFrontAndBack) const override;
    ToolType CurrentToolType() const override { return ToolType::None; }
    bool IsInStartingPosition() const override { return inStartingPosition; }
    void MoveToReadyPosition(const std::shared_ptr<Chunk>& playerSpawnChunk,
                             const Index& playerSpawnPoint) override;
    void CheckAndSpawnIntoWorld() override;
    glm::vec3 Position() const override;
    Index StartingChunk() const override;

    // The body's heading and right axis, level.
    glm::vec3 Forward() const;
    glm::vec3 Right() const;
    void Teleport(const glm::vec3& position);
    void DisableEnableCamera(bool enable);

    // Spawned (in the world, the component enabled) and in control.
    bool HasEnteredWorld() const { return enteredWorld; }
    bool IsInControl() const { return inControl; }

    // The player's place in the save store (position, facing, region and
    // chunk). Written when the application quits; a player that was never
    // placed writes nothing, so the next start places it afresh.
    void SavePlayerState(Saving& saving) const;

    bool inStartingPosition = false;
    bool lookingForGround = false;
    glm::vec3 lastCameraDirection{0.0f, 0.0f, 1.0f};

private:
    Engine::Routine DelayedSpawnIntoWorld();
    glm::vec3 CameraForward() const;

    bool enteredWorld = false;
    bool inControl = false;
};

}  // namespace Delvemark
