#pragma once

#include <vector>

#include "engine/Component.h"

namespace Engine {
class Canvas;
class UiNode;
}  // namespace Engine

namespace Delvemark {
class ItemDatabase;
}

namespace Delvemark::Screens {

// The quick bar of the HUD: one cell per slot along the bottom edge, the
// selected slot framed. It shows the item database's quick bar as it is
// each frame and hides while a screen covers the HUD.
class QuickBarHud : public Engine::CloneableComponent<QuickBarHud> {
public:
    // Not owned; the running world's database when not set.
    ItemDatabase* items = nullptr;

    void Awake() override;
    void Update() override;
    void SetShown(bool shown);

    Engine::UiNode* Slot(int index) const;
    Engine::UiNode* Selector() const { return selector; }

private:
    Engine::Canvas* canvas = nullptr;
    Engine::UiNode* bar = nullptr;
    Engine::UiNode* selector = nullptr;
    std::vector<Engine::UiNode*> slots;
};

}  // namespace Delvemark::Screens
