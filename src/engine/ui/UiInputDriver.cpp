/*
 * Gathers one frame of mouse and keyboard input and passes it to the UI, pointer first and typing
 * second, so a field focused by a pointer handler already receives this frame's characters.
 */
#include "engine/ui/UiInputDriver.h"

#include "engine/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiTextField.h"

namespace Engine {

void UiInputDriver::Update() {
    SortedCanvases(Canvas::Enabled(), ordered);
    PointerState pointer;
    if (Input::IsCursorLocked()) {
        // Outside the screen, whose corner is (0, 0). The buttons stay unheld, so a press under
        // way ends here.
        pointer.position = glm::vec2(-1.0f);
    } else {
        pointer.position = Input::mousePosition();
        for (int b = 0; b < 3; b++) {
            pointer.held[static_cast<size_t>(b)] = Input::GetMouseButton(b);
        }
        pointer.scroll = Input::GetScroll();
    }
    glm::vec2 screen = Input::ScreenSize();
    // Without a usable screen size, layout still gets an area to work with.
    if (screen.x <= 0.0f || screen.y <= 0.0f) {
        screen = glm::vec2(1280.0f, 720.0f);
    }
    events.Process(ordered, screen, pointer);
    if (UiTextField* field = UiTextField::Focused()) {
        std::string typed = Input::TypedText();
        if (Input::GetKeyDown(KeyCode::Return)) {
            typed += '\r';
        }
        if (!typed.empty()) {
            field->Feed(typed);
        }
    }
}

}  // namespace Engine
