#pragma once

#include <filesystem>
#include <optional>

namespace Engine {

struct ApplicationState {
    bool quitRequested = false;
    bool quitSent = false;
    bool paused = false;
    bool focused = true;
    // What game code asked of the window and the frame loop, taken by the
    // runner once a frame.
    std::optional<bool> fullscreenRequest;
    std::optional<int> frameRateCapRequest;
};

// Application-wide state: quitting, pause and focus, and its folders.
class Application {
public:
    // Ends the application at the end of this frame.
    static void Quit();
    static bool IsQuitRequested();
    static bool isPaused();
    static bool isFocused();
    // The persistent data folder (see DataFolders).
    static std::filesystem::path persistentDataPath();

    // Asks the window for fullscreen or not, and the frame loop for a cap
    // on the frame rate (0: none beyond the display's); the runner applies
    // them between frames.
    static void RequestFullscreen(bool fullscreen);
    static void RequestFrameRateCap(int framesPerSecond);
    static std::optional<bool> TakeFullscreenRequest();
    static std::optional<int> TakeFrameRateCapRequest();

    // Back ends report here; every awake component hears of a change at once.
    static void NotifyPause(bool paused);
    static void NotifyFocus(bool focused);
};

}  // namespace Engine
