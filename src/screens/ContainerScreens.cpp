/*
 * Shows the contents of an open chest or furnace in cells that take part in the inventory screen's
 * drag and drop. Awake builds the widgets; Start registers the stores with the inventory's places
 * and adds a listener to the manager. From then on a manager's notification leads to Refresh,
 * which finds each cell's stack through the address bound to it. The furnace also restarts its two
 * bars from the furnace's own times, and Update then moves them on between notifications.
 */
#include "screens/ContainerScreens.h"

#include <fmt/format.h>

#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiNode.h"
#include "items/ChestManager.h"
#include "items/FurnaceData.h"
#include "screens/InventoryScreen.h"
#include "screens/ItemIcons.h"
#include "screens/ScreenWidgets.h"

namespace Delvemark::Screens {
namespace {

constexpr float CellSize = 56.0f;
// Beneath the inventory screen's shortened list of stacks, in its left column.
constexpr glm::vec2 PanelPosition{60.0f, -296.0f};
constexpr int ContainerSortOrder = 16;

// Returns the fill, not the frame, because the caller changes its fillAmount each frame. It begins
// empty and lets pointer hits pass.
Engine::UiNode& Bar(Engine::UiNode& parent, const char* name, Engine::Color colour) {
    Engine::UiNode& frame = Widgets::Panel(parent, name, {300.0f, 20.0f}, Widgets::CellColour);
    Engine::UiNode& fill = frame.AddChild("Fill");
    fill.rect.Stretch();
    fill.raycastTarget = false;
    fill.image = Engine::UiImage{nullptr, colour, Engine::ImageType::Filled, 0.0f};
    return fill;
}

// The panel a container screen lays its rows out in, at the screen's top left;
// `expandAcross` stretches the rows to the panel's width.
Engine::UiNode& ContainerPanel(Engine::UiNode& root, bool expandAcross) {
    Engine::UiNode& panel = root.AddChild("Panel");
    // Anchor and pivot are both the top left corner, so PanelPosition is the offset of the panel's
    // own corner: 60 to the right and 296 down.
    panel.rect.SetAnchor(glm::vec2(0.0f, 1.0f));
    panel.rect.pivot = glm::vec2(0.0f, 1.0f);
    panel.rect.anchoredPosition = PanelPosition;
    // Only the width is fixed; the height is left to fitContent. The 560 less 12 of padding on
    // each side leaves the 536 that the titles and the chest grid use.
    panel.rect.sizeDelta = glm::vec2(560.0f, 0.0f);
    panel.image = Engine::UiImage{nullptr, Widgets::PanelColour};
    Engine::UiLayoutGroup list;
    list.padding = glm::vec4(12.0f);
    list.spacing = 6.0f;
    list.fitContent = true;
    list.expandAcross = expandAcross;
    panel.layout = list;
    return panel;
}

}  // namespace

// ---- the chest

void ChestScreen::Awake() {
    canvas = &Widgets::AddScreenCanvas(gameObject(), ContainerSortOrder);
    root = &Widgets::ScreenRoot(*canvas, "Chest");
    mainTransition = Engine::UiTransition(root);
    Engine::UiNode& panel = ContainerPanel(*root, true);
    Widgets::Label(panel, "Title", "Chest", {536.0f, 30.0f}, 2.0f);
    mainItemGrid = &Widgets::Panel(panel, "Cells", {536.0f, 0.0f}, Engine::Color(0, 0, 0, 0));
    Engine::UiLayoutGroup grid;
    grid.kind = Engine::UiLayoutKind::Grid;
    grid.cellSize = glm::vec2(CellSize);
    grid.spacing = 4.0f;
    // Nine cells of 56 and eight gaps of 4 make 504 + 32 = 536, exactly the grid's width. A change
    // to the cell size, spacing or columns has to keep this sum.
    grid.columns = 9;
    grid.fitContent = true;
    mainItemGrid->layout = grid;
}

void ChestScreen::Start() {
    mainTransition.ResetToStart();
    // A manager set by the scene wins over the global instance.
    if (chests == nullptr) {
        chests = ChestManager::Instance;
    }
    // Without both there is nothing to connect: the screen then has no store and no listener.
    if (chests != nullptr && inventory != nullptr) {
        store = std::make_unique<ChestStore>(*chests);
        inventory->Places().Register(InventoryType::Chest, store.get());
        // Taken before push_back, so it is the index the new listener will get; OnDestroy finds it
        // again by this number.
        listenerSlot = chests->listeners.size();
        chests->listeners.push_back([this] { Refresh(); });
    }
}

void ChestScreen::OnDestroy() {
    // The listener captures this screen, so it must not be called once the screen is gone. The
    // pointer is compared with the current instance before it is followed, so a manager that has
    // been replaced is left alone.
    if (chests != nullptr && chests == ChestManager::Instance &&
        listenerSlot < chests->listeners.size()) {
        // Replaced by an empty function rather than erased, since erasing would shift the indices
        // that other listeners remember.
        chests->listeners[listenerSlot] = [] {};
    }
}

void ChestScreen::Update() {
    mainTransition.Tick(Engine::Time::unscaledDeltaTime());
}

void ChestScreen::Show(int capacity) {
    mainTransition.Show();
    if (inventory != nullptr) {
        inventory->SetRoomForContainer(true);
    }
    // Has to come before the loop: CreateGridItem reuses only inactive cells, so cells still
    // active from an earlier chest would be passed over and new ones added.
    ClearExistingItems();
    for (int i = 0; i < capacity; i++) {
        CreateGridItem(i);
    }
    // Comes after the loop, when the cells have the addresses that Refresh looks up.
    Refresh();
}

void ChestScreen::Hide() {
    // Read before the transition is told to hide, so it holds the state on entry. Hiding a screen
    // that was not up therefore leaves the current chest open.
    const bool wasShown = root->ActiveSelf();
    mainTransition.Hide();
    if (wasShown && chests != nullptr && chests->CurrentChest() != nullptr) {
        chests->CloseChest();
    }
}

// Cells are switched off and emptied, not destroyed, so the pointers in gridItems stay usable for
// the next chest.
void ChestScreen::ClearExistingItems() {
    for (Engine::UiNode* cell : gridItems) {
        cell->SetActive(false);
        ShowStackInCell(*cell, nullptr);
    }
    activeCells = 0;
}

// The first inactive cell again, or a new one.
Engine::UiNode& ChestScreen::CreateGridItem(int index) {
    Engine::UiNode* cell = nullptr;
    // Cells come back in the order they were made. After a chest of 9, one of 27 finds an inactive
    // cell for indices 0 to 8 and makes new ones from index 9 on.
    for (Engine::UiNode* existing : gridItems) {
        if (!existing->ActiveSelf()) {
            cell = existing;
            break;
        }
    }
    if (cell == nullptr) {
        cell = &Widgets::Panel(*mainItemGrid, "", {CellSize, CellSize}, Widgets::CellColour);
        gridItems.push_back(cell);
    }
    cell->SetName(fmt::format("Cell{}", index));
    cell->SetActive(true);
    // The grid's order follows the siblings, so moving each cell to the end as it is handed out
    // keeps the cells in index order.
    cell->SetAsLastSibling();
    if (inventory != nullptr) {
        // Bound anew on each use, because a reused cell may have stood for another index before.
        inventory->DragAndDrop().BindCell(*cell, {InventoryType::Chest, index});
    }
    // One past the highest index handed out since the last clearing; Show counts up from 0, so
    // this is the number of cells in use.
    activeCells = std::max(activeCells, index + 1);
    return *cell;
}

void ChestScreen::Refresh() {
    if (inventory == nullptr) {
        return;
    }
    for (Engine::UiNode* cell : gridItems) {
        if (!cell->ActiveSelf()) {
            continue;
        }
        // A cell without an address is drawn empty rather than left with its former stack.
        const StackAddress* address = inventory->DragAndDrop().AddressOf(*cell);
        ShowStackInCell(*cell,
                        address != nullptr ? inventory->DragAndDrop().StackOf(*address) : nullptr);
    }
}

// ---- the furnace

void FurnaceUI::Awake() {
    canvas = &Widgets::AddScreenCanvas(gameObject(), ContainerSortOrder);
    root = &Widgets::ScreenRoot(*canvas, "Furnace");
    mainTransition = Engine::UiTransition(root);
    // Rows are not stretched here, so the cells and bars keep their own widths.
    Engine::UiNode& panel = ContainerPanel(*root, false);
    Widgets::Label(panel, "Title", "Furnace", {536.0f, 30.0f}, 2.0f);
    Engine::UiNode& cells = Widgets::Row(panel, "Cells", CellSize, 24.0f);
    input = &Widgets::Panel(cells, "Input", {CellSize, CellSize}, Widgets::CellColour);
    fuel = &Widgets::Panel(cells, "Fuel", {CellSize, CellSize}, Widgets::CellColour);
    output = &Widgets::Panel(cells, "Output", {CellSize, CellSize}, Widgets::CellColour);
    smeltingBar = &Bar(panel, "Smelting", Engine::Color(0.95f, 0.6f, 0.2f, 1.0f));
    burningBar = &Bar(panel, "Burning", Engine::Color(0.9f, 0.25f, 0.15f, 1.0f));
}

void FurnaceUI::Start() {
    mainTransition.ResetToStart();
    if (furnaces == nullptr) {
        furnaces = FurnaceManager::Instance;
    }
    if (furnaces != nullptr && inventory != nullptr) {
        // One store for each of the furnace's grids, so that each gets its own inventory type and
        // drag and drop can tell them apart.
        inputStore = std::make_unique<FurnaceStore>(*furnaces, FurnaceManager::GridType::Input);
        fuelStore = std::make_unique<FurnaceStore>(*furnaces, FurnaceManager::GridType::Fuel);
        outputStore = std::make_unique<FurnaceStore>(*furnaces, FurnaceManager::GridType::Output);
        StackPlaces& places = inventory->Places();
        places.Register(InventoryType::FurnaceInput, inputStore.get());
        places.Register(InventoryType::FurnaceFuel, fuelStore.get());
        places.Register(InventoryType::FurnaceOutput, outputStore.get());
        ItemDragAndDrop& cells = inventory->DragAndDrop();
        // These three cells are permanent, so one binding at slot 0 is enough, unlike the chest's
        // cells, which are bound on each Show.
        cells.BindCell(*input, {InventoryType::FurnaceInput, 0});
        cells.BindCell(*fuel, {InventoryType::FurnaceFuel, 0});
        cells.BindCell(*output, {InventoryType::FurnaceOutput, 0});
        listenerSlot = furnaces->listeners.size();
        // A notification may mean that smelting or burning began or ended, so the bars are set
        // again along with the stacks.
        furnaces->listeners.push_back([this] {
            Refresh();
            RunAnimations();
        });
    }
}

void FurnaceUI::OnDestroy() {
    // Follows the same rule as the chest screen: silence the listener in place, and only on the
    // current instance.
    if (furnaces != nullptr && furnaces == FurnaceManager::Instance &&
        listenerSlot < furnaces->listeners.size()) {
        furnaces->listeners[listenerSlot] = [] {};
    }
}

void FurnaceUI::Update() {
    // The bars run on scaled game time, while the transition runs on unscaled time and so still
    // finishes when the game is paused.
    const float delta = Engine::Time::deltaTime();
    mainTransition.Tick(Engine::Time::unscaledDeltaTime());
    smelting.Tick(delta);
    burning.Tick(delta);
    // Written after both ticks, so the bars show this frame's progress.
    smeltingBar->image->fillAmount = smelting.Fill();
    burningBar->image->fillAmount = burning.Fill();
}

void FurnaceUI::Show() {
    mainTransition.Show();
    if (inventory != nullptr) {
        inventory->SetRoomForContainer(true);
    }
    Refresh();
    // The bars may be out of date from an earlier furnace, so they are set from the current one on
    // opening.
    RunAnimations();
}

void FurnaceUI::Hide() {
    mainTransition.Hide();
}

void FurnaceUI::Refresh() {
    if (inventory == nullptr) {
        return;
    }
    ItemDragAndDrop& cells = inventory->DragAndDrop();
    for (Engine::UiNode* cell : {input, fuel, output}) {
        const StackAddress* address = cells.AddressOf(*cell);
        ShowStackInCell(*cell, address != nullptr ? cells.StackOf(*address) : nullptr);
    }
}

void FurnaceUI::RunAnimations() {
    FurnaceData* forge = furnaces != nullptr ? furnaces->CurrentForge() : nullptr;
    if (forge == nullptr) {
        // Resets period and progress to 0, which Fill shows as an empty bar.
        smelting = {};
        burning = {};
        return;
    }
    // A manager without a clock counts as being at time 0.
    const double now = furnaces->clock ? furnaces->clock() : 0.0;
    if (forge->Smelting()) {
        // The time already gone is passed in, so reopening the screen does not restart the bar:
        // with a period of 10 and a last check 4 seconds ago it begins at 0.4. The subtraction is
        // done in double before narrowing, which keeps small differences exact enough at large
        // clock values.
        smelting.Run(static_cast<float>(forge->SmeltingTimePerBlock()),
                     static_cast<float>(now - forge->lastSmeltingTimeChecked));
    } else {
        // Stop sets progress equal to the period, which Fill reports as 0, so an idle bar is empty
        // rather than full.
        smelting.Stop();
    }
    // Judged apart from smelting, so fuel can go on burning on screen while nothing smelts.
    if (forge->burningFuel) {
        burning.Run(static_cast<float>(forge->BurningTimePerFuel()),
                    static_cast<float>(now - forge->lastBurningTimeChecked));
    } else {
        burning.Stop();
    }
}

}  // namespace Delvemark::Screens
