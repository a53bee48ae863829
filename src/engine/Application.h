#pragma once

#include <filesystem>

namespace Engine {

struct ApplicationState {
    bool quitRequested = false;
    bool quitSent = false;
    bool paused = false;
    bool focused = true;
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

    // Back ends report here; every awake component hears of a change at once.
    static void NotifyPause(bool paused);
    static void NotifyFocus(bool focused);
};

}  // namespace Engine
