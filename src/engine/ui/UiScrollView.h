#pragma once

#include <string>

namespace Engine {

class UiNode;

// A view that shows part of a taller content node and scrolls it with the
// wheel: the view clips, the content lays out its children top to bottom
// and grows to fit them. The offset is kept inside the content's height as
// last laid out. It keeps pointers to its nodes and handlers that point at
// it, so it stays where it was made (hold it by pointer or as a member).
class UiScrollView {
public:
    // Canvas units per wheel notch.
    static constexpr float UnitsPerNotch = 60.0f;

    // The view fills `parent`; its content is a vertical list.
    UiScrollView(UiNode& parent, std::string name);
    UiScrollView(const UiScrollView&) = delete;
    UiScrollView& operator=(const UiScrollView&) = delete;

    UiNode& View() const { return *view; }
    UiNode& Content() const { return *content; }

    // Positive moves the content up (shows what lies further down).
    void ScrollBy(float units);
    void ScrollToTop();
    float Offset() const { return offset; }
    // How far the content can move: its height beyond the view's.
    float Range() const;

    bool scrollingEnabled = true;

private:
    void Apply();

    UiNode* view = nullptr;
    UiNode* content = nullptr;
    float offset = 0.0f;
};

}  // namespace Engine
