/*
 * Plays back scripted input at chosen frames. Each helper wraps its action in a callback and files
 * it through At, and nothing takes effect until PollEvents runs while Time::frameCount() equals
 * that frame number. Callbacks filed under one frame run in the order they were added.
 */
#include "engine/headless/ScriptedWindow.h"

#include "engine/Application.h"
#include "engine/Input.h"
#include "engine/Time.h"

namespace Engine {

void ScriptedWindow::PressKey(int64_t frame, KeyCode key) {
    At(frame, [key](InputState& input) { input.SetKey(key, true); });
}

void ScriptedWindow::ReleaseKey(int64_t frame, KeyCode key) {
    At(frame, [key](InputState& input) { input.SetKey(key, false); });
}

void ScriptedWindow::PressMouseButton(int64_t frame, int button) {
    At(frame, [button](InputState& input) { input.SetMouseButton(button, true); });
}

void ScriptedWindow::ReleaseMouseButton(int64_t frame, int button) {
    At(frame, [button](InputState& input) { input.SetMouseButton(button, false); });
}

void ScriptedWindow::MoveMouse(int64_t frame, const glm::vec2& delta) {
    At(frame, [delta](InputState& input) {
        input.AddMouseDelta(delta);
        // The position is read when the event runs, so moves add up on whatever the position is by
        // then.
        input.SetMousePosition(input.GetMousePosition() + delta);
    });
}

void ScriptedWindow::Scroll(int64_t frame, float notches) {
    At(frame, [notches](InputState& input) { input.AddScroll(notches); });
}

void ScriptedWindow::Pause(int64_t frame, bool paused) {
    At(frame, [paused](InputState&) { Application::NotifyPause(paused); });
}

void ScriptedWindow::Focus(int64_t frame, bool focused) {
    At(frame, [focused](InputState&) { Application::NotifyFocus(focused); });
}

void ScriptedWindow::Close(int64_t frame) {
    At(frame, [](InputState&) { Application::Quit(); });
}

void ScriptedWindow::PollEvents(InputState& input) {
    auto found = script.find(Time::frameCount());
    if (found == script.end()) {
        return;
    }
    // Taken out of the script before running, so a callback may itself call At, even for this
    // frame, without changing the list being walked.
    const std::vector<Event> events = std::move(found->second);
    script.erase(found);
    for (const Event& event : events) {
        event(input);
    }
}

}  // namespace Engine
