/*
 * Drives an IconProgressBar on a real canvas and judges it by what would be drawn. The fixture
 * sets up the sprites and the bar; each test configures it, sets a value, calls Update, then lays
 * out the canvas and measures the quads of the icons. Some tests look at the node tree instead:
 * sizes, sibling order, which slots are active and whether nodes are reused. Layout has to run
 * before positions or quads are read, since both depend on it.
 */
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <vector>

#include "engine/Log.h"
#include "engine/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/SpriteAtlas.h"
#include "engine/ui/UiDrawList.h"
#include "framework/IconProgressBar.h"

namespace {

using BrennixFramework::IconProgressBar;
using Engine::UiNode;
using Engine::UiRect;

// The centre is (200, 150), from which the rectangles expected below are worked out.
constexpr glm::vec2 Screen{400.0f, 300.0f};

// A canvas with one bar of 8 x 8 icons at its centre.
class IconProgressBarTest : public ::testing::Test {
protected:
    IconProgressBarTest() : atlas(std::make_shared<Engine::Texture>(16, 8)) {
        node.rect.SetAnchor({0.5f, 0.5f});
        backing = atlas.Add("empty", {0, 0}, {8, 8});
        full = atlas.Add("full", {8, 0}, {8, 8});
    }

    // SetMaxIcons comes last because it builds the slots from the sprites and settings assigned
    // before it.
    void Configure(int icons, float maxValue, bool fractions) {
        bar.backingImage = backing;
        bar.mainImage = full;
        bar.maxValue = maxValue;
        bar.showFractions = fractions;
        bar.SetMaxIcons(icons);
    }

    // How much of each slot's full icon shows: 1 full, 0.5 half, 0 empty.
    std::vector<float> Shown() {
        // Lays out afresh on every call, so changes made since the last call are in the measured
        // rectangles.
        canvas.Layout(Screen);
        std::vector<Engine::UiQuad> quads;
        canvas.AppendDrawList(quads);
        std::vector<float> shown;
        // Counts by MaxIcons and not by the length of MainImages, which still holds hidden slots
        // after the bar has shrunk.
        for (int i = 0; i < bar.MaxIcons(); i++) {
            const UiNode* icon = bar.MainImages()[static_cast<size_t>(i)];
            float part = 0.0f;
            for (const Engine::UiQuad& quad : quads) {
                if (quad.node == icon) {
                    // The quad is cut by the mask while the icon's own rectangle keeps its full
                    // size, so their ratio is the visible part: a 4 wide quad of an 8 wide icon
                    // gives 0.5. An icon with no quad stays at 0.
                    part = quad.rect.Width() / icon->WorldRect().Width();
                }
            }
            shown.push_back(part);
        }
        return shown;
    }

    std::vector<float> ShowValue(float value) {
        bar.SetCurrentValue(value);
        // Setting a value just marks it as changed; Update is what redraws the bar.
        bar.Update();
        return Shown();
    }

