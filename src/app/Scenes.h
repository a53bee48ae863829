#pragma once

#include <optional>

#include <glm/vec3.hpp>

namespace Engine {
class Scene;
}

namespace Delvemark::App {

inline constexpr const char* MenuSceneName = "Menu";
inline constexpr const char* GameSceneName = "Game";

// Registers every scene builder with the scene manager.
void RegisterScenes();

void BuildMenuScene(Engine::Scene& scene);
void BuildGameScene(Engine::Scene& scene);

// Where the game scene's camera starts (set from the command line; screenshot
// runs use it to look at a fixed spot).
struct CameraPose {
    glm::vec3 position{0.0f};
    float pitchDegrees = 0.0f;
    float yawDegrees = 0.0f;
};
struct GameSceneSettings {
    std::optional<CameraPose> cameraPose;
    // The game runs in a window: a save that fails when the player leaves
    // asks to retry instead of ending the game.
    bool windowed = false;
};
GameSceneSettings& CurrentGameSceneSettings();

}  // namespace Delvemark::App
