#pragma once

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

}  // namespace Delvemark::App
