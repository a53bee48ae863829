/*
 * Collects a name and a seed and turns what was typed into the two arguments of onCreate. Show
 * refills both fields, so nothing typed on an earlier visit remains; the buttons then draw another
 * seed, or close the dialog and call onCreate or onCancel. Awake creates the text fields, so it
 * must run before Show, Hide, Update or a field accessor.
 */
#include "screens/NewWorldDialog.h"

#include <charconv>
#include <limits>
#include <random>

#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiNode.h"
#include "screens/ScreenWidgets.h"

namespace Delvemark::Screens {
namespace {

constexpr int DialogSortOrder = 30;
constexpr glm::vec2 FieldSize{592.0f, 44.0f};

// A 32-bit FNV-1a hash: text seeds stay the same from run to run and
// machine to machine, unlike std::hash.
int32_t HashText(const std::string& text) {
    // Unsigned on purpose: the multiplication below wraps modulo 2^32, where signed overflow would
    // be undefined.
    uint32_t hash = 2166136261u;
    for (const char c : text) {
        // The cast keeps bytes above 127 the same whether plain char is signed or not; sign
        // extension would otherwise flip the upper 24 bits of the hash.
        hash ^= static_cast<uint8_t>(c);
        hash *= 16777619u;
    }
    return static_cast<int32_t>(hash);
}

}  // namespace

int32_t RandomWorldSeed() {
    std::random_device source;
    // Both bounds are inclusive, so zero and negative seeds can be drawn too.
    std::uniform_int_distribution<int32_t> seeds(std::numeric_limits<int32_t>::min(),
                                                 std::numeric_limits<int32_t>::max());
    return seeds(source);
}

// Trims spaces, tries the rest as a decimal number and hashes it if that fails. " 42 " gives 42
// and "-7" gives -7, but "+5" is hashed, as from_chars accepts no plus sign. Only the space
// character is trimmed, so a lone tab counts as text.
std::optional<int32_t> NewWorldDialog::SeedFromText(const std::string& text) {
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) {
        return std::nullopt;
    }
    const size_t last = text.find_last_not_of(' ');
    const std::string trimmed = text.substr(first, last - first + 1);
    int32_t number = 0;
    const auto [end, error] =
        std::from_chars(trimmed.data(), trimmed.data() + trimmed.size(), number);
    // Both tests are needed: "12abc" yields 12 without an error but stops before the end, while
    // "3000000000" is read to the end but does not fit an int32_t. Both are hashed instead.
    if (error == std::errc{} && end == trimmed.data() + trimmed.size()) {
        return number;
    }
    return HashText(trimmed);
}

void NewWorldDialog::Awake() {
    canvas = &Widgets::AddScreenCanvas(gameObject(), DialogSortOrder);
    root = &Widgets::ScreenRoot(*canvas, "NewWorld");
    Engine::UiNode& dim = root->AddChild("Dim");
    dim.rect.Stretch();
    dim.image = Engine::UiImage{nullptr, Widgets::DimColour};
    Engine::UiNode& panel = Widgets::CentredPanel(*root, "Panel", {640.0f, 420.0f});
    Widgets::Label(panel, "Title", "New world", {592.0f, 56.0f}, Widgets::TitleScale);
    Widgets::Label(panel, "NameLabel", "Name", {592.0f, 28.0f}, 1.6f);
    nameField = std::make_unique<Engine::UiTextField>(panel, "Name", FieldSize);
    Widgets::Label(panel, "SeedLabel", "Seed", {592.0f, 28.0f}, 1.6f);
    seedField = std::make_unique<Engine::UiTextField>(panel, "Seed", FieldSize);
    Engine::UiNode& buttons = Widgets::Row(panel, "Buttons", 48.0f, 16.0f);
    Widgets::Button(buttons, "Create", "Create", {186.0f, 48.0f}, [this] { ClickedCreate(); });
    Widgets::Button(buttons, "RandomSeed", "New seed", {186.0f, 48.0f},
                    [this] { NewRandomSeed(); });
    Widgets::Button(buttons, "Cancel", "Cancel", {186.0f, 48.0f}, [this] { ClickedCancel(); });
    mainTransition = Engine::UiTransition(root);
    mainTransition.ResetToStart();
}

void NewWorldDialog::Update() {
    const float delta = Engine::Time::unscaledDeltaTime();
    mainTransition.Tick(delta);
    nameField->Tick(delta);
    seedField->Tick(delta);
}

void NewWorldDialog::Show() {
    nameField->SetText(DefaultName);
    NewRandomSeed();
    mainTransition.Show();
    nameField->Focus();
}

void NewWorldDialog::Hide() {
    nameField->Unfocus();
    seedField->Unfocus();
    mainTransition.ResetToStart();
}

void NewWorldDialog::NewRandomSeed() {
    seedField->SetText(std::to_string(RandomWorldSeed()));
}

void NewWorldDialog::ClickedCreate() {
    std::string name = nameField->Text();
    if (name.find_first_not_of(' ') == std::string::npos) {
        name = DefaultName;
    }
    const int32_t seed = SeedFromText(seedField->Text()).value_or(RandomWorldSeed());
    // The fields are read before this and the callback runs after it, so onCreate finds the dialog
    // already told to close.
    Hide();
    if (onCreate) {
        onCreate(name, seed);
    }
}

void NewWorldDialog::ClickedCancel() {
    Hide();
    if (onCancel) {
        onCancel();
    }
}

}  // namespace Delvemark::Screens
