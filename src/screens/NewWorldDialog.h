#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/SingletonComponent.h"
#include "engine/ui/UiTextField.h"
#include "engine/ui/UiTransition.h"

namespace Engine {
class Canvas;
class UiNode;
}  // namespace Engine

namespace Delvemark::Screens {

// Asks for a new world's name and seed. The seed field starts with a random
// number; a number typed there is the seed, any other text is turned into
// one (the same text always gives the same world), and an empty field
// draws a random one.
class NewWorldDialog : public Engine::SingletonComponent<NewWorldDialog> {
public:
    static constexpr const char* DefaultName = "New World";

    // Called with the name and seed when the player creates the world.
    std::function<void(const std::string& name, int32_t seed)> onCreate;
    std::function<void()> onCancel;

    void Awake() override;
    void Update() override;

    void Show();
    void Hide();
    void ClickedCreate();
    void ClickedCancel();
    void NewRandomSeed();
    bool IsShown() const { return mainTransition.IsShown(); }

    // The seed a field's text stands for; none for an empty field.
    static std::optional<int32_t> SeedFromText(const std::string& text);
    Engine::UiTextField& NameField() const { return *nameField; }
    Engine::UiTextField& SeedField() const { return *seedField; }

private:
    Engine::Canvas* canvas = nullptr;
    Engine::UiNode* root = nullptr;
    std::unique_ptr<Engine::UiTextField> nameField;
    std::unique_ptr<Engine::UiTextField> seedField;
    Engine::UiTransition mainTransition;
};

// A seed from the system's random source, for a world nobody chose a seed for.
int32_t RandomWorldSeed();

}  // namespace Delvemark::Screens
