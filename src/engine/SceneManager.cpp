/*
 * Keeps the scene builders and the active scene in the current Runtime, so these static functions
 * hold no state of their own. LoadScene only notes a name, which ApplyPendingLoad later passes to
 * LoadSceneNow, where the swap happens.
 */
#include "engine/SceneManager.h"

#include <fmt/format.h>

#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/Scene.h"

namespace Engine {

void SceneManager::RegisterScene(const std::string& name, SceneBuilder builder) {
    // Registering a name again replaces its earlier builder.
    Runtime::Current().scenes.builders[name] = std::move(builder);
}

bool SceneManager::IsRegistered(const std::string& name) {
    return Runtime::Current().scenes.builders.contains(name);
}

std::vector<std::string> SceneManager::RegisteredScenes() {
    std::vector<std::string> names;
    for (const auto& [name, builder] : Runtime::Current().scenes.builders) {
        names.push_back(name);
    }
    return names;
}

void SceneManager::LoadScene(const std::string& name) {
    SceneState& state = Runtime::Current().scenes;
    if (!state.builders.contains(name)) {
        Log::Error(fmt::format("Cannot load scene {}: no scene has that name", name));
        return;
    }
    // A second request before the load is applied overwrites the first, so the last one wins.
    state.pending = name;
    state.hasPending = true;
}

bool SceneManager::LoadSceneNow(const std::string& name) {
    SceneState& state = Runtime::Current().scenes;
    auto builder = state.builders.find(name);
    if (builder == state.builders.end()) {
        Log::Error(fmt::format("Cannot load scene {}: no scene has that name", name));
        return false;
    }
    // Cleared before anything is destroyed or built, so a LoadScene call made from an OnDestroy or
    // from the builder stays pending.
    state.hasPending = false;
    state.pending.clear();
    // The old scene is gone (every OnDestroy called) before the new one is built.
    state.active.reset();
    state.active = std::make_unique<Scene>(name);
    // Run from a copy, because a builder that registers its own name again would otherwise replace
    // the function being executed.
    SceneBuilder build = builder->second;
    build(*state.active);
    Log::Info(fmt::format("Loaded scene {}", name));
    return true;
}

Scene& SceneManager::ActiveScene() {
    SceneState& state = Runtime::Current().scenes;
    if (!state.active) {
        state.active = std::make_unique<Scene>("");
    }
    return *state.active;
}

bool SceneManager::HasPendingLoad() {
    return Runtime::Current().scenes.hasPending;
}

void SceneManager::ApplyPendingLoad() {
    SceneState& state = Runtime::Current().scenes;
    if (state.hasPending) {
        // LoadSceneNow takes a reference and clears state.pending, which would empty the name
        // halfway through.
        const std::string name = state.pending;
        LoadSceneNow(name);
    }
}

}  // namespace Engine
