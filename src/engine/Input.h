#pragma once

#include <array>
#include <bitset>
#include <string>
#include <string_view>

#include <glm/vec2.hpp>

#include "engine/KeyCode.h"

namespace Engine {

// What the player pressed this frame. Back ends (the SDL window, a scripted
// fake in tests) feed it between frames; game code reads it through Input.
class InputState {
public:
    static constexpr int MouseButtonCount = 3;
    // The mouse axes in the units game code expects: a tenth per pixel or notch.
    static constexpr float MouseAxisPerPixel = 0.1f;

    // Start of a frame: clears this frame's presses, releases and deltas.
    void BeginFrame();
    // Advances the smoothed axes by the frame's real delta.
    void UpdateAxes(float unscaledDeltaTime);

    void SetKey(KeyCode key, bool down);
    void SetMouseButton(int button, bool down);
    // Position in pixels from the window's lower left corner.
    void SetMousePosition(const glm::vec2& position) { mousePosition = position; }
    // Movement in pixels, right and up positive.
    void AddMouseDelta(const glm::vec2& delta) { mouseDelta += delta; }
    // Wheel notches, away from the player positive.
    void AddScroll(float notches) { scroll += notches; }
    // Drops every held key and button (focus lost: their releases never come).
    void ReleaseAll();
    // Characters typed this frame (UTF-8), for text fields; a backspace
    // (held ones repeat) is the character '\b'.
    void AddTypedText(std::string_view text) { typed += text; }
    const std::string& TypedText() const { return typed; }
    // The size in pixels of the window the pointer moves in (or of the
    // headless frame), set by the frame loop.
    void SetScreenSize(glm::vec2 size) { screenSize = size; }
    glm::vec2 ScreenSize() const { return screenSize; }

    bool GetKey(KeyCode key) const;
    bool GetKeyDown(KeyCode key) const;
    bool GetKeyUp(KeyCode key) const;
    bool GetMouseButton(int button) const;
    bool GetMouseButtonDown(int button) const;
    bool GetMouseButtonUp(int button) const;
    bool anyKey() const { return held.any(); }
    bool anyKeyDown() const { return pressed.any(); }
    glm::vec2 GetMousePosition() const { return mousePosition; }
    glm::vec2 GetMouseDelta() const { return mouseDelta; }
    float GetScroll() const { return scroll; }
    // "Horizontal", "Vertical" (smoothed), "Mouse X", "Mouse Y",
    // "Mouse ScrollWheel". Unknown names give 0 and one error line each.
    float GetAxis(std::string_view name);
    float GetAxisRaw(std::string_view name);

    bool cursorLocked = false;

private:
    static constexpr size_t KeyCount = static_cast<size_t>(KeyCode::Count);
    static size_t Slot(KeyCode key);
    float RawHorizontal() const;
    float RawVertical() const;

    std::bitset<KeyCount> held;
    std::bitset<KeyCount> pressed;
    std::bitset<KeyCount> released;
    std::array<bool, MouseButtonCount> buttonHeld{};
    std::array<bool, MouseButtonCount> buttonPressed{};
    std::array<bool, MouseButtonCount> buttonReleased{};
    glm::vec2 mousePosition{0.0f};
    glm::vec2 mouseDelta{0.0f};
    float scroll = 0.0f;
    std::string typed;
    glm::vec2 screenSize{0.0f};
    float horizontal = 0.0f;
    float vertical = 0.0f;
    std::string lastUnknownAxis;
};

// Game code's view of the current runtime's input (main thread).
class Input {
public:
    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    static bool anyKey();
    static bool anyKeyDown();
    static glm::vec2 mousePosition();
    static float GetScroll();
    static const std::string& TypedText();
    static glm::vec2 ScreenSize();
    static float GetAxis(std::string_view name);
    static float GetAxisRaw(std::string_view name);
    // Locks and hides the cursor (mouse look); the window applies it.
    static void SetCursorLocked(bool locked);
    static bool IsCursorLocked();
};

}  // namespace Engine
