/*
 * Builds the inventory screen's node tree once, ties its cells to stacks, and redraws the pictures
 * from the item database whenever something changed. Awake makes the nodes and cells, and Start
 * binds them, so Start relies on Awake having run. Stack, crafting and drop callbacks only set a
 * dirty flag; Update then calls Refresh while the screen is shown, which rebuilds tabs, sections
 * and fixed cells in that order. Where a main stack sits on the screen is remembered in the
 * stack's own gridIndex, one entry per view, so a rebuild both reads the item data and writes to
 * it.
 */
#include "screens/InventoryScreen.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiNode.h"
#include "items/Crafting.h"
#include "items/ItemDatabase.h"
#include "screens/ScreenWidgets.h"
#include "screens/StackMoves.h"

namespace Delvemark::Screens {
namespace {

// Nine cells with their gaps take 9 * 72 + 8 * 4 = 680 units, which fits the 760 wide list with
// its padding of 8. Three take 224, which fits the 232 wide crafting grid. A change here has to
// keep both sums within their frames.
constexpr float CellSize = 72.0f;
constexpr float CellGap = 4.0f;
constexpr float HeadingHeight = 34.0f;
constexpr int InventorySortOrder = 15;
// The list of stacks, and the list with room beneath it for a chest or furnace.
constexpr float FullListHeight = 440.0f;
constexpr float CompactListHeight = 190.0f;

Engine::UiNode& MakeCell(Engine::UiNode& parent, std::string name) {
    Engine::UiNode& cell =
        Widgets::Panel(parent, std::move(name), {CellSize, CellSize}, Widgets::CellColour);
    return cell;
}

// Names run from the prefix plus 0 upwards, such as Slot0 to Slot8. The cells are also appended to
// `cells` when the caller wants to keep them; it may be null, as for the pooled rows, whose cells
// are read back as the row's children.
Engine::UiNode& MakeCellRow(Engine::UiNode& parent, std::string name, int columns,
                            std::vector<Engine::UiNode*>* cells, const char* cellPrefix) {
    Engine::UiNode& row = Widgets::Row(parent, std::move(name), CellSize, CellGap);
    for (int column = 0; column < columns; column++) {
        Engine::UiNode& cell = MakeCell(row, fmt::format("{}{}", cellPrefix, column));
        if (cells != nullptr) {
            cells->push_back(&cell);
        }
    }
    return row;
}

// Tabs, sections and placement share this test, so a slot that is empty or of type None neither
// opens a tab nor takes up a cell.
bool Shows(const std::optional<ItemData>& stack) {
    return stack && !stack->IsEmpty() && stack->type != Enums::ItemType::None;
}

}  // namespace

void InventoryScreen::Awake() {
    canvas = &Widgets::AddScreenCanvas(gameObject(), InventorySortOrder);
    root = &Widgets::ScreenRoot(*canvas, "Inventory");
    mainTransition = Engine::UiTransition(root);
    Engine::UiNode& dim = root->AddChild("Dim");
    dim.rect.Stretch();
    dim.image = Engine::UiImage{nullptr, Engine::Color(0, 0, 0, 0.35f)};

    Engine::UiNode& panel = root->AddChild("Panel");
    panel.rect.SetAnchor(glm::vec2(0.5f));
    panel.rect.sizeDelta = glm::vec2(1200.0f, 660.0f);
    panel.image = Engine::UiImage{nullptr, Widgets::PanelColour};
    Engine::UiLayoutGroup columns;
    columns.kind = Engine::UiLayoutKind::Horizontal;
    columns.spacing = 20.0f;
    columns.padding = glm::vec4(20.0f);
    columns.expandAcross = false;
    panel.layout = columns;

    Engine::UiNode& left =
        Widgets::Panel(panel, "Items", {760.0f, 620.0f}, Engine::Color(0, 0, 0, 0));
    Engine::UiLayoutGroup list;
    list.spacing = 8.0f;
    left.layout = list;
    tabParent = &Widgets::Row(left, "Tabs", 40.0f, 6.0f);
    Engine::UiNode& frame =
        Widgets::Panel(left, "Frame", {760.0f, FullListHeight}, Widgets::DimColour);
    itemsFrame = &frame;
    // The 8 is the spacing of the column: 190 + 8 + 242 = 440, so the compact list, the gap and
    // this room together fill exactly the height of the full list.
    containerRoom =
        &Widgets::Panel(left, "ContainerRoom", {760.0f, FullListHeight - CompactListHeight - 8.0f},
                        Engine::Color(0, 0, 0, 0));
    containerRoom->SetActive(false);
    scrollView = std::make_unique<Engine::UiScrollView>(frame, "Scroll");
    scrollView->Content().layout->spacing = CellGap;
    scrollView->Content().layout->padding = glm::vec4(8.0f);
    Widgets::Label(left, "QuickBarTitle", "Quick bar", {760.0f, 26.0f}, 1.5f);
    MakeCellRow(left, "QuickBar", itemSlotColumnCount, &quickBarCells, "Slot");

    Engine::UiNode& right =
        Widgets::Panel(panel, "Crafting", {380.0f, 620.0f}, Engine::Color(0, 0, 0, 0));
    Engine::UiLayoutGroup column = list;
    column.expandAcross = false;
    right.layout = column;
    Widgets::Label(right, "Title", "Crafting", {380.0f, 40.0f}, 2.2f);
    Engine::UiNode& grid =
        Widgets::Panel(right, "Grid", {232.0f, 232.0f}, Engine::Color(0, 0, 0, 0));
    Engine::UiLayoutGroup cells;
    cells.kind = Engine::UiLayoutKind::Grid;
    cells.cellSize = glm::vec2(CellSize);
    cells.spacing = CellGap;
    cells.columns = 3;
    grid.layout = cells;
    // The position in craftingCells becomes the index of the crafting address in Start, so the
    // cells have to be added in grid order.
    for (int i = 0; i < 9; i++) {
        craftingCells.push_back(&MakeCell(grid, fmt::format("Grid{}", i)));
    }
    Widgets::Label(right, "OutputTitle", "Makes", {380.0f, 30.0f}, 1.6f);
    outputCell = &MakeCell(right, "Output");
    Widgets::Button(right, "SortAndCombine", "Sort and Combine", {380.0f, 44.0f},
                    [this] { CombineExcessItems(); });
    // The callback is looked up at the click, not now, so the scene can set or replace it after
    // Awake.
    Widgets::Button(right, "Close", "Close", {380.0f, 44.0f}, [this] {
        if (clickedCloseButton) {
            clickedCloseButton();
        }
    });

    // Added to the root after the panel, as the top layer. It stretches over the whole screen, so
    // it must not be a raycast target, or it would take the pointer from the cells beneath it.
    dragLayer = &root->AddChild("DragLayer");
    dragLayer->rect.Stretch();
    dragLayer->raycastTarget = false;
}

void InventoryScreen::Start() {
    mainTransition.ResetToStart();
    // The open world's items, unless the scene chose others.
    if (items == nullptr) {
        items = ItemDatabase::Instance;
    }
    if (crafting == nullptr) {
        crafting = Crafting::Instance;
    }
    // Without items nothing is bound and dragAndDrop stays null; Refresh tests for that and does
    // nothing.
    if (items == nullptr) {
        return;
    }
    mainStore = std::make_unique<InventoryStore>(*items, InventoryType::Main);
    quickBarStore = std::make_unique<InventoryStore>(*items, InventoryType::QuickBar);
    places.Register(InventoryType::Main, mainStore.get());
    places.Register(InventoryType::QuickBar, quickBarStore.get());
    dragAndDrop = std::make_unique<ItemDragAndDrop>(places, items, crafting);
    dragAndDrop->dragLayer = dragLayer;
    // Only marks the screen: the rebuild waits for Update, so cells are not bound afresh while the
    // drop event is still being handled.
    dragAndDrop->changed = [this] { dirty = true; };
    // These cells keep one address for the life of the screen and are bound once. The cells of the
    // list are bound again at each rebuild instead, because the stack they show changes.
    for (size_t i = 0; i < quickBarCells.size(); i++) {
        dragAndDrop->BindCell(*quickBarCells[i],
                              {InventoryType::QuickBar, static_cast<int32_t>(i)});
    }
    for (size_t i = 0; i < craftingCells.size(); i++) {
        dragAndDrop->BindCell(*craftingCells[i],
                              {InventoryType::CraftingGrid, static_cast<int32_t>(i)});
    }
    dragAndDrop->BindCell(*outputCell, {InventoryType::CraftingOutput, 0});
    // Taken before the push, so it is the index the new listener gets; OnDestroy finds the
    // listener again by it.
    listenerSlot = items->stackListeners.size();
    items->stackListeners.push_back([this](const StackAddress&) {
        // RebuildSections reports the cells it assigns through the same listeners. Without this
        // test its own reports would ask for another rebuild.
        if (!rebuilding) {
            dirty = true;
        }
    });
    if (crafting != nullptr) {
        craftingListenerSlot = crafting->listeners.size();
        crafting->listeners.push_back([this] { dirty = true; });
    }
}

void InventoryScreen::OnDestroy() {
    // The items may outlive the screen, or have gone with their world first:
    // the listeners are silenced only in owners that still exist (the owners
    // call every listener they hold).
    if (items != nullptr && items == ItemDatabase::Instance &&
        listenerSlot < items->stackListeners.size()) {
        // Overwritten with an empty function instead of erased, since erasing would shift the
        // listeners behind it and make their recorded indexes wrong.
        items->stackListeners[listenerSlot] = [](const StackAddress&) {};
    }
    if (crafting != nullptr && crafting == Crafting::Instance &&
        craftingListenerSlot < crafting->listeners.size()) {
        crafting->listeners[craftingListenerSlot] = [] {};
    }
}

void InventoryScreen::Update() {
    mainTransition.Tick(Engine::Time::unscaledDeltaTime());
    // A world that was left took its items along.
    if (items != nullptr && ItemDatabase::Instance != items) {
        // From here on the screen is inert: Refresh and CombineExcessItems return without doing
        // anything while items is null.
        items = nullptr;
        crafting = nullptr;
        return;
    }
    // However many changes arrive between two updates, they cost one rebuild. While the screen is
    // hidden the flag simply stays set.
    if (dirty && IsShown()) {
        Refresh();
    }
}

// BuildTabs has to come first, because ClickedTab checks the index against the list of tabs, which
// is empty before the first build and may be out of date after a time hidden. The initial -1
// becomes tab 0; later the last tab used opens again.
void InventoryScreen::Show() {
    mainTransition.Show();
    BuildTabs();
    ClickedTab(previousTabIndex < 0 ? 0 : previousTabIndex);
}

void InventoryScreen::Hide() {
    mainTransition.Hide();
    // Gives the list its full height back, so the room made for a container does not carry over to
    // the next opening.
    SetRoomForContainer(false);
}

// Sets the frame's size and its layout minimum together, as the frame is a child of a layout
// group, and shows the spacer only while the list is compact.
void InventoryScreen::SetRoomForContainer(bool room) {
    const float height = room ? CompactListHeight : FullListHeight;
    itemsFrame->rect.sizeDelta.y = height;
    itemsFrame->layoutElement.minSize.y = height;
    containerRoom->SetActive(room);
}

// Redraws everything from the current item data. A tab must have been chosen before, as Show does,
// because RebuildSections uses previousTabIndex directly as an index.
void InventoryScreen::Refresh() {
    if (items == nullptr || dragAndDrop == nullptr || ItemDatabase::Instance != items) {
        return;
    }
    BuildTabs();
    // A tab disappears when the last stack of its super-group goes. With index 3 and only three
    // tabs left, the screen falls back to the first tab.
    if (previousTabIndex >= static_cast<int>(superGroups.size())) {
        previousTabIndex = 0;
    }
    RebuildSections();
    RefreshFixedCells();
}

// Tab 0 shows everything; then one tab per super-group that a stack
// belongs to, in the order of the stacks.
void InventoryScreen::BuildTabs() {
    // Entry 0 is there even without items, so the list is never empty and index 0 can be used at
    // any time.
    superGroups.assign(1, Enums::SuperGroups::None);
    if (items != nullptr) {
        for (const std::optional<ItemData>& stack : items->inventory) {
            if (!Shows(stack)) {
                continue;
            }
            const Enums::SuperGroups group = items->SuperGroupOf(stack->group);
            // Stacks without a super-group add no tab and are found only under the first one. The
            // search keeps each group once, at the place where it was first met.
            if (group != Enums::SuperGroups::None &&
                std::find(superGroups.begin(), superGroups.end(), group) == superGroups.end()) {
                superGroups.push_back(group);
            }
        }
    }
    for (size_t i = 0; i < superGroups.size(); i++) {
        // Buttons are made only when there are more tabs than ever before. Button i keeps its
        // captured index for good, while its label is rewritten below, so one button may stand for
        // different super-groups over time.
        if (i == tabElements.size()) {
            const int index = static_cast<int>(i);
            tabElements.push_back(&Widgets::Button(*tabParent, fmt::format("Tab{}", i), "",
                                                   {110.0f, 40.0f},
                                                   [this, index] { ClickedTab(index); }));
        }
        Engine::UiNode& tab = *tabElements[i];
        tab.SetActive(true);
        const auto group = static_cast<size_t>(superGroups[i]);
        std::string label = "All";
        if (i > 0 && items != nullptr && group < items->superGroupDescriptions.size()) {
            label = items->superGroupDescriptions[group];
        }
        Widgets::SetText(tab, label);
        tab.image->color = static_cast<int>(i) == previousTabIndex ? Widgets::ButtonHoverColour
                                                                   : Widgets::ButtonColour;
    }
    // Left-over buttons are hidden, not destroyed, and serve again when the number of tabs grows.
    for (size_t i = superGroups.size(); i < tabElements.size(); i++) {
        tabElements[i]->SetActive(false);
    }
}

// An index outside the tabs selects the first one. Scrolling to the top happens here and not in
// Refresh, so a rebuild after a drop does not send the player back to the top of the list.
void InventoryScreen::ClickedTab(int index) {
    if (index < 0 || index >= static_cast<int>(superGroups.size())) {
        index = 0;
    }
    previousTabIndex = index;
    Refresh();
    scrollView->ScrollToTop();
}

// Hands out the next pooled heading; `used` counts those given out in this rebuild, and the pool
// grows only when it is exhausted. Moving each node to the end puts headings and rows in the order
// they were requested, whatever order they were created in.
Engine::UiNode& InventoryScreen::NextHeading(size_t& used) {
    if (used == groupHeadings.size()) {
        groupHeadings.push_back(
            &Widgets::Label(scrollView->Content(), "Heading", "", {700.0f, HeadingHeight}, 1.8f));
    }
    Engine::UiNode& heading = *groupHeadings[used++];
    heading.SetActive(true);
    heading.SetAsLastSibling();
    return heading;
}

// Works as NextHeading does, from the pool of rows. A reused row still has the bindings and
// pictures of its last use, which RebuildSections must overwrite.
Engine::UiNode& InventoryScreen::NextRow(size_t& used) {
    if (used == itemSlotRows.size()) {
        itemSlotRows.push_back(
            &MakeCellRow(scrollView->Content(), "Row", itemSlotColumnCount, nullptr, "Cell"));
    }
    Engine::UiNode& row = *itemSlotRows[used++];
    row.SetActive(true);
    row.SetAsLastSibling();
    return row;
}

// Lays out the chosen tab: picks its sections, gives each stack a cell, then binds and draws the
// cells. It expects Refresh to have checked items, dragAndDrop and the tab index.
void InventoryScreen::RebuildSections() {
    rebuilding = true;
    dirty = false;
    for (Engine::UiNode* node : groupHeadings) {
        node->SetActive(false);
    }
    for (Engine::UiNode* node : itemSlotRows) {
        node->SetActive(false);
    }
    currentItemSlots.clear();

    const Enums::SuperGroups tab = superGroups[static_cast<size_t>(previousTabIndex)];
    std::vector<Enums::ItemGroups> sections;
    if (tab == Enums::SuperGroups::None) {
        // The first tab is a single section, None, which accepts every shown stack regardless of
        // its group.
        sections.push_back(Enums::ItemGroups::None);
    } else {
        for (const std::optional<ItemData>& stack : items->inventory) {
            if (Shows(stack) && items->SuperGroupOf(stack->group) == tab &&
                std::find(sections.begin(), sections.end(), stack->group) == sections.end()) {
                sections.push_back(stack->group);
            }
        }
    }
    if (sections.empty()) {
        sections.push_back(Enums::ItemGroups::None);
    }

    size_t headingsUsed = 0;
    size_t rowsUsed = 0;
    int rowNumber = 0;
    for (const Enums::ItemGroups section : sections) {
        Engine::UiNode& heading = NextHeading(headingsUsed);
        const auto group = static_cast<size_t>(section);
        // A group number past the end of the descriptions gets the plain heading Items.
        Widgets::SetText(heading, section == Enums::ItemGroups::None ? std::string("All items")
                                  : group < items->groupDescriptions.size()
                                      ? items->groupDescriptions[group]
                                      : std::string("Items"));
        const bool unsorted = section == Enums::ItemGroups::None;
        // The view is the index into a stack's gridIndex: 0 for the list of everything, otherwise
        // the number of the group. A stack thus has one place under All and an independent one in
        // its group's section.
        const int32_t view = unsorted ? 0 : static_cast<int32_t>(section);
        std::vector<Engine::UiNode*> cells;
        std::vector<bool> taken;
        // Cells are numbered on through the rows of a section, so row 2, column 3 is cell 2 * 9 +
        // 3 = 21. `cells` and `taken` grow together and must stay the same length.
        const auto addRow = [&] {
            Engine::UiNode& row = NextRow(rowsUsed);
            row.SetName(fmt::format("Row{}", rowNumber++));
            for (size_t c = 0; c < row.ChildCount(); c++) {
                cells.push_back(&row.Child(c));
                taken.push_back(false);
            }
        };
        // Even an empty section gets two rows, 18 cells, so there is somewhere to drop a stack.
        for (int r = 0; r < itemSlotMinRows; r++) {
            addRow();
        }
        std::vector<std::pair<int32_t, int32_t>> placed;  // stack index, cell
        for (size_t i = 0; i < items->inventory.size(); i++) {
            std::optional<ItemData>& stack = items->inventory[i];
            if (!Shows(stack) || (!unsorted && stack->group != section)) {
                continue;
            }
            // New entries are -1, meaning no place chosen yet, and the places already stored for
            // other views are kept. A stack with -1 starts its search at cell 0.
            if (stack->gridIndex.size() <= static_cast<size_t>(view)) {
                stack->gridIndex.resize(static_cast<size_t>(view) + 1, -1);
            }
            int32_t cell = stack->gridIndex[static_cast<size_t>(view)];
            if (cell < 0) {
                cell = 0;
            }
            // Forward from the stored cell past the occupied ones, so that
            // no stack ever hides another.
            for (;;) {
                // Rows are added until the wanted cell exists: cell 20 needs a third row, which
                // makes 27 cells. If two stacks both store cell 4, the earlier one in the
                // inventory keeps it and the later one moves to 5, or further if that is taken.
                while (static_cast<size_t>(cell) >= cells.size()) {
                    addRow();
                }
                if (!taken[static_cast<size_t>(cell)]) {
                    break;
                }
                cell++;
            }
            taken[static_cast<size_t>(cell)] = true;
            // Written and reported only when the cell differs, so a layout that already fits
            // causes no change reports.
            if (stack->gridIndex[static_cast<size_t>(view)] != cell) {
                stack->gridIndex[static_cast<size_t>(view)] = cell;
                items->StackChanged({InventoryType::Main, static_cast<int32_t>(i)});
            }
            placed.emplace_back(static_cast<int32_t>(i), cell);
        }
        // Every cell is first bound as empty, which clears what a pooled row showed before. Empty
        // cells need their view and number too, as a drop on them stores that place in the stack.
        for (size_t c = 0; c < cells.size(); c++) {
            dragAndDrop->BindViewCell(*cells[c], view, static_cast<int32_t>(c), -1);
            ShowStackInCell(*cells[c], nullptr);
        }
        for (const auto& [index, cell] : placed) {
            Engine::UiNode& node = *cells[static_cast<size_t>(cell)];
            dragAndDrop->BindViewCell(node, view, cell, index);
            ShowStackInCell(node, items->Stack({InventoryType::Main, index}));
        }
        currentItemSlots.insert(currentItemSlots.end(), cells.begin(), cells.end());
    }
    rebuilding = false;
}

// The bindings of these cells do not change, so only their pictures are redrawn. Refresh has made
// sure of items; crafting may be null, and then its cells are shown empty.
void InventoryScreen::RefreshFixedCells() {
    for (size_t i = 0; i < quickBarCells.size(); i++) {
        ShowStackInCell(*quickBarCells[i],
                        items->Stack({InventoryType::QuickBar, static_cast<int32_t>(i)}));
    }
    for (size_t i = 0; i < craftingCells.size(); i++) {
        const ItemData* stack =
            crafting != nullptr ? crafting->CellStack(static_cast<int32_t>(i)) : nullptr;
        ShowStackInCell(*craftingCells[i], stack);
        const bool removeOnly = crafting != nullptr && crafting->removeOnly[i];
        // The normal opacity is put back explicitly, because the same cell is reused and would
        // otherwise stay faded.
        craftingCells[i]->image->color.a = removeOnly ? 0.3f : Widgets::CellColour.a;
    }
    ShowStackInCell(*outputCell, crafting != nullptr && crafting->craftingOutputData
                                     ? &*crafting->craftingOutputData
                                     : nullptr);
}

// Quick bar cells are found by index, which must be in range, since at() throws otherwise. Other
// addresses are searched among the sections now shown, so a stack that is only on another tab
// gives null.
Engine::UiNode* InventoryScreen::CellShowing(const StackAddress& address) const {
    if (address.type == InventoryType::QuickBar) {
        return QuickBarCell(address.index);
    }
    for (Engine::UiNode* cell : currentItemSlots) {
        const StackAddress* shown = dragAndDrop->AddressOf(*cell);
        if (shown != nullptr && *shown == address) {
            return cell;
        }
    }
    return nullptr;
}

void InventoryScreen::CombineExcessItems() {
    if (items != nullptr) {
        // The qualifier is needed: inside the class the plain name finds this member, which takes
        // no argument, and not the function that does the work.
        Screens::CombineExcessItems(*items);
        dirty = true;
    }
}

}  // namespace Delvemark::Screens
