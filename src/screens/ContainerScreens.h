#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/SingletonComponent.h"
#include "engine/ui/UiTransition.h"
#include "screens/ContainerStores.h"

namespace Engine {
class Canvas;
class UiNode;
}  // namespace Engine

namespace Delvemark {
class ChestManager;
}

namespace Delvemark::Screens {

class InventoryScreen;

// The open chest's slots as a grid of cells beside the inventory screen.
// Cells are kept between chests: a chest of 27 after one of 9 makes 18 new
// cells and reuses the first 9.
class ChestScreen : public Engine::SingletonComponent<ChestScreen> {
public:
    // Not owned; set by the scene.
    ChestManager* chests = nullptr;
    InventoryScreen* inventory = nullptr;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void Show(int capacity);
    void Hide();
    bool IsShown() const { return mainTransition.IsShown(); }
    void ClearExistingItems();
    Engine::UiNode& CreateGridItem(int index);
    void Refresh();

    const std::vector<Engine::UiNode*>& GridItems() const { return gridItems; }
    int ActiveCells() const { return activeCells; }

private:
    Engine::Canvas* canvas = nullptr;
    Engine::UiNode* root = nullptr;
    Engine::UiNode* mainItemGrid = nullptr;
    Engine::UiTransition mainTransition;
    std::unique_ptr<ChestStore> store;
    std::vector<Engine::UiNode*> gridItems;
    int activeCells = 0;
    size_t listenerSlot = 0;
};

// A bar that fills over a period, as the furnace shows smelting and burning:
// the progress runs on with the frames while it is below the period.
struct ProgressBarClock {
    float period = 0.0f;
    float progress = 0.0f;

    // Period t from the start, or with `elapsed` of it already gone.
    void Run(float seconds, float elapsed = 0.0f) {
        period = seconds;
        progress = elapsed;
    }
    // A running burn is not restarted: only a period that has run out.
    void RunBurning(float seconds) {
        if (seconds <= progress || progress >= period) {
            progress = 0.0f;
        }
        period = seconds;
    }
    void Stop() { progress = period; }
    void Tick(float deltaSeconds) {
        if (period > progress) {
            progress += deltaSeconds;
        }
    }
    // The share of the bar shown.
    float Fill() const { return period > progress && period > 0.0f ? progress / period : 0.0f; }
};

// The furnace screen: input, fuel and output cells and the two bars.
class FurnaceUI : public Engine::SingletonComponent<FurnaceUI> {
public:
    // Not owned; set by the scene.
    FurnaceManager* furnaces = nullptr;
    InventoryScreen* inventory = nullptr;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void Show();
    void Hide();
    bool IsShown() const { return mainTransition.IsShown(); }
    void Refresh();
    // Starts the bars as the current furnace stands now.
    void RunAnimations();

    ProgressBarClock smelting;
    ProgressBarClock burning;
    Engine::UiNode* InputCell() const { return input; }
    Engine::UiNode* FuelCell() const { return fuel; }
    Engine::UiNode* OutputCell() const { return output; }
    Engine::UiNode* SmeltingBar() const { return smeltingBar; }
    Engine::UiNode* BurningBar() const { return burningBar; }

private:
    Engine::Canvas* canvas = nullptr;
    Engine::UiNode* root = nullptr;
    Engine::UiNode* input = nullptr;
    Engine::UiNode* fuel = nullptr;
    Engine::UiNode* output = nullptr;
    Engine::UiNode* smeltingBar = nullptr;
    Engine::UiNode* burningBar = nullptr;
    Engine::UiTransition mainTransition;
    std::unique_ptr<FurnaceStore> inputStore;
    std::unique_ptr<FurnaceStore> fuelStore;
    std::unique_ptr<FurnaceStore> outputStore;
    size_t listenerSlot = 0;
};

}  // namespace Delvemark::Screens
