#pragma once

#include <memory>
#include <string>

#include "engine/Window.h"

struct SDL_Window;

namespace Engine {

struct WindowSettings {
    std::string title = "Delvemark";
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    bool verticalSync = true;
};

// An SDL2 window with an OpenGL 3.3 core context, current on the calling
// (main) thread for the window's lifetime.
class SdlWindow final : public Window {
public:
    // Null, with the reason in `error`, when no window or no OpenGL 3.3
    // context can be had.
    static std::unique_ptr<SdlWindow> Create(const WindowSettings& settings, std::string& error);
    ~SdlWindow() override;
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    int width() const override { return drawableWidth; }
    int height() const override { return drawableHeight; }
    bool IsFullscreen() const override { return fullscreen; }
    void SetFullscreen(bool value) override;
    void PollEvents(InputState& input) override;
    void SwapBuffers() override;
    void ApplyCursorLock(bool locked) override;

private:
    SdlWindow() = default;
    void RefreshSize();

    SDL_Window* window = nullptr;
    void* context = nullptr;
    int drawableWidth = 0;
    int drawableHeight = 0;
    bool fullscreen = false;
    bool cursorLocked = false;
};

}  // namespace Engine
