/*
 * Builds the nodes that the screens are made of. A screen makes its canvas, then a hidden root
 * under it, then fills that root with panels, rows, labels and buttons. Each builder adds a node
 * to the parent it is given and returns a reference to it, so the node stays part of the parent's
 * tree. SetText and TextOf find text on the node itself or on a child named "Label", the shape
 * that Button builds.
 */
#include "screens/ScreenWidgets.h"

#include "engine/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiNode.h"

namespace Delvemark::Screens::Widgets {
namespace {

// Lives as long as the program, so TextOf can hand out a reference to it when a node has no text.
const std::string NoText;

}  // namespace

Engine::Canvas& AddScreenCanvas(Engine::GameObject& object, int sortOrder) {
    auto& canvas = object.AddComponent<Engine::Canvas>();
    canvas.scaleMode = Engine::CanvasScaleMode::ScaleWithScreenSize;
    canvas.referenceResolution = {1280.0f, 720.0f};
    canvas.matchWidthOrHeight = 0.5f;
    canvas.sortOrder = sortOrder;
    return canvas;
}

Engine::UiNode& ScreenRoot(Engine::Canvas& canvas, std::string name) {
    Engine::UiNode& root = canvas.Root().AddChild(std::move(name));
    root.rect.Stretch();
    // The root covers the whole canvas, so as a raycast target it would take the pointer where
    // none of its children lie.
    root.raycastTarget = false;
    root.SetActive(false);
    return root;
}

Engine::UiNode& CentredPanel(Engine::UiNode& parent, std::string name, glm::vec2 size) {
    Engine::UiNode& panel = parent.AddChild(std::move(name));
    panel.rect.SetAnchor(glm::vec2(0.5f));
    panel.rect.sizeDelta = size;
    panel.image = Engine::UiImage{nullptr, PanelColour};
    Engine::UiLayoutGroup list;
    list.spacing = 10.0f;
    list.padding = glm::vec4(24.0f, 24.0f, 24.0f, 24.0f);
    panel.layout = list;
    return panel;
}

Engine::UiNode& Panel(Engine::UiNode& parent, std::string name, glm::vec2 size,
                      Engine::Color colour) {
    Engine::UiNode& panel = parent.AddChild(std::move(name));
    panel.rect.sizeDelta = size;
    panel.layoutElement.minSize = size;
    panel.image = Engine::UiImage{nullptr, colour};
    return panel;
}

Engine::UiNode& Label(Engine::UiNode& parent, std::string name, std::string text, glm::vec2 size,
                      float scale) {
    Engine::UiNode& label = parent.AddChild(std::move(name));
    label.rect.sizeDelta = size;
    label.layoutElement.minSize = size;
    label.raycastTarget = false;
    label.text = Engine::UiText{std::move(text), TextColour, scale, glm::vec2(0.0f, 0.5f)};
    return label;
}

Engine::UiNode& Button(Engine::UiNode& parent, std::string name, std::string text, glm::vec2 size,
                       std::function<void()> onClick) {
    Engine::UiNode& button = parent.AddChild(std::move(name));
    button.rect.sizeDelta = size;
    button.layoutElement.minSize = size;
    button.image = Engine::UiImage{nullptr, ButtonColour};
    // SetText and TextOf look this child up by the name "Label"; under another name both would
    // miss a button's text.
    Engine::UiNode& label = button.AddChild("Label");
    label.rect.Stretch();
    label.raycastTarget = false;
    label.text = Engine::UiText{std::move(text), TextColour, LabelScale, glm::vec2(0.5f)};
    // The hover handlers read the button's image unchecked, so a button must keep its image for as
    // long as they are set.
    button.events.enter = [&button](const Engine::UiPointerEvent&) {
        button.image->color = ButtonHoverColour;
    };
    button.events.exit = [&button](const Engine::UiPointerEvent&) {
        button.image->color = ButtonColour;
    };
    button.events.click = [action = std::move(onClick)](const Engine::UiPointerEvent& event) {
        // Calling an empty std::function throws, so a button made without an action ignores the
        // click.
        if (event.button == Engine::PointerButton::Left && action) {
            action();
        }
    };
    return button;
}

Engine::UiNode& Row(Engine::UiNode& parent, std::string name, float height, float spacing) {
    Engine::UiNode& row = parent.AddChild(std::move(name));
    row.rect.sizeDelta = glm::vec2(0.0f, height);
    row.layoutElement.minSize = glm::vec2(0.0f, height);
    row.raycastTarget = false;
    Engine::UiLayoutGroup across;
    across.kind = Engine::UiLayoutKind::Horizontal;
    across.spacing = spacing;
    row.layout = across;
    return row;
}

void SetText(Engine::UiNode& node, std::string text) {
    Engine::UiNode* target = node.text ? &node : node.FindChild("Label");
    if (target != nullptr && target->text) {
        target->text->text = std::move(text);
    }
}

const std::string& TextOf(const Engine::UiNode& node) {
    const Engine::UiNode* target = node.text ? &node : node.FindChild("Label");
    // Both branches are lvalues of type const std::string; a literal here would make a temporary
    // and leave the caller with a dangling reference.
    return target != nullptr && target->text ? target->text->text : NoText;
}

}  // namespace Delvemark::Screens::Widgets
