#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include <glm/vec2.hpp>

namespace Engine {

class UiNode;

// A one-line text box: a click focuses it, typed characters go in at the
// end, a backspace ('\b') takes the last one out; the text a field has when
// it gets focus is all selected, so typing replaces it and a backspace clears
// it. Return (or a click elsewhere, through Unfocus) finishes editing. The
// caret blinks after the text while the field has focus. One field has focus at a time.
//
// Main thread only; the field keeps handlers that point at it, so it stays
// where it was made.
class UiTextField {
public:
    static constexpr float CaretBlinkSeconds = 0.5f;

    // A field of that size (canvas units) in `parent`.
    UiTextField(UiNode& parent, std::string name, glm::vec2 size);
    ~UiTextField();
    UiTextField(const UiTextField&) = delete;
    UiTextField& operator=(const UiTextField&) = delete;

    UiNode& Node() const { return *node; }
    const std::string& Text() const { return text; }
    void SetText(std::string value);

    void Focus();
    void Unfocus();
    bool IsFocused() const { return focused == this; }
    static UiTextField* Focused() { return focused; }

    // Typed input: characters, '\b' for a backspace, '\r' or '\n' for Return.
    void Feed(std::string_view typed);
    // The caret's blink.
    void Tick(float deltaSeconds);
    bool CaretShown() const;

    size_t maxCharacters = 32;
    // Called when editing ends, with the text.
    std::function<void(const std::string&)> onFinishedEditing;

private:
    void Refresh();

    static inline UiTextField* focused = nullptr;

    UiNode* node = nullptr;
    UiNode* label = nullptr;
    UiNode* caret = nullptr;
    std::string text;
    float blink = 0.0f;
    bool selected = false;
};

}  // namespace Engine
