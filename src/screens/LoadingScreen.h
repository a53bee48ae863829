#pragma once

#include <functional>

#include "engine/SingletonComponent.h"
#include "engine/ui/UiTransition.h"

namespace Engine {
class Canvas;
class UiNode;
}  // namespace Engine

namespace Delvemark::Screens {

// The cover over the world while its starting area is built: a title and a
// bar that fills with the share of the area shown so far. It fades out
// once the player is in control.
class LoadingScreen : public Engine::SingletonComponent<LoadingScreen> {
public:
    // 0 ... 1: how much of the starting area is built.
    std::function<float()> progress;
    // The player has control: the cover goes.
    std::function<bool()> done;

    void Awake() override;
    // Not even shown when the world needs no cover (done from the start).
    void Start() override;
    void Update() override;

    float ShownProgress() const { return shownProgress; }
    bool IsShown() const { return mainTransition.IsShown(); }
    // Over the world, the player not yet in control.
    bool IsCovering() const { return IsShown() && !(done && done()); }
    Engine::UiNode* Root() const { return root; }

private:
    Engine::Canvas* canvas = nullptr;
    Engine::UiNode* root = nullptr;
    Engine::UiNode* bar = nullptr;
    Engine::UiTransition mainTransition;
    float shownProgress = 0.0f;
};

}  // namespace Delvemark::Screens