    // The order of these members matters, as they are initialised from top to bottom: node refers
    // into canvas, and bar is built on node.
    Engine::SpriteAtlas atlas;
    std::shared_ptr<const Engine::Sprite> backing;
    std::shared_ptr<const Engine::Sprite> full;
    Engine::Canvas canvas;
    UiNode& node = canvas.Root().AddChild("Bar");
    IconProgressBar bar{node};
};

using Icons = std::vector<float>;

TEST_F(IconProgressBarTest, WholeIconBarsRoundHalvesToTheEvenNeighbour) {
    Configure(5, 5.0f, false);
    struct Case {
        float value;
        Icons expected;
    };
    // With a maximum of 5 over five icons, one unit is one icon. 2.5 goes down to 2 and 3.5 goes
    // up to 4, where rounding halves up would give 3 for the first. Values outside 0 to 5 are held
    // at the ends.
    const Case cases[] = {
        {0.0f, {0, 0, 0, 0, 0}},  {2.5f, {1, 1, 0, 0, 0}}, {3.5f, {1, 1, 1, 1, 0}},
        {2.6f, {1, 1, 1, 0, 0}},  {5.0f, {1, 1, 1, 1, 1}}, {9.0f, {1, 1, 1, 1, 1}},
        {-2.0f, {0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ShowValue(c.value), c.expected) << c.value;
    }
}

TEST_F(IconProgressBarTest, FractionBarsShowPartIcons) {
    Configure(4, 8.0f, true);
    struct Case {
        float value;
        Icons expected;
    };
    // Each icon stands for 8 / 4 = 2 units, so 7 fills 3.5 icons and 0.5 fills a quarter of the
    // first.
    const Case cases[] = {
        {8.0f, {1, 1, 1, 1}},    {7.0f, {1, 1, 1, 0.5f}},  {3.0f, {1, 0.5f, 0, 0}},
        {1.0f, {0.5f, 0, 0, 0}}, {0.5f, {0.25f, 0, 0, 0}}, {0.0f, {0, 0, 0, 0}},
        {20.0f, {1, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ShowValue(c.value), c.expected) << c.value;
    }
}

TEST_F(IconProgressBarTest, TheBarIsSizedBySlotsAndItsIconsStayOverTheirBackings) {
    Configure(3, 3.0f, true);
    EXPECT_TRUE(bar.SetupFinished());
    EXPECT_EQ(node.rect.sizeDelta, glm::vec2(24.0f, 8.0f));
    ASSERT_EQ(bar.Backings().size(), 3u);
    ASSERT_NE(bar.MainImageContainer(), nullptr);
    EXPECT_EQ(bar.MainImageContainer()->Name(), "Image Mask");
    EXPECT_EQ(bar.Backings()[2]->Name(), "Backing 2");
    EXPECT_EQ(bar.MainImages()[2]->Name(), "Icon 2");
    EXPECT_EQ(bar.MainImages()[0]->Parent(), bar.MainImageContainer());
    // The three backings take indexes 0 to 2. Later siblings draw on top, so the mask has to
    // follow them.
    EXPECT_EQ(bar.MainImageContainer()->SiblingIndex(), 3u) << "after the backings";

    for (float value : {3.0f, 1.5f, 0.25f, 0.0f}) {
        ShowValue(value);
        // Three slots of 8 make 24, centred on x 200, hence 188 to 212. Narrowing the mask as the
        // value falls must move neither the bar nor the icons inside it.
        EXPECT_EQ(node.WorldRect(), UiRect({188, 146}, {212, 154}));
        for (size_t i = 0; i < 3; i++) {
            const UiRect expected{{188.0f + 8.0f * static_cast<float>(i), 146.0f},
                                  {196.0f + 8.0f * static_cast<float>(i), 154.0f}};
            EXPECT_EQ(bar.Backings()[i]->WorldRect(), expected) << value << " slot " << i;
            EXPECT_EQ(bar.MainImages()[i]->WorldRect(), expected) << value << " slot " << i;
        }
    }

    // Padding widens every slot; the icons follow it at once.
    bar.SetPadding(2.0f);
    // A slot is now 8 + 2 = 10 wide, so three of them take 30.
    EXPECT_FLOAT_EQ(bar.TotalWidth(), 10.0f);
    EXPECT_EQ(node.rect.sizeDelta, glm::vec2(30.0f, 8.0f));
    EXPECT_EQ(Shown(), (Icons{0, 0, 0}));
    EXPECT_EQ(ShowValue(1.5f), (Icons{1, 0.5f, 0}));
    // The bar spans 185 to 215 and slot 1 spans 195 to 205. The 8 wide icon sits in its middle,
    // with half the padding on either side.
    EXPECT_EQ(bar.Backings()[1]->WorldRect(), UiRect({196, 146}, {204, 154}));
    EXPECT_EQ(bar.MainImages()[1]->WorldRect(), UiRect({196, 146}, {204, 154}));

    // The backings draw first, then the icons over them.
    std::vector<Engine::UiQuad> quads;
    canvas.AppendDrawList(quads);
    // Three backings plus the whole and the half icon of value 1.5. The third icon is masked out
    // entirely and adds no quad.
    ASSERT_EQ(quads.size(), 5u);
    EXPECT_EQ(quads[0].sprite, backing.get());
    EXPECT_EQ(quads[2].sprite, backing.get());
    EXPECT_EQ(quads[3].sprite, full.get());
    EXPECT_EQ(quads[4].sprite, full.get());
}

TEST_F(IconProgressBarTest, OnlyAChangedValueRedraws) {
    Configure(4, 4.0f, false);
    // Setting up may redraw by itself, so later counts are taken relative to this one.
    const size_t afterSetUp = bar.RedrawCount();
    EXPECT_FALSE(bar.ValueChanged());
    bar.SetCurrentValue(2.0f);
    EXPECT_TRUE(bar.ValueChanged());
    bar.Update();
    EXPECT_EQ(bar.RedrawCount(), afterSetUp + 1);
    bar.SetCurrentValue(2.0f);
    EXPECT_FALSE(bar.ValueChanged());
    bar.Update();
    bar.Update();
    EXPECT_EQ(bar.RedrawCount(), afterSetUp + 1);
    bar.SetCurrentValue(3.0f);
    bar.Update();
    EXPECT_EQ(bar.RedrawCount(), afterSetUp + 2);
}

TEST_F(IconProgressBarTest, FewerIconsHideTheSurplusSlotsAndMoreReuseThem) {
    Configure(5, 5.0f, false);
    // These are copies of the lists, so they still hold the old pointers for comparison after the
    // bar changes.
    const std::vector<UiNode*> backings = bar.Backings();
    const std::vector<UiNode*> icons = bar.MainImages();
    ShowValue(5.0f);

    bar.maxValue = 3.0f;
    bar.SetMaxIcons(3);
    EXPECT_EQ(bar.Backings(), backings) << "kept, not destroyed";
    EXPECT_EQ(node.rect.sizeDelta.x, 24.0f);
    for (size_t i = 0; i < 5; i++) {
        EXPECT_EQ(backings[i]->ActiveSelf(), i < 3) << i;
        EXPECT_EQ(icons[i]->ActiveSelf(), i < 3) << i;
    }
    // Nothing calls Update here: SetMaxIcons itself has to refresh the icons. The value is still
    // 5, above the new maximum of 3, so every visible slot is full.
    EXPECT_EQ(Shown(), (Icons{1, 1, 1}));
    EXPECT_EQ(node.ChildCount(), 6u) << "five backings and the mask";

    bar.maxValue = 6.0f;
    bar.SetMaxIcons(6);
    ASSERT_EQ(bar.Backings().size(), 6u);
    for (size_t i = 0; i < 5; i++) {
        EXPECT_EQ(bar.Backings()[i], backings[i]);
        EXPECT_EQ(bar.MainImages()[i], icons[i]);
        EXPECT_TRUE(backings[i]->ActiveSelf());
    }
    EXPECT_EQ(node.ChildCount(), 7u);
    // The sixth backing has to go in before the mask; added after it, it would cover the icons.
    EXPECT_EQ(bar.MainImageContainer()->SiblingIndex(), 6u) << "still over every backing";
    // The value of 5 outlived the smaller maximum and now fills five of six icons, again without
    // an Update.
    EXPECT_EQ(Shown(), (Icons{1, 1, 1, 1, 1, 0}));
}

TEST_F(IconProgressBarTest, ABarWithoutBothSpritesStaysEmpty) {
    // Has to exist before SetMaxIcons runs in order to catch its warning.
    Engine::LogCapture log;
    bar.mainImage = full;
    bar.SetMaxIcons(4);
    EXPECT_FALSE(bar.SetupFinished());
    EXPECT_EQ(bar.MaxIcons(), 4);
    EXPECT_TRUE(bar.Backings().empty());
    EXPECT_EQ(log.Count(Engine::LogLevel::Warning), 1u);
    bar.SetCurrentValue(1.0f);
    bar.Update();
    // With no slots built, a changed value gives Update nothing to redraw.
    EXPECT_EQ(bar.RedrawCount(), 0u);

    // Once both sprites are there, setting the count builds the bar.
    bar.backingImage = backing;
    bar.maxValue = 4.0f;
    // The count is the same as before, so an unchanged count must not stop a bar that is still
    // unbuilt from being set up.
    bar.SetMaxIcons(4);
    EXPECT_EQ(ShowValue(2.0f), (Icons{1, 1, 0, 0}));

    // A value that is not a number empties the bar rather than breaking the
    // layout.
    EXPECT_EQ(ShowValue(std::numeric_limits<float>::quiet_NaN()), (Icons{0, 0, 0, 0}));
}

}  // namespace
