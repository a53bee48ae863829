/*
 * Shows the save slots as a list of rows and passes the chosen slot on to be opened. Awake makes
 * the lasting nodes, Start opens the shared save store and the slot list on top of it, and each
 * Show rebuilds the rows from what the slots report. Row handlers carry a slot index rather than a
 * pointer to a row. Until Start has run there are no slots, and the methods that need them return
 * early.
 */
#include "screens/WorldSelectScreen.h"

#include <fmt/format.h>

#include "engine/DataFolders.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiNode.h"
#include "persistence/Saving.h"
#include "persistence/SlotServices.h"
#include "persistence/WorldSlots.h"
#include "screens/ConfirmPopUp.h"
#include "screens/ScreenWidgets.h"

namespace Delvemark::Screens {
namespace {

// Leaves 44 for the controls of a row: 64 less the padding of 10 above and 10 below.
constexpr float EntryHeight = 64.0f;
constexpr int WorldsSortOrder = 10;

}  // namespace

// Both are defined here because the header only forward-declares Saving and WorldSlots, and
// unique_ptr needs the complete types to delete them. Members go in reverse order, so slots is
// destroyed before saving.
WorldSelectScreen::WorldSelectScreen() = default;
WorldSelectScreen::~WorldSelectScreen() = default;

void WorldSelectScreen::Awake() {
    canvas = &Widgets::AddScreenCanvas(gameObject(), WorldsSortOrder);
    root = &Widgets::ScreenRoot(*canvas, "Worlds");
    mainTransition = Engine::UiTransition(root);
    Engine::UiNode& panel = Widgets::CentredPanel(*root, "Panel", {1000.0f, 640.0f});
    Widgets::Label(panel, "Title", "Worlds", {952.0f, 56.0f}, Widgets::TitleScale);
    Engine::UiNode& frame = Widgets::Panel(panel, "Frame", {952.0f, 420.0f}, Widgets::DimColour);
    layout = std::make_unique<Engine::UiScrollView>(frame, "List");
    layout->Content().layout->spacing = 6.0f;
    // Two buttons of 468 and the gap of 16 add up to the 952 of the title and the frame.
    Engine::UiNode& buttons = Widgets::Row(panel, "Buttons", 48.0f, 16.0f);
    Widgets::Button(buttons, "NewWorld", "New world", {468.0f, 48.0f}, [this] {
        if (showNewWorldDialog) {
            showNewWorldDialog();
        }
    });
    Widgets::Button(buttons, "Back", "Back", {468.0f, 48.0f}, [this] { ClickedCloseButton(); });
}

void WorldSelectScreen::Start() {
    mainTransition.ResetToStart();
    // The folder and minFilesToShow are read once, here, so a scene has to set them before Start
    // runs.
    const std::filesystem::path folder =
        dataFolder.empty() ? Engine::DataFolders::PersistentDataFolder() : dataFolder;
    saving = std::make_unique<Saving>(folder);
    saving->Start();
    slots = std::make_unique<WorldSlots>(*saving);
    slots->minFilesToShow = minFilesToShow;
    slots->Start();
}

void WorldSelectScreen::Update() {
    // Unscaled time keeps the transition and the text fields moving while game time is slowed or
    // stopped.
    const float delta = Engine::Time::unscaledDeltaTime();
    mainTransition.Tick(delta);
    for (auto& entry : entries) {
        if (entry->worldNameLabel) {
            entry->worldNameLabel->Tick(delta);
        }
    }
}

void WorldSelectScreen::OnDestroy() {
    // The name fields go first, since their handlers write through saving.
    entries.clear();
    if (saving) {
        // Writes the shared file, with the play time of the world being opened.
        saving->OnDestroy();
    }
}

void WorldSelectScreen::Show() {
    BuildEntries();
    mainTransition.Show();
}

void WorldSelectScreen::Hide() {
    if (Engine::UiTextField* field = Engine::UiTextField::Focused()) {
        field->Unfocus();
    }
    mainTransition.ResetToStart();
}

void WorldSelectScreen::ClickedCloseButton() {
    Hide();
    if (showMainMenu) {
        showMainMenu();
    }
}

// Every showing builds the entries afresh, so the list never holds an entry
// twice or one of a world deleted meanwhile.
void WorldSelectScreen::BuildEntries() {
    // Entries hold plain pointers to their row nodes, so they are dropped before the nodes are
    // destroyed.
    entries.clear();
    layout->Content().DestroyChildren();
    if (!slots) {
        return;
    }
    for (const SaveFileEntry& data : slots->Show()) {
        auto entry = std::make_unique<SaveFileUI>();
        InitialiseEntry(*entry, data);
        entries.push_back(std::move(entry));
    }
    layout->ScrollToTop();
}

void WorldSelectScreen::InitialiseEntry(SaveFileUI& entry, const SaveFileEntry& data) {
    entry.fileIndex = data.fileIndex;
    entry.empty = data.empty;
    Engine::UiNode& row = Widgets::Panel(layout->Content(), fmt::format("Slot{}", data.fileIndex),
                                         {0.0f, EntryHeight}, Widgets::CellColour);
    entry.node = &row;
    Engine::UiLayoutGroup across;
    across.kind = Engine::UiLayoutKind::Horizontal;
    across.spacing = 10.0f;
    across.padding = glm::vec4(10.0f, 10.0f, 10.0f, 10.0f);
    row.layout = across;
    Widgets::Label(row, "Number", data.fileNumberLabel, {40.0f, 44.0f});
    if (data.empty) {
        Widgets::Label(row, "Empty", "Empty slot", {560.0f, 44.0f});
        Widgets::Button(row, "New", "New world", {260.0f, 44.0f}, [this] {
            if (showNewWorldDialog) {
                showNewWorldDialog();
            }
        });
        // An empty slot gets no name field, which is why Update and DeleteWorld test
        // worldNameLabel before using it.
        return;
    }
    // The handlers outlive this call, so they capture a copy of the index and not the borrowed
    // data.
    const int32_t index = data.fileIndex;
    entry.worldNameLabel =
        std::make_unique<Engine::UiTextField>(row, "Name", glm::vec2(300.0f, 44.0f));
    // Set before the handler is attached, so filling in the stored name cannot count as an edit.
    entry.worldNameLabel->SetText(data.worldName);
    entry.worldNameLabel->onFinishedEditing = [this, index](const std::string& name) {
        SaveFileEntry::FinishedEditingName(*saving, index, name);
    };
    const std::optional<WorldSeed> seed = slots->StoredWorldSeed(index);
    entry.seedText = seed ? fmt::format("Seed {}", seed->value) : "Seed unknown";
    entry.lastPlayedText = data.lastPlayedDateLabel.empty()
                               ? "Never played"
                               : "Last played " + data.lastPlayedDateLabel;
    Widgets::Label(row, "Seed", entry.seedText, {150.0f, 44.0f}, 1.4f);
    Widgets::Label(row, "LastPlayed", entry.lastPlayedText, {230.0f, 44.0f}, 1.4f);
    Widgets::Button(row, "Play", "Play", {80.0f, 44.0f}, [this, index] { LoadWorld(index); });
    Widgets::Button(row, "Delete", "Delete", {90.0f, 44.0f}, [this, index] { DeleteWorld(index); });
}

int32_t WorldSelectScreen::StartNewGame(const std::string& name, std::optional<int32_t> seed) {
    if (!slots || !openGameScene) {
        Engine::Log::Error("The world list is not ready; no world was made");
        return -1;
    }
    const int32_t index = slots->FirstFreeSlot();
    SaveFileEntry::FinishedEditingName(*saving, index, name);
    // The test is for a seed being present, not for its value: 0 is passed on as a seed.
    const int32_t made =
        slots->StartNewGame(seed ? std::optional<WorldSeed>(WorldSeed(*seed)) : std::nullopt);
    Engine::Log::Info(fmt::format("Creating the world \"{}\" in slot {}", name, made));
    openGameScene(made);
    return made;
}

void WorldSelectScreen::LoadWorld(int32_t index) {
    if (!slots || !openGameScene) {
        return;
    }
    Engine::Log::Info(fmt::format("Opening world {} from the world list", index));
    slots->LoadWorld(index);
    openGameScene(index);
}

void WorldSelectScreen::DeleteWorld(int32_t index) {
    worldToDelete = index;
    if (ConfirmPopUp::Instance == nullptr) {
        Engine::Log::Warning("There is no confirmation pop-up; the world is not deleted");
        return;
    }
    // The name is read from the field on screen, not from the store. Slot 2 named Ash is asked
    // about as world 3 "Ash"; a slot without a name gets the number alone.
    std::string name;
    for (const auto& entry : entries) {
        if (entry->fileIndex == index && entry->worldNameLabel) {
            name = entry->worldNameLabel->Text();
        }
    }
    ConfirmPopUp::Instance->Show(
        "Delete world",
        fmt::format("Delete world {}{} for good? It cannot be brought back.", index + 1,
                    name.empty() ? std::string() : " \"" + name + "\""),
        "Delete", "Cancel", [this] { DeleteWorldFile(); });
}

void WorldSelectScreen::DeleteWorldFile() {
    if (!slots || worldToDelete < 0) {
        return;
    }
    if (slots->DeleteWorldFile(worldToDelete)) {
        Engine::Log::Info(fmt::format("Deleted world {}", worldToDelete));
    }
    // Cleared after use, so a second confirmation finds -1 and does nothing. The list is rebuilt
    // whether or not the deletion succeeded.
    worldToDelete = -1;
    BuildEntries();
}

std::optional<int32_t> WorldSelectScreen::LastPlayedWorld() const {
    if (!slots || preferences == nullptr) {
        return std::nullopt;
    }
    // -1 stands for no stored choice. The emptiness test drops a preference that points to a world
    // deleted since.
    const int32_t last = preferences->GetInt(Saving::CurrentSaveFile, -1);
    if (last < 0 || slots->IsSlotEmpty(last)) {
        return std::nullopt;
    }
    return last;
}

}  // namespace Delvemark::Screens
