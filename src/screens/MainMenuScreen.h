#pragma once

#include <functional>

#include "engine/Color.h"
#include "engine/SingletonComponent.h"
#include "engine/ui/UiTransition.h"

namespace Engine {
class Canvas;
class UiNode;
}  // namespace Engine

namespace Delvemark::Screens {

// The first screen: new world, continue the world played last (shown only
// when there is one), the world list, options, statistics and quit.
class MainMenuScreen : public Engine::SingletonComponent<MainMenuScreen> {
public:
    static constexpr Engine::Color BackdropColour{0.16f, 0.22f, 0.3f, 1.0f};

    std::function<void()> clickedNewWorld;
    // None: nothing to continue (the button hides).
    std::function<bool()> canContinue;
    std::function<void()> clickedContinue;
    std::function<void()> clickedWorlds;
    std::function<void()> clickedOptions;
    std::function<void()> clickedStats;
    std::function<void()> clickedQuit;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnApplicationQuit() override;

    void Show();
    void Hide();
    Engine::UiNode* Root() const { return root; }

private:
    void Clicked(const std::function<void()>& action, bool hide);

    Engine::Canvas* canvas = nullptr;
    Engine::UiNode* root = nullptr;
    Engine::UiNode* continueButton = nullptr;
    Engine::UiTransition mainTransition;
};

}  // namespace Delvemark::Screens
