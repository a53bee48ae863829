/*
 * Fades a node's alpha between 0 and 1 and switches the node on or off around the fade. Show and
 * Hide pick a direction; Tick moves progress that way, and Apply copies it to the node. Progress
 * is kept on a change of direction, so a Show during a Hide resumes from the current opacity after
 * its delay.
 */
#include "engine/ui/UiTransition.h"

#include <algorithm>

#include "engine/ui/UiNode.h"

namespace Engine {

UiTransition::UiTransition(UiNode* node, float seconds) : node(node), seconds(seconds) {}

void UiTransition::Show() {
    direction = 1;
    delayLeft = startDelay;
    if (node != nullptr) {
        node->SetActive(true);
        node->blocksRaycasts = true;
    }
    Apply();
}

void UiTransition::Hide() {
    if (node != nullptr && !node->ActiveSelf()) {
        // An inactive node has nothing to fade, so the state jumps to hidden.
        progress = 0.0f;
        direction = 0;
        return;
    }
    direction = -1;
    if (node != nullptr) {
        node->blocksRaycasts = false;
    }
    Apply();
}

void UiTransition::ResetToStart() {
    direction = 0;
    progress = 0.0f;
    if (node != nullptr) {
        node->SetActive(false);
    }
    Apply();
}

void UiTransition::ShowAtOnce() {
    direction = 0;
    progress = 1.0f;
    if (node != nullptr) {
        node->SetActive(true);
        node->blocksRaycasts = true;
    }
    Apply();
}

void UiTransition::Tick(float deltaSeconds) {
    if (direction == 0) {
        return;
    }
    if (direction > 0 && delayLeft > 0.0f) {
        delayLeft -= deltaSeconds;
        return;
    }
    // A tick of 0.03 over 0.15 seconds adds 0.2; a duration of zero finishes in one tick.
    const float step = seconds > 0.0f ? deltaSeconds / seconds : 1.0f;
    progress = std::clamp(progress + step * static_cast<float>(direction), 0.0f, 1.0f);
    if (direction > 0 && progress >= 1.0f) {
        direction = 0;
    } else if (direction < 0 && progress <= 0.0f) {
        direction = 0;
        if (node != nullptr) {
            node->SetActive(false);
        }
    }
    Apply();
}

void UiTransition::Apply() {
    if (node != nullptr) {
        node->alpha = progress;
    }
}

}  // namespace Engine
