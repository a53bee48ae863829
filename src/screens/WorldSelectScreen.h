#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/SingletonComponent.h"
#include "engine/ui/UiScrollView.h"
#include "engine/ui/UiTextField.h"
#include "engine/ui/UiTransition.h"
#include "persistence/SaveFileEntry.h"

namespace Engine {
class Canvas;
class UiNode;
}  // namespace Engine

namespace Delvemark {
class PreferenceStore;
class Saving;
class WorldSlots;
}  // namespace Delvemark

namespace Delvemark::Screens {

// One entry of the world list: an empty slot offers a new world; a full one
// shows its number, its name (editable), its seed and when it was last
// played, with play and delete buttons. Its node is "Slot" + the slot.
struct SaveFileUI {
    int32_t fileIndex = 0;
    bool empty = true;
    Engine::UiNode* node = nullptr;
    std::unique_ptr<Engine::UiTextField> worldNameLabel;
    std::string seedText;
    std::string lastPlayedText;
};

// The world list of the menu scene, over the shared save store (slot -1):
// one entry per slot up to the highest ever created, a new world, playing
// one and deleting one after the player confirms it.
class WorldSelectScreen : public Engine::SingletonComponent<WorldSelectScreen> {
public:
    WorldSelectScreen();
    ~WorldSelectScreen() override;

    // Empty: the engine's persistent data folder.
    std::filesystem::path dataFolder;
    int32_t minFilesToShow = 3;
    // Not owned; set by the scene. Tells which world was played last.
    PreferenceStore* preferences = nullptr;
    // Opens the game on a slot the list has readied; which scene that is, is
    // the app's business.
    std::function<void(int32_t slot)> openWorld;
    std::function<void()> showMainMenu;
    // Opens the new-world dialog.
    std::function<void()> showNewWorldDialog;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void Show();
    void Hide();
    void ClickedCloseButton();
    // A new world in the lowest free slot, named and with that seed (none:
    // the default), and into it. Returns the slot.
    int32_t StartNewGame(const std::string& name, std::optional<int32_t> seed);
    void LoadWorld(int32_t index);
    // Asks first; DeleteWorldFile runs on confirmation.
    void DeleteWorld(int32_t index);
    void DeleteWorldFile();

    // The world played last, while its slot still holds it.
    std::optional<int32_t> LastPlayedWorld() const;
    const std::vector<std::unique_ptr<SaveFileUI>>& Entries() const { return entries; }
    Engine::UiNode* Root() const { return root; }
    int32_t worldToDelete = -1;

private:
    void BuildEntries();
    void InitialiseEntry(SaveFileUI& entry, const SaveFileEntry& data);

    std::unique_ptr<Saving> saving;
    std::unique_ptr<WorldSlots> slots;
    Engine::Canvas* canvas = nullptr;
    Engine::UiNode* root = nullptr;
    std::unique_ptr<Engine::UiScrollView> layout;
    Engine::UiTransition mainTransition;
    std::vector<std::unique_ptr<SaveFileUI>> entries;
};

}  // namespace Delvemark::Screens
