/*
 * Builds the statistics screen and fills it with counter rows. Awake makes the fixed parts once
 * and must run before Show or Hide, which both use the scroll view. Show discards the old rows,
 * makes new ones and starts their transitions; Update advances these each frame, and Hide removes
 * the rows again. StatisticUIItem::index is shared by all rows and sets how late each one appears.
 */
#include "screens/StatsScreen.h"

#include <array>
#include <utility>

#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiNode.h"
#include "screens/ScreenWidgets.h"
#include "screens/Statistics.h"

namespace Delvemark::Screens {
namespace {

constexpr float RowHeight = 36.0f;
constexpr float RowDelaySeconds = 0.03f;
constexpr int StatsSortOrder = 10;

}  // namespace

void Statistics::Reset() {
    blocksChopped = blocksDug = blocksMined = blocksPlaced = 0;
    enemiesKilled = timesDied = animalRaised = animalsKilled = 0;
    cropsHarvested = foodEaten = 0;
}

void StatisticUIItem::SetData(const std::string& titleText, const std::string& countText,
                              bool tintBacking) {
    Widgets::SetText(*title, titleText);
    Widgets::SetText(*count, countText);
    row->image->color.a = tintBacking ? 0.5f : 1.0f;
    // Rows start 0.03 seconds apart: index 0 has no delay, index 5 waits 0.15 and the last of 24
    // rows, index 23, waits 0.69.
    transition.startDelay = static_cast<float>(index) * RowDelaySeconds;
    index++;
}

void StatsScreen::Awake() {
    canvas = &Widgets::AddScreenCanvas(gameObject(), StatsSortOrder);
    root = &Widgets::ScreenRoot(*canvas, "Statistics");
    mainTransition = Engine::UiTransition(root);
    // Less 24 units of padding on each side, 640 leaves the 592 that the children are wide; their
    // heights and two gaps of 10 take 520 of the 552 left.
    Engine::UiNode& panel = Widgets::CentredPanel(*root, "Panel", {640.0f, 600.0f});
    Widgets::Label(panel, "Title", "Statistics", {592.0f, 56.0f}, Widgets::TitleScale);
    Engine::UiNode& frame = Widgets::Panel(panel, "Rows", {592.0f, 400.0f}, Widgets::DimColour);
    mainScrollView = std::make_unique<Engine::UiScrollView>(frame, "Scroll");
    mainScrollView->Content().layout->spacing = 4.0f;
    Widgets::Button(panel, "Back", "Back", {592.0f, 44.0f}, [this] { ClickedCloseButton(); });
}

void StatsScreen::Update() {
    const float delta = Engine::Time::unscaledDeltaTime();
    mainTransition.Tick(delta);
    for (auto& item : uiElements) {
        item->transition.Tick(delta);
    }
}

StatisticUIItem& StatsScreen::GetNewStatItem() {
    auto item = std::make_unique<StatisticUIItem>();
    Engine::UiNode& row =
        Widgets::Panel(mainScrollView->Content(), "Row" + std::to_string(uiElements.size() + 1),
                       {0.0f, RowHeight}, Widgets::CellColour);
    Engine::UiLayoutGroup across;
    across.kind = Engine::UiLayoutKind::Horizontal;
    across.spacing = 8.0f;
    across.padding = glm::vec4(12.0f, 12.0f, 0.0f, 0.0f);
    row.layout = across;
    item->row = &row;
    item->title = &Widgets::Label(row, "Title", "", {420.0f, RowHeight});
    item->count = &Widgets::Label(row, "Count", "", {120.0f, RowHeight});
    item->transition = Engine::UiTransition(&row);
    item->transition.ResetToStart();
    uiElements.push_back(std::move(item));
    // The items sit behind unique_ptr, so this reference survives growth of the vector and ends
    // with ClearRows.
    return *uiElements.back();
}

void StatsScreen::Show() {
    ClearRows();
    mainTransition.Show();
    // Without this reset a second showing would go on at index 24, with its first row 0.72 seconds
    // late.
    StatisticUIItem::index = 0;
    // The counters are copied here, so one that changes while the screen is open shows its new
    // value at the next Show.
    const std::array<std::pair<const char*, int32_t>, 10> counters{{
        {"Blocks Chopped", Statistics::blocksChopped},
        {"Blocks Shovelled", Statistics::blocksDug},
        {"Blocks Mined", Statistics::blocksMined},
        {"Blocks Placed", Statistics::blocksPlaced},
        {"Enemies Killed", Statistics::enemiesKilled},
        {"Times Died", Statistics::timesDied},
        {"Animals Raised", Statistics::animalRaised},
        {"Animals Killed", Statistics::animalsKilled},
        {"Crops Harvested", Statistics::cropsHarvested},
        {"Food Items Eaten", Statistics::foodEaten},
    }};
    bool tint = false;
    for (const auto& [title, count] : counters) {
        GetNewStatItem().SetData(title, std::to_string(count), tint);
        tint = !tint;
    }
    while (static_cast<int>(uiElements.size()) < RowCount) {
        GetNewStatItem().SetData("Other Stats", "1", tint);
        tint = !tint;
    }
    for (auto& item : uiElements) {
        item->transition.Show();
    }
    mainScrollView->ScrollToTop();
}

void StatsScreen::Hide() {
    mainTransition.ResetToStart();
    ClearRows();
}

void StatsScreen::ClearRows() {
    // The items go first: their transitions were made on the row nodes, which Update must not
    // reach once the nodes are destroyed.
    uiElements.clear();
    mainScrollView->Content().DestroyChildren();
}

void StatsScreen::ClickedCloseButton() {
    Hide();
    if (showMainMenu) {
        showMainMenu();
    }
}

}  // namespace Delvemark::Screens
