/*
 * Turns key, button and mouse events into state that game code can poll during a frame. Each
 * change of a key or button updates its held flag and sets a pressed or released flag that lasts
 * until the next BeginFrame. BeginFrame also clears the mouse movement, scroll and typed text, but
 * keeps held keys, the pointer position and the smoothed axes. UpdateAxes reads the held keys, so
 * it has to run after the frame's key events for the axes to follow them without a frame's lag.
 * The static Input functions forward to the current runtime's state.
 */
#include "engine/Input.h"

#include <fmt/format.h>

#include "engine/Log.h"
#include "engine/MathHelpers.h"
#include "engine/Runtime.h"

namespace Engine {
namespace {

// How fast the smoothed axes follow the keys, in units per second: a key
// pressed from rest reaches full strength in a third of a second.
constexpr float AxisSensitivity = 3.0f;
// The rate at which an axis falls back to zero once no key drives it.
constexpr float AxisGravity = 3.0f;
constexpr float MouseAxisScale = InputState::MouseAxisPerPixel;

// Moves an axis towards its key target. With a delta of 0.1 s, an axis at 0 and target 1 goes to
// 0.3; one at 0.8 with target -1 first drops to 0 and ends at -0.3.
float Follow(float value, float target, float deltaTime) {
    if (target != 0.0f && value != 0.0f && (target > 0.0f) != (value > 0.0f)) {
        value = 0.0f;  // reversing snaps through zero
    }
    const float rate = target == 0.0f ? AxisGravity : AxisSensitivity;
    return MathHelpers::MoveTowards(value, target, rate * deltaTime);
}

}  // namespace

// Key codes out of range share slot 0, which SetKey refuses to set, so asking about an unknown key
// gives false instead of reading outside the bitsets.
size_t InputState::Slot(KeyCode key) {
    const auto slot = static_cast<size_t>(key);
    return slot < KeyCount ? slot : 0;
}

void InputState::BeginFrame() {
    pressed.reset();
    released.reset();
    buttonPressed.fill(false);
    buttonReleased.fill(false);
    mouseDelta = glm::vec2(0.0f);
    scroll = 0.0f;
    typed.clear();
}

// The unscaled delta keeps the axes responsive when game time is slowed or stopped.
void InputState::UpdateAxes(float unscaledDeltaTime) {
    horizontal = Follow(horizontal, RawHorizontal(), unscaledDeltaTime);
    vertical = Follow(vertical, RawVertical(), unscaledDeltaTime);
}

void InputState::SetKey(KeyCode key, bool down) {
    const size_t slot = Slot(key);
    // A repeated event for a key already in that state is ignored, so keyboard auto-repeat doesn't
    // count as a new press. A press and release within one frame sets both flags, so a quick tap
    // is still seen by GetKeyDown and GetKeyUp although the key is no longer held.
    if (slot == 0 || held[slot] == down) {
        return;
    }
    held[slot] = down;
    (down ? pressed : released)[slot] = true;
}

void InputState::SetMouseButton(int button, bool down) {
    if (button < 0 || button >= MouseButtonCount) {
        return;
    }
    const auto slot = static_cast<size_t>(button);
    if (buttonHeld[slot] == down) {
        return;
    }
    buttonHeld[slot] = down;
    (down ? buttonPressed : buttonReleased)[slot] = true;
}

// Goes through the setters so that whatever was held also reports a release this frame. The
// smoothed axes are not reset; they glide back to zero in later updates.
void InputState::ReleaseAll() {
    for (size_t slot = 1; slot < KeyCount; ++slot) {
        SetKey(static_cast<KeyCode>(slot), false);
    }
    for (int button = 0; button < MouseButtonCount; ++button) {
        SetMouseButton(button, false);
    }
}

bool InputState::GetKey(KeyCode key) const {
    return held[Slot(key)];
}
bool InputState::GetKeyDown(KeyCode key) const {
    return pressed[Slot(key)];
}
bool InputState::GetKeyUp(KeyCode key) const {
    return released[Slot(key)];
}

bool InputState::GetMouseButton(int button) const {
    return button >= 0 && button < MouseButtonCount && buttonHeld[static_cast<size_t>(button)];
}
bool InputState::GetMouseButtonDown(int button) const {
    return button >= 0 && button < MouseButtonCount && buttonPressed[static_cast<size_t>(button)];
}
bool InputState::GetMouseButtonUp(int button) const {
    return button >= 0 && button < MouseButtonCount && buttonReleased[static_cast<size_t>(button)];
}

// Opposite keys cancel to 0, and holding both keys for one direction still gives 1.
float InputState::RawHorizontal() const {
    const bool right = GetKey(KeyCode::D) || GetKey(KeyCode::RightArrow);
    const bool left = GetKey(KeyCode::A) || GetKey(KeyCode::LeftArrow);
    return static_cast<float>(right) - static_cast<float>(left);
}

float InputState::RawVertical() const {
    const bool forward = GetKey(KeyCode::W) || GetKey(KeyCode::UpArrow);
    const bool back = GetKey(KeyCode::S) || GetKey(KeyCode::DownArrow);
    return static_cast<float>(forward) - static_cast<float>(back);
}

float InputState::GetAxis(std::string_view name) {
    if (name == "Horizontal") {
        return horizontal;
    }
    if (name == "Vertical") {
        return vertical;
    }
    // Mouse and wheel axes have no smoothing, so they share the raw path, as do unknown names.
    return GetAxisRaw(name);
}

float InputState::GetAxisRaw(std::string_view name) {
    if (name == "Horizontal") {
        return RawHorizontal();
    }
    if (name == "Vertical") {
        return RawVertical();
    }
    if (name == "Mouse X") {
        // A move of 12 pixels gives 1.2. This is movement per frame, so callers shouldn't multiply
        // it by the frame time.
        return mouseDelta.x * MouseAxisScale;
    }
    if (name == "Mouse Y") {
        return mouseDelta.y * MouseAxisScale;
    }
    if (name == "Mouse ScrollWheel") {
        return scroll * MouseAxisScale;
    }
    // Remembering the name keeps a query repeated every frame from flooding the log. This write is
    // why the axis getters are not const.
    if (lastUnknownAxis != name) {
        lastUnknownAxis = std::string(name);
        Log::Error(fmt::format("Input axis {} is not set up", name));
    }
    return 0.0f;
}

namespace {
InputState& State() {
    return Runtime::Current().input;
}
}  // namespace

bool Input::GetKey(KeyCode key) {
    return State().GetKey(key);
}
bool Input::GetKeyDown(KeyCode key) {
    return State().GetKeyDown(key);
}
bool Input::GetKeyUp(KeyCode key) {
    return State().GetKeyUp(key);
}
bool Input::GetMouseButton(int button) {
    return State().GetMouseButton(button);
}
bool Input::GetMouseButtonDown(int button) {
    return State().GetMouseButtonDown(button);
}
bool Input::GetMouseButtonUp(int button) {
    return State().GetMouseButtonUp(button);
}
bool Input::anyKey() {
    return State().anyKey();
}
bool Input::anyKeyDown() {
    return State().anyKeyDown();
}
glm::vec2 Input::mousePosition() {
    return State().GetMousePosition();
}
float Input::GetScroll() {
    return State().GetScroll();
}
// The reference is to the live buffer, which the next BeginFrame empties; copy the text to keep it
// longer.
const std::string& Input::TypedText() {
    return State().TypedText();
}
glm::vec2 Input::ScreenSize() {
    return State().ScreenSize();
}
float Input::GetAxis(std::string_view name) {
    return State().GetAxis(name);
}
float Input::GetAxisRaw(std::string_view name) {
    return State().GetAxisRaw(name);
}
void Input::SetCursorLocked(bool locked) {
    State().cursorLocked = locked;
}
bool Input::IsCursorLocked() {
    return State().cursorLocked;
}

}  // namespace Engine
