#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/KeyCode.h"
#include "engine/headless/HeadlessWindow.h"

namespace Engine {

// A fake window for tests: events are scripted per frame number and delivered
// when that frame polls, exactly as the SDL window would deliver them.
//   ScriptedWindow window;
//   window.PressKey(3, KeyCode::W);
//   window.ReleaseKey(10, KeyCode::W);
//   window.Close(20);
class ScriptedWindow final : public HeadlessWindow {
public:
    using Event = std::function<void(InputState&)>;

    void At(int64_t frame, Event event) { script[frame].push_back(std::move(event)); }
    void PressKey(int64_t frame, KeyCode key);
    void ReleaseKey(int64_t frame, KeyCode key);
    void PressMouseButton(int64_t frame, int button);
    void ReleaseMouseButton(int64_t frame, int button);
    void MoveMouse(int64_t frame, const glm::vec2& delta);
    void Scroll(int64_t frame, float notches);
    void Pause(int64_t frame, bool paused);
    void Focus(int64_t frame, bool focused);
    void Close(int64_t frame);

    void PollEvents(InputState& input) override;
    int SwapCount() const { return swaps; }
    void SwapBuffers() override { ++swaps; }

private:
    std::map<int64_t, std::vector<Event>> script;
    int swaps = 0;
};

}  // namespace Engine
