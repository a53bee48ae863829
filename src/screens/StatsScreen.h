#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/SingletonComponent.h"
#include "engine/ui/UiScrollView.h"
#include "engine/ui/UiTransition.h"

namespace Engine {
class Canvas;
class UiNode;
}  // namespace Engine

namespace Delvemark::Screens {

// One row of the statistics screen: a title, a count and a backing tinted
// on every other row; rows appear one after another.
struct StatisticUIItem {
    static inline int index = 0;  // rows made since the screen was last filled

    Engine::UiNode* row = nullptr;
    Engine::UiNode* title = nullptr;
    Engine::UiNode* count = nullptr;
    Engine::UiTransition transition;

    void SetData(const std::string& titleText, const std::string& countText, bool tintBacking);
};

// The statistics screen of the menu: the player's counters, one row each,
// in a scroll view. Rows exist only while it is shown.
class StatsScreen : public Engine::SingletonComponent<StatsScreen> {
public:
    static constexpr int RowCount = 24;

    std::function<void()> showMainMenu;

    void Awake() override;
    void Update() override;

    void Show();
    void Hide();
    void ClickedCloseButton();
    StatisticUIItem& GetNewStatItem();

    const std::vector<std::unique_ptr<StatisticUIItem>>& Rows() const { return uiElements; }
    Engine::UiNode* Root() const { return root; }

private:
    void ClearRows();

    Engine::Canvas* canvas = nullptr;
    Engine::UiNode* root = nullptr;
    std::unique_ptr<Engine::UiScrollView> mainScrollView;
    Engine::UiTransition mainTransition;
    std::vector<std::unique_ptr<StatisticUIItem>> uiElements;
};

}  // namespace Delvemark::Screens
