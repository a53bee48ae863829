#pragma once

#include <functional>
#include <string>

#include "engine/SingletonComponent.h"
#include "engine/ui/UiTransition.h"

namespace Engine {
class Canvas;
class UiNode;
}  // namespace Engine

namespace Delvemark::Screens {

// A question over everything else, with a confirm and a cancel button; a
// full-screen fade layer catches the clicks meant for what lies behind it.
// One pending action at a time: a second Show replaces it. The save-failure
// message uses it too, with "Retry" and "Quit without saving".
class ConfirmPopUp : public Engine::SingletonComponent<ConfirmPopUp> {
public:
    void Awake() override;
    void Start() override;
    void Update() override;

    void Show(std::function<void()> confirmDelegate);
    // The same with its own texts and a cancel action.
    void Show(const std::string& title, const std::string& message, const std::string& confirmText,
              const std::string& cancelText, std::function<void()> confirm,
              std::function<void()> cancel = nullptr);
    void HitConfirm();
    void HitCancel();
    bool IsShown() const { return shown; }
    const std::string& Message() const;

    std::string defaultTitle = "Delete world";
    std::string defaultMessage = "Delete this world for good?";

private:
    void Close();

    Engine::Canvas* canvas = nullptr;
    Engine::UiNode* root = nullptr;
    Engine::UiNode* fadeLayer = nullptr;
    Engine::UiNode* titleLabel = nullptr;
    Engine::UiNode* mainLabel = nullptr;
    Engine::UiNode* confirmButton = nullptr;
    Engine::UiNode* cancelButton = nullptr;
    Engine::UiTransition mainTransition;
    std::function<void()> confirmDelegate;
    std::function<void()> cancelDelegate;
    bool shown = false;
};

}  // namespace Delvemark::Screens
