#pragma once

namespace Engine {

class UiNode;

// The show and hide animation of a UI element: showing activates the node
// and fades it in, hiding fades it out and then deactivates it; from the
// start of a hide the pointer passes through it. Ticked once
// a frame by whoever owns it (a screen), so tests drive it with any clock.
class UiTransition {
public:
    explicit UiTransition(UiNode* node = nullptr, float seconds = 0.15f);

    void Show();
    void Hide();
    // Hidden at once, with no animation.
    void ResetToStart();
    // Shown at once, with no animation.
    void ShowAtOnce();
    void Tick(float deltaSeconds);

    // Shown or on its way to being shown.
    bool IsShown() const { return direction > 0 || (direction == 0 && progress >= 1.0f); }
    bool IsAnimating() const { return direction != 0; }
    float Progress() const { return progress; }

    UiNode* node = nullptr;
    float seconds = 0.15f;
    // Seconds a show waits before the fade starts (rows appearing one by one).
    float startDelay = 0.0f;

private:
    void Apply();

    float progress = 0.0f;  // 0 hidden, 1 shown
    float delayLeft = 0.0f;
    int direction = 0;  // +1 showing, -1 hiding
};

}  // namespace Engine
