#pragma once

#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "engine/SingletonComponent.h"
#include "engine/ui/UiScrollView.h"
#include "engine/ui/UiTransition.h"
#include "screens/ItemIcons.h"
#include "screens/StackPlaces.h"
#include "world/ItemEnums.h"

namespace Engine {
class Canvas;
class UiNode;
}  // namespace Engine

namespace Delvemark {
class Crafting;
class ItemDatabase;
}  // namespace Delvemark

namespace Delvemark::Screens {

// The inventory screen: the main inventory as cells in rows of nine under
// group headings, split into tabs by super-group (tab 0 shows every stack),
// the quick bar beneath, the crafting grid with its output beside, and
// "Sort and Combine". Every cell shows the stack at its address and every
// move goes to the stacks' owners (ItemDragAndDrop); the screen keeps only
// pictures. Headings, rows and cells are pooled and reused when a tab is
// built again.
class InventoryScreen : public Engine::SingletonComponent<InventoryScreen> {
public:
    static constexpr int itemSlotColumnCount = 9;
    static constexpr int itemSlotMinRows = 2;

    // Not owned; set by the scene before the screen starts.
    ItemDatabase* items = nullptr;
    Crafting* crafting = nullptr;
    std::function<void()> clickedCloseButton;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void Show();
    void Hide();
    bool IsShown() const { return mainTransition.IsShown(); }
    void ClickedTab(int index);
    // The list of stacks leaves room beneath it for the chest or furnace screen.
    void SetRoomForContainer(bool room);
    void CombineExcessItems();
    // Builds the shown tab again now (also done whenever a stack changed).
    void Refresh();

    int previousTabIndex = -1;
    // The tabs: None (every stack) first, then each super-group a stack belongs to.
    const std::vector<Enums::SuperGroups>& SuperGroups() const { return superGroups; }
    // The cells of the sections shown, in order, and the cell showing a stack.
    const std::vector<Engine::UiNode*>& CurrentItemSlots() const { return currentItemSlots; }
    Engine::UiNode* CellShowing(const StackAddress& address) const;
    Engine::UiNode* QuickBarCell(int index) const {
        return quickBarCells.at(static_cast<size_t>(index));
    }
    Engine::UiNode* CraftingCell(int index) const {
        return craftingCells.at(static_cast<size_t>(index));
    }
    Engine::UiNode* OutputCell() const { return outputCell; }
    Engine::UiNode* Root() const { return root; }
    StackPlaces& Places() { return places; }
    ItemDragAndDrop& DragAndDrop() { return *dragAndDrop; }
    size_t PooledRowCount() const { return itemSlotRows.size(); }

private:
    void BuildTabs();
    void RebuildSections();
    Engine::UiNode& NextHeading(size_t& used);
    Engine::UiNode& NextRow(size_t& used);
    void RefreshFixedCells();

    Engine::Canvas* canvas = nullptr;
    Engine::UiNode* root = nullptr;
    Engine::UiNode* tabParent = nullptr;
    Engine::UiNode* itemsFrame = nullptr;
    Engine::UiNode* containerRoom = nullptr;
    Engine::UiNode* dragLayer = nullptr;
    std::unique_ptr<Engine::UiScrollView> scrollView;
    Engine::UiTransition mainTransition;
    StackPlaces places;
    std::unique_ptr<InventoryStore> mainStore;
    std::unique_ptr<InventoryStore> quickBarStore;
    std::unique_ptr<ItemDragAndDrop> dragAndDrop;
    std::vector<Enums::SuperGroups> superGroups;
    std::vector<Engine::UiNode*> tabElements;
    std::vector<Engine::UiNode*> groupHeadings;
    std::vector<Engine::UiNode*> itemSlotRows;
    std::vector<Engine::UiNode*> currentItemSlots;
    std::vector<Engine::UiNode*> quickBarCells;
    std::vector<Engine::UiNode*> craftingCells;
    Engine::UiNode* outputCell = nullptr;
    size_t listenerSlot = 0;
    size_t craftingListenerSlot = 0;
    bool dirty = true;
    bool rebuilding = false;
};

}  // namespace Delvemark::Screens
