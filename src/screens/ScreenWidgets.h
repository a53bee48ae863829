#pragma once

#include <functional>
#include <string>

#include <glm/vec2.hpp>

#include "engine/Color.h"

namespace Engine {
class Canvas;
class GameObject;
class UiNode;
}  // namespace Engine

namespace Delvemark::Screens {

// The look shared by every screen: dark panels, light text, buttons that
// brighten under the pointer. Sizes are canvas units at the 1280 x 720
// reference resolution. Node names have no spaces, so play scripts can name
// them by their path ("MainMenu/NewWorld").
namespace Widgets {

inline const Engine::Color PanelColour{0.1f, 0.11f, 0.14f, 0.92f};
inline const Engine::Color ButtonColour{0.24f, 0.27f, 0.33f, 1.0f};
inline const Engine::Color ButtonHoverColour{0.34f, 0.39f, 0.48f, 1.0f};
inline const Engine::Color TextColour{0.95f, 0.95f, 0.92f, 1.0f};
inline const Engine::Color CellColour{0.3f, 0.3f, 0.34f, 0.9f};
inline const Engine::Color DimColour{0.0f, 0.0f, 0.0f, 0.55f};

// Text scale of ordinary labels and of titles (a line is 12 units times this).
constexpr float LabelScale = 2.0f;
constexpr float TitleScale = 3.5f;

// The canvas of a screen's object, scaled with the screen, drawn above the
// HUD (higher sortOrder on top).
Engine::Canvas& AddScreenCanvas(Engine::GameObject& object, int sortOrder);

// A screen's root: fills the canvas, hidden until shown.
Engine::UiNode& ScreenRoot(Engine::Canvas& canvas, std::string name);
// A panel of that size in the middle of `parent`, listing its children top
// to bottom.
Engine::UiNode& CentredPanel(Engine::UiNode& parent, std::string name, glm::vec2 size);
// A plain panel laid out by its parent.
Engine::UiNode& Panel(Engine::UiNode& parent, std::string name, glm::vec2 size,
                      Engine::Color colour = PanelColour);
Engine::UiNode& Label(Engine::UiNode& parent, std::string name, std::string text, glm::vec2 size,
                      float scale = LabelScale);
Engine::UiNode& Button(Engine::UiNode& parent, std::string name, std::string text, glm::vec2 size,
                       std::function<void()> onClick);
// A row that lays its children left to right.
Engine::UiNode& Row(Engine::UiNode& parent, std::string name, float height, float spacing = 8.0f);

// Sets the text of a label (or of a button's label).
void SetText(Engine::UiNode& node, std::string text);
const std::string& TextOf(const Engine::UiNode& node);

}  // namespace Widgets
}  // namespace Delvemark::Screens
