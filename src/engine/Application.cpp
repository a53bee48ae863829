/*
 * Gives static access to the application state kept in the current Runtime. Quit and the Request
 * calls only record a wish, the Take calls hand it over once, and the Notify calls store a change
 * before telling the active scene.
 */
#include "engine/Application.h"

#include <utility>

#include "engine/DataFolders.h"
#include "engine/Runtime.h"
#include "engine/Scene.h"

namespace Engine {

void Application::Quit() {
    Runtime::Current().application.quitRequested = true;
}

bool Application::IsQuitRequested() {
    return Runtime::Current().application.quitRequested;
}

bool Application::isPaused() {
    return Runtime::Current().application.paused;
}

bool Application::isFocused() {
    return Runtime::Current().application.focused;
}

std::filesystem::path Application::persistentDataPath() {
    return DataFolders::PersistentDataFolder();
}

void Application::RequestFullscreen(bool fullscreen) {
    // A second request before the first is taken replaces it.
    Runtime::Current().application.fullscreenRequest = fullscreen;
}

void Application::RequestFrameRateCap(int framesPerSecond) {
    Runtime::Current().application.frameRateCapRequest = framesPerSecond;
}

// Reading also clears the request, so it is handed out once; empty means nothing was asked.
std::optional<bool> Application::TakeFullscreenRequest() {
    return std::exchange(Runtime::Current().application.fullscreenRequest, std::nullopt);
}

std::optional<int> Application::TakeFrameRateCapRequest() {
    return std::exchange(Runtime::Current().application.frameRateCapRequest, std::nullopt);
}

void Application::NotifyPause(bool paused) {
    Runtime& runtime = Runtime::Current();
    // A repeated report of the same state stops here, so the scene hears only of changes.
    if (runtime.application.paused == paused) {
        return;
    }
    runtime.application.paused = paused;
    SceneManager::ActiveScene().SendApplicationPause(paused);
}

void Application::NotifyFocus(bool focused) {
    Runtime& runtime = Runtime::Current();
    if (runtime.application.focused == focused) {
        return;
    }
    runtime.application.focused = focused;
    // Keys let go while another window has the focus may never be reported, so held input is
    // released before the scene is told.
    if (!focused) {
        runtime.input.ReleaseAll();
    }
    SceneManager::ActiveScene().SendApplicationFocus(focused);
}

}  // namespace Engine
