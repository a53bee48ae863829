#pragma once

#include "engine/Window.h"

namespace Engine {

// A window that is not there: no events, nothing shown. Used by --headless.
class HeadlessWindow : public Window {
public:
    HeadlessWindow(int width = 1280, int height = 720) : windowWidth(width), windowHeight(height) {}

    int width() const override { return windowWidth; }
    int height() const override { return windowHeight; }
    bool IsFullscreen() const override { return fullscreen; }
    void SetFullscreen(bool value) override { fullscreen = value; }
    void PollEvents(InputState& /*input*/) override {}
    void SwapBuffers() override {}
    void ApplyCursorLock(bool locked) override { cursorLocked = locked; }
    bool IsCursorLocked() const { return cursorLocked; }

private:
    int windowWidth;
    int windowHeight;
    bool fullscreen = false;
    bool cursorLocked = false;
};

}  // namespace Engine
