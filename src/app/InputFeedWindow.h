#pragma once

#include <functional>

#include "engine/Window.h"

namespace Delvemark::App {

// A window that hands on everything to the real one (or the headless one)
// and, after each poll of its events, lets a feed add input of its own: a
// play script holds keys and moves the mouse through the very path the
// keyboard and the mouse take.
class InputFeedWindow final : public Engine::Window {
public:
    using Feed = std::function<void(Engine::InputState&)>;

    InputFeedWindow(Engine::Window& inner, Feed feed) : inner(inner), feed(std::move(feed)) {}

    int width() const override { return inner.width(); }
    int height() const override { return inner.height(); }
    bool IsFullscreen() const override { return inner.IsFullscreen(); }
    void SetFullscreen(bool fullscreen) override { inner.SetFullscreen(fullscreen); }
    void PollEvents(Engine::InputState& input) override {
        inner.PollEvents(input);
        if (feed) {
            feed(input);
        }
    }
    void SwapBuffers() override { inner.SwapBuffers(); }
    void ApplyCursorLock(bool locked) override { inner.ApplyCursorLock(locked); }

private:
    Engine::Window& inner;
    Feed feed;
};

}  // namespace Delvemark::App
