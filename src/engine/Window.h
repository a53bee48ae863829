#pragma once

namespace Engine {

class InputState;

// The game's window. PollEvents turns the platform's events into input and
// reports quit, pause (minimised) and focus through Application.
class Window {
public:
    virtual ~Window() = default;
    virtual int width() const = 0;
    virtual int height() const = 0;
    virtual bool IsFullscreen() const = 0;
    virtual void SetFullscreen(bool fullscreen) = 0;
    void ToggleFullscreen() { SetFullscreen(!IsFullscreen()); }
    virtual void PollEvents(InputState& input) = 0;
    virtual void SwapBuffers() = 0;
    virtual void ApplyCursorLock(bool locked) = 0;
};

}  // namespace Engine
