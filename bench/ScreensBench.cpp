// What the screens cost on the main thread: building the inventory's tab
// again over a thousand stacks, one frame of the open inventory screen
// (layout, pointer hit tests and cutting it into quads), and laying out text.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "content/BlockCatalogue.h"
#include "content/ItemCatalogue.h"
#include "engine/Clock.h"
#include "engine/FrameLoop.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Font.h"
#include "engine/ui/UiDrawList.h"
#include "engine/ui/UiEventSystem.h"
#include "items/Crafting.h"
#include "items/CraftingDatabase.h"
#include "items/ItemDatabase.h"
#include "persistence/Saving.h"
#include "screens/InventoryScreen.h"
#include "world/BlockDatabase.h"

namespace {

using Delvemark::InventoryType;
using Delvemark::ItemData;
using Delvemark::Enums::ItemType;

constexpr glm::vec2 Screen{1280.0f, 720.0f};

// An inventory of `stacks` stacks of a dozen kinds, open on the screen.
struct OpenInventory {
    // Order matters here: the store is set before the database starts its world, stacks go in
    // before the screen exists, and the screen gets its pointers before the first frame runs.
    explicit OpenInventory(int stacks) {
        Engine::Log::SetConsoleEnabled(false);
        // The process id keeps two runs at the same time from sharing a folder, which the
        // destructor of either would delete.
        folder = std::filesystem::temp_directory_path() /
                 ("delvemark-screens-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        saving = std::make_unique<Delvemark::Saving>(folder);
        Delvemark::FillBlockDatabase(blocks);
        blocks.Start();
        Delvemark::Content::FillItemDatabase(database);
        database.store = saving.get();
        database.StartWorld(true);
        const ItemType kinds[] = {ItemType::Coal,       ItemType::IronBar,   ItemType::GoldBar,
                                  ItemType::OakStick,   ItemType::Apple,     ItemType::Steak,
                                  ItemType::StoneAxe,   ItemType::IronSword, ItemType::Bucket,
                                  ItemType::WheatSeeds, ItemType::Banana,    ItemType::StoneSpade};
        for (int i = 0; i < stacks; i++) {
            // Kinds repeat every 12 stacks and sizes every 20, so a pairing returns after 60:
            // stack 0 is 1 coal, stack 12 is 13 coal, stack 60 is 1 coal again.
            const ItemType type = kinds[static_cast<size_t>(i) % std::size(kinds)];
            ItemData stack(database.Definition(type), Delvemark::BlockType::Uncalculated,
                           1 + i % 20);
            database.PutStack({InventoryType::Main, i}, stack);
        }
        screen = &Engine::GameObject::Create("Inventory")
                      .AddComponent<Delvemark::Screens::InventoryScreen>();
        screen->items = &database;
        screen->crafting = &crafting;
        loop.RunFrame();
        crafting.Show(true);
        screen->Show();
        // Past the show animation, so the screen draws at full strength.
        for (int frame = 0; frame < 20; frame++) {
            loop.RunFrame();
        }
        screen->Refresh();
    }
    // The loop shuts down in the body, while the databases and crafting that the screen points to
    // are still alive. The static block database pointer is cleared before the member it may refer
    // to goes away.
    ~OpenInventory() {
        loop.Shutdown();
        Delvemark::BlockDatabase::Instance = nullptr;
        // With an error code, a failed delete doesn't throw; an exception leaving a destructor
        // would end the program.
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    // Members are built in this order and destroyed in reverse: the loop needs the clock, and
    // crafting needs both databases, so keep each below what it refers to.
    Engine::Runtime runtime;
    Engine::FixedClock clock{1.0 / 60.0};
    Engine::FrameLoop loop{clock};
    std::filesystem::path folder;
    std::unique_ptr<Delvemark::Saving> saving;
    Delvemark::BlockDatabase blocks;
    Delvemark::ItemDatabase database;
    Delvemark::CraftingDatabase recipes;
    Delvemark::Crafting crafting{database, recipes};
    Delvemark::Screens::InventoryScreen* screen = nullptr;
};

void BM_InventoryTabRebuild(benchmark::State& state) {
    // Built before the loop, so filling the inventory and opening the screen aren't timed.
    OpenInventory open(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        open.screen->Refresh();
        benchmark::DoNotOptimize(open.screen->CurrentItemSlots().data());
    }
    state.counters["cells"] = static_cast<double>(open.screen->CurrentItemSlots().size());
}
BENCHMARK(BM_InventoryTabRebuild)->Arg(1000)->Unit(benchmark::kMicrosecond);

// One frame of the open screen with 100 stacks: the pointer moving over it
// (layout and hit tests of every canvas) and its draw list.
void BM_InventoryUiFrame(benchmark::State& state) {
    OpenInventory open(100);
    Engine::UiEventSystem events;
    // Gathered once, outside the timing. The raw pointers rely on the fixture outliving the list,
    // and a canvas enabled later would be missed.
    std::vector<Engine::Canvas*> canvases(Engine::Canvas::Enabled().begin(),
                                          Engine::Canvas::Enabled().end());
    std::vector<Engine::UiQuad> quads;
    float x = 100.0f;
    for (auto _ : state) {
        Engine::PointerState pointer;
        // The pointer goes 107, 114 and so on up to 1206, then back to 100, so it stays within the
        // 1280 width and moves on every frame.
        x = x > 1200.0f ? 100.0f : x + 7.0f;
        pointer.position = glm::vec2(x, 400.0f);
        events.Process(canvases, Screen, pointer);
        // Clearing keeps the capacity, so later frames needn't grow the list again.
        quads.clear();
        for (const Engine::Canvas* canvas : canvases) {
            canvas->AppendDrawList(quads);
        }
        benchmark::DoNotOptimize(quads.data());
    }
    state.counters["quads"] = static_cast<double>(quads.size());
}
BENCHMARK(BM_InventoryUiFrame)->Unit(benchmark::kMicrosecond);

// A thousand glyphs of ordinary text laid out at a label's size.
void BM_TextLayoutThousandGlyphs(benchmark::State& state) {
    std::string error;
    const std::shared_ptr<Engine::Font> font =
        Engine::Font::Load(Engine::Font::DefaultFontPath, error);
    if (!font) {
        state.SkipWithError(error.c_str());
        return;
    }
    std::string text;
    // The phrase has 41 characters: 25 copies make 1025, which the resize cuts to exactly 1000.
    while (text.size() < 1000) {
        text += "Sort and Combine: 64 coal, 36 iron bars. ";
    }
    text.resize(1000);
    std::vector<Engine::GlyphQuad> glyphs;
    for (auto _ : state) {
        glyphs.clear();
        benchmark::DoNotOptimize(font->LayOut(text, 24.0f, glyphs));
    }
    // Counts characters, spaces included, so the rate reported is characters per second.
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_TextLayoutThousandGlyphs)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
