#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Engine {

class Scene;

using SceneBuilder = std::function<void(Scene&)>;

// Scenes are built by code: a builder registered under a name fills a fresh
// scene with objects. Loading replaces the current scene at the end of the
// frame: every object of the old one is destroyed, then the builder runs.
class SceneManager {
public:
    static void RegisterScene(const std::string& name, SceneBuilder builder);
    static bool IsRegistered(const std::string& name);
    static std::vector<std::string> RegisteredScenes();
    // Unknown names are logged as errors and change nothing.
    static void LoadScene(const std::string& name);
    // Loads right away; for start-up and tests, never from a component.
    static bool LoadSceneNow(const std::string& name);
    static Scene& ActiveScene();
    static bool HasPendingLoad();
    // Called by the frame loop at the end of a frame.
    static void ApplyPendingLoad();
};

struct SceneState {
    std::map<std::string, SceneBuilder> builders;
    std::unique_ptr<Scene> active;
    std::string pending;
    bool hasPending = false;
};

}  // namespace Engine
