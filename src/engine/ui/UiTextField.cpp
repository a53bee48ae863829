/*
 * Edits one line of text and keeps a label and a caret node in step with it. A click reaches
 * Focus, typed input reaches Feed, and both lead to Refresh, which copies the text to the label
 * and moves the caret. A static pointer, shared by the fields, names the focused one; Feed ignores
 * input for the others. Tick must run for the caret to blink.
 */
#include "engine/ui/UiTextField.h"

#include <cmath>

#include "engine/TextMesh.h"
#include "engine/ui/Font.h"
#include "engine/ui/UiNode.h"

namespace Engine {
namespace {

constexpr float Margin = 8.0f;
constexpr float TextScale = 2.0f;

// Characters in UTF-8 text are never split: a backspace takes the whole
// last character.
void RemoveLastCharacter(std::string& text) {
    while (!text.empty()) {
        const auto last = static_cast<uint8_t>(text.back());
        text.pop_back();
        // Continuation bytes look like 10xxxxxx, so popping goes on until a lead byte is gone: C3
        // A9 loses A9, then C3.
        if ((last & 0xC0u) != 0x80u) {
            return;
        }
    }
}

size_t CharacterCount(std::string_view text) {
    size_t count = 0;
    for (const char c : text) {
        count += (static_cast<uint8_t>(c) & 0xC0u) != 0x80u;
    }
    return count;
}

float TextWidth(std::string_view text) {
    const float lineHeight = UiText::LineUnits * TextScale;
    if (const Font* font = Font::Default()) {
        return font->Measure(text, lineHeight).x;
    }
    return TextMesh::Measure(text, TextScale).x;
}

}  // namespace

UiTextField::UiTextField(UiNode& parent, std::string name, glm::vec2 size) {
    node = &parent.AddChild(std::move(name));
    node->rect.sizeDelta = size;
    node->layoutElement.minSize = size;
    node->image = UiImage{nullptr, Color(0.08f, 0.08f, 0.1f, 0.9f)};
    node->events.click = [this](const UiPointerEvent&) { Focus(); };
    label = &node->AddChild("Text");
    label->rect.Stretch();
    label->rect.sizeDelta = glm::vec2(-2.0f * Margin, 0.0f);
    label->raycastTarget = false;
    label->text = UiText{};
    label->text->scale = TextScale;
    label->text->alignment = glm::vec2(0.0f, 0.5f);
    caret = &node->AddChild("Caret");
    caret->rect.SetAnchor(glm::vec2(0.0f, 0.5f));
    caret->rect.pivot = glm::vec2(0.0f, 0.5f);
    caret->rect.sizeDelta = glm::vec2(2.0f, UiText::LineUnits * TextScale);
    caret->image = UiImage{};
    caret->raycastTarget = false;
    Refresh();
}

UiTextField::~UiTextField() {
    // Clears the shared pointer so it does not dangle; onFinishedEditing is not called here.
    if (focused == this) {
        focused = nullptr;
    }
}

void UiTextField::SetText(std::string value) {
    text = std::move(value);
    Refresh();
}

void UiTextField::Focus() {
    // A click on the focused field changes nothing, so a selection already typed over does not
    // come back.
    if (focused == this) {
        return;
    }
    if (focused != nullptr) {
        // The old field finishes, callback included, before this one takes focus.
        focused->Unfocus();
    }
    focused = this;
    blink = 0.0f;
    selected = !text.empty();
    Refresh();
}

void UiTextField::Unfocus() {
    if (focused != this) {
        return;
    }
    // Focus is given up before the callback runs, so IsFocused is already false inside it.
    focused = nullptr;
    selected = false;
    Refresh();
    if (onFinishedEditing) {
        onFinishedEditing(text);
    }
}

void UiTextField::Feed(std::string_view typed) {
    if (!IsFocused()) {
        return;
    }
    for (size_t i = 0; i < typed.size(); i++) {
        const char c = typed[i];
        if (selected && (c == '\b' || static_cast<uint8_t>(c) >= 0x20)) {
            text.clear();
            selected = false;
            // The backspace is spent on the selection; other characters go on to be inserted
            // below.
            if (c == '\b') {
                continue;
            }
        }
        if (c == '\b') {
            RemoveLastCharacter(text);
        } else if (c == '\r' || c == '\n') {
            Refresh();
            // Return drops whatever follows it in the same input.
            Unfocus();
            return;
        } else if (static_cast<uint8_t>(c) >= 0x20 && c != 0x7F) {
            // A whole character or nothing, however long its encoding.
            size_t length = 1;
            while (i + length < typed.size() &&
                   (static_cast<uint8_t>(typed[i + length]) & 0xC0u) == 0x80u) {
                length++;
            }
            // At the limit a character is skipped whole; i still moves past its bytes.
            if (CharacterCount(text) < maxCharacters) {
                text.append(typed.substr(i, length));
            }
            i += length - 1;
        }
    }
    blink = 0.0f;
    Refresh();
}

void UiTextField::Tick(float deltaSeconds) {
    // One cycle lasts 1 second: blink 0.9 plus 0.2 wraps to 0.1, inside the visible first half.
    blink = std::fmod(blink + deltaSeconds, 2.0f * CaretBlinkSeconds);
    caret->SetActive(CaretShown());
}

bool UiTextField::CaretShown() const {
    return IsFocused() && blink < CaretBlinkSeconds;
}

void UiTextField::Refresh() {
    label->text->text = text;
    caret->rect.anchoredPosition = glm::vec2(Margin + TextWidth(text), 0.0f);
    caret->SetActive(CaretShown());
}

}  // namespace Engine
