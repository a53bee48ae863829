/*
 * Asks one question at a time and runs the action that belongs to the button pressed. Awake builds
 * the widgets, Show fills in the texts and stores both actions, and either button closes the
 * pop-up before its action runs. The fade layer's raycastTarget is switched along with the shown
 * flag, so it blocks clicks only while a question is open.
 */
#include "screens/ConfirmPopUp.h"

#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiNode.h"
#include "screens/ScreenWidgets.h"

namespace Delvemark::Screens {
namespace {

constexpr int PopUpSortOrder = 40;

}  // namespace

void ConfirmPopUp::Awake() {
    canvas = &Widgets::AddScreenCanvas(gameObject(), PopUpSortOrder);
    root = &Widgets::ScreenRoot(*canvas, "ConfirmPopUp");
    fadeLayer = &root->AddChild("FadeLayer");
    fadeLayer->rect.Stretch();
    fadeLayer->image = Engine::UiImage{nullptr, Widgets::DimColour};
    Engine::UiNode& panel = Widgets::CentredPanel(*root, "Panel", {640.0f, 300.0f});
    titleLabel =
        &Widgets::Label(panel, "Title", defaultTitle, {592.0f, 56.0f}, Widgets::TitleScale);
    mainLabel = &Widgets::Label(panel, "Message", defaultMessage, {592.0f, 80.0f}, 1.6f);
    Engine::UiNode& buttons = Widgets::Row(panel, "Buttons", 48.0f, 16.0f);
    confirmButton =
        &Widgets::Button(buttons, "Confirm", "Delete", {288.0f, 48.0f}, [this] { HitConfirm(); });
    cancelButton =
        &Widgets::Button(buttons, "Cancel", "Cancel", {288.0f, 48.0f}, [this] { HitCancel(); });
    // Made last, over the root that holds the fade layer and the panel, so both appear and vanish
    // together.
    mainTransition = Engine::UiTransition(root);
}

void ConfirmPopUp::Start() {
    mainTransition.ResetToStart();
    fadeLayer->raycastTarget = false;
}

void ConfirmPopUp::Update() {
    // Unscaled time keeps the transition moving while game time is slowed or stopped.
    mainTransition.Tick(Engine::Time::unscaledDeltaTime());
}

void ConfirmPopUp::Show(std::function<void()> confirm) {
    // Leaves the cancel action empty, so Cancel merely closes.
    Show(defaultTitle, defaultMessage, "Delete", "Cancel", std::move(confirm));
}

void ConfirmPopUp::Show(const std::string& title, const std::string& message,
                        const std::string& confirmText, const std::string& cancelText,
                        std::function<void()> confirm, std::function<void()> cancel) {
    // Both actions are overwritten, so a cancel action from an earlier question cannot survive
    // into this one.
    confirmDelegate = std::move(confirm);
    cancelDelegate = std::move(cancel);
    Widgets::SetText(*titleLabel, title);
    Widgets::SetText(*mainLabel, message);
    Widgets::SetText(*confirmButton, confirmText);
    Widgets::SetText(*cancelButton, cancelText);
    mainTransition.Show();
    fadeLayer->raycastTarget = true;
    shown = true;
}

void ConfirmPopUp::HitConfirm() {
    // Taken out before Close, which clears both actions. Closing first also lets the action call
    // Show again: its new question would be wiped if Close ran afterwards.
    std::function<void()> action = std::move(confirmDelegate);
    Close();
    if (action) {
        action();
    }
}

void ConfirmPopUp::HitCancel() {
    // The same order as in HitConfirm, for the same reason.
    std::function<void()> action = std::move(cancelDelegate);
    Close();
    if (action) {
        action();
    }
}

void ConfirmPopUp::Close() {
    // A moved-from std::function has unspecified content, so both are emptied explicitly.
    confirmDelegate = nullptr;
    cancelDelegate = nullptr;
    mainTransition.Hide();
    fadeLayer->raycastTarget = false;
    shown = false;
}

const std::string& ConfirmPopUp::Message() const {
    return Widgets::TextOf(*mainLabel);
}

}  // namespace Delvemark::Screens
