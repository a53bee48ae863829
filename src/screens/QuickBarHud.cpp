/*
 * Draws a row of nine item cells and a strip marking the selected one. Awake lays out the nodes
 * once, and Update then reads the stacks and the selection afresh, so the database need not report
 * changes. A database set in items takes precedence over the shared instance; with neither, the
 * cells receive null and the strip marks slot 0.
 */
#include "screens/QuickBarHud.h"

#include <fmt/format.h>

#include "engine/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiNode.h"
#include "items/ItemDatabase.h"
#include "screens/ItemIcons.h"
#include "screens/ScreenWidgets.h"

namespace Delvemark::Screens {
namespace {

constexpr float SlotSize = 44.0f;
constexpr float SlotGap = 4.0f;
constexpr int SlotCount = 9;
constexpr int QuickBarSortOrder = 1;

}  // namespace

void QuickBarHud::Awake() {
    canvas = &Widgets::AddScreenCanvas(gameObject(), QuickBarSortOrder);
    bar = &canvas->Root().AddChild("QuickBar");
    bar->rect.SetAnchor(glm::vec2(0.5f, 0.0f));
    bar->rect.pivot = glm::vec2(0.5f, 0.0f);
    bar->rect.anchoredPosition = glm::vec2(0.0f, 6.0f);
    // Nine slots, eight gaps and 4 of padding at both ends: 9 * 44 + 8 * 4 + 8 = 436 wide and 44 +
    // 8 = 52 high.
    bar->rect.sizeDelta =
        glm::vec2(SlotCount * SlotSize + (SlotCount - 1) * SlotGap + 8.0f, SlotSize + 8.0f);
    bar->image = Engine::UiImage{nullptr, Engine::Color(0.0f, 0.0f, 0.0f, 0.45f)};
    bar->raycastTarget = false;
    Engine::UiLayoutGroup across;
    across.kind = Engine::UiLayoutKind::Horizontal;
    across.spacing = SlotGap;
    across.padding = glm::vec4(4.0f);
    bar->layout = across;
    for (int i = 0; i < SlotCount; i++) {
        Engine::UiNode& slot = Widgets::Panel(*bar, fmt::format("Slot{}", i), {SlotSize, SlotSize},
                                              Widgets::CellColour);
        slot.raycastTarget = false;
        slots.push_back(&slot);
    }
    // A sibling of the bar, because the bar's layout group would otherwise place it in the row
    // like another slot. SetShown therefore has to switch both nodes.
    selector = &canvas->Root().AddChild("Selector");
    selector->rect.SetAnchor(glm::vec2(0.5f, 0.0f));
    selector->rect.pivot = glm::vec2(0.5f, 0.0f);
    selector->rect.sizeDelta = glm::vec2(SlotSize + 6.0f, 4.0f);
    selector->image = Engine::UiImage{nullptr, Engine::Color(1.0f, 0.95f, 0.6f, 1.0f)};
    selector->raycastTarget = false;
}

void QuickBarHud::Update() {
    ItemDatabase* database = items != nullptr ? items : ItemDatabase::Instance;
    for (int i = 0; i < SlotCount; i++) {
        ShowStackInCell(
            *slots[static_cast<size_t>(i)],
            database != nullptr ? database->Stack({InventoryType::QuickBar, i}) : nullptr);
    }
    const int selected = database != nullptr ? database->SelectedQuickBarSlot() : 0;
    // The left edge of slot 0, measured from the middle: -0.5 * 428 = -214. Adding 48 per slot and
    // half a slot puts the strip at -192 for slot 0, at 0 for slot 4 and at 192 for slot 8.
    const float left = -0.5f * (SlotCount * SlotSize + (SlotCount - 1) * SlotGap);
    selector->rect.anchoredPosition = glm::vec2(
        left + static_cast<float>(selected) * (SlotSize + SlotGap) + SlotSize * 0.5f, 2.0f);
}

void QuickBarHud::SetShown(bool shown) {
    bar->SetActive(shown);
    selector->SetActive(shown);
}

Engine::UiNode* QuickBarHud::Slot(int index) const {
    // An index outside 0 to 8 gives null, so callers must check the result. A valid index relies
    // on Awake having filled the list.
    return index >= 0 && index < SlotCount ? slots[static_cast<size_t>(index)] : nullptr;
}

}  // namespace Delvemark::Screens
