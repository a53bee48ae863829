/*
 * Builds small node trees on a Canvas and checks where nodes land, what is drawn and which node
 * lies under a point. A test fills in RectTransforms, calls Layout with a screen size, then reads
 * WorldRect, the draw list or HitTest. Changes to a rect or a text's alignment are followed by
 * another Layout before anything is read, while sibling order, active flags and raycast flags take
 * effect without one. Coordinates grow rightward and upward from the screen's lower left corner.
 * The last test uses SpriteAtlas alone.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <glm/common.hpp>

#include "engine/Log.h"
#include "engine/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/SpriteAtlas.h"
#include "engine/ui/UiDrawList.h"
#include "engine/ui/UiNode.h"

namespace {

using Engine::Canvas;
using Engine::RectTransform;
using Engine::UiNode;
using Engine::UiQuad;
using Engine::UiRect;

constexpr glm::vec2 TreeScreen{800.0f, 600.0f};

UiRect Rect(float x0, float y0, float x1, float y1) {
    return UiRect{glm::vec2(x0, y0), glm::vec2(x1, y1)};
}

// Both anchors sit on one point, so the parent adds nothing to the size and sizeDelta is the
// node's whole size before scaling.
RectTransform Pinned(glm::vec2 anchor, glm::vec2 pivot, glm::vec2 position, glm::vec2 size) {
    RectTransform rect;
    rect.SetAnchor(anchor);
    rect.pivot = pivot;
    rect.anchoredPosition = position;
    rect.sizeDelta = size;
    return rect;
}

// A plain coloured rectangle, so the node draws one quad.
UiNode& Panel(UiNode& parent, std::string name, const RectTransform& rect) {
    // Callers keep this reference while they add more siblings and children, so a node has to stay
    // at its address as the tree grows.
    UiNode& node = parent.AddChild(std::move(name));
    node.rect = rect;
    node.image = Engine::UiImage{};
    return node;
}

std::vector<UiQuad> DrawList(const Canvas& canvas) {
    std::vector<UiQuad> quads;
    canvas.AppendDrawList(quads);
    return quads;
}

// The box around every quad drawn.
UiRect Bounds(const std::vector<UiQuad>& quads) {
    // An empty list throws here instead of reading past the end, so a text that draws nothing
    // fails its test.
    UiRect bounds = quads.at(0).rect;
    for (const UiQuad& quad : quads) {
        bounds.min = glm::min(bounds.min, quad.rect.min);
        bounds.max = glm::max(bounds.max, quad.rect.max);
    }
    return bounds;
}

// Gives one name per quad in drawing order. Nodes appear once only where each draws a single quad,
// as Panel's do; a text of several segments would repeat its name.
std::vector<std::string> DrawnNames(const Canvas& canvas) {
    std::vector<std::string> names;
    for (const UiQuad& quad : DrawList(canvas)) {
        names.push_back(quad.node->Name());
    }
    return names;
}

// A node's size is the parent's span between the anchors plus sizeDelta, and its pivot sits at the
// anchor moved by anchoredPosition. For "centred, moved" the anchor is (400, 300) and the pivot
// (370, 340); half of 100 by 50 on either side gives 320 to 420 and 315 to 365.
TEST(UiTreeTest, AnchorsPivotsAndScalePlaceANodeInItsParent) {
    struct Case {
        const char* what;
        RectTransform rect;
        UiRect expected;
    };
    RectTransform stretched;
    stretched.Stretch();
    stretched.sizeDelta = {-20.0f, -20.0f};
    RectTransform bottomStrip;
    // Anchors apart in x and together in y mix both rules: the width is 800 + 0, the height 0 +
    // 30, and the lower edge is the pivot, at y = 5.
    bottomStrip.anchorMin = {0.0f, 0.0f};
    bottomStrip.anchorMax = {1.0f, 0.0f};
    bottomStrip.pivot = {0.5f, 0.0f};
    bottomStrip.anchoredPosition = {0.0f, 5.0f};
    bottomStrip.sizeDelta = {0.0f, 30.0f};
    RectTransform scaled = Pinned({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {10, 10});
    // Scaling spreads from the pivot: 10 by 10 doubled about (400, 300) covers 390 to 410 and 290
    // to 310. With the corner pivot below, (10, 10) stays put and x ends at 10 + 3 * 10 = 40.
    scaled.localScale = {2.0f, 2.0f};
    RectTransform scaledFromCorner = Pinned({0.0f, 0.0f}, {0.0f, 0.0f}, {10, 10}, {10, 10});
    scaledFromCorner.localScale = {3.0f, 1.0f};
    const Case cases[] = {
        {"centred", Pinned({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}),
         Rect(350, 275, 450, 325)},
        {"centred, moved", Pinned({0.5f, 0.5f}, {0.5f, 0.5f}, {-30, 40}, {100, 50}),
         Rect(320, 315, 420, 365)},
        {"lower left", Pinned({0, 0}, {0, 0}, {10, 20}, {30, 40}), Rect(10, 20, 40, 60)},
        {"upper right, pivot at its own upper right", Pinned({1, 1}, {1, 1}, {-5, -5}, {20, 10}),
         Rect(775, 585, 795, 595)},
        {"pivot on the left edge", Pinned({0.5f, 0.5f}, {0, 0.5f}, {0, 0}, {100, 20}),
         Rect(400, 290, 500, 310)},
        {"stretched with a margin", stretched, Rect(10, 10, 790, 590)},
        {"stretched along the bottom", bottomStrip, Rect(0, 5, 800, 35)},
        {"scaled about its pivot", scaled, Rect(390, 290, 410, 310)},
        {"scaled from its corner", scaledFromCorner, Rect(10, 10, 40, 20)},
    };
    for (const Case& c : cases) {
        Canvas canvas;
        UiNode& node = canvas.Root().AddChild("Node");
        node.rect = c.rect;
        canvas.Layout(TreeScreen);
        EXPECT_EQ(canvas.Root().WorldRect(), Rect(0, 0, 800, 600));
        EXPECT_EQ(node.WorldRect(), c.expected) << c.what;
    }
}

TEST(UiTreeTest, NestedNodesFollowTheirParentsPlaceAndScale) {
    Canvas canvas;
    UiNode& window = canvas.Root().AddChild("Window");
    window.rect = Pinned({0, 0}, {0, 0}, {100, 100}, {200, 100});
    UiNode& body = window.AddChild("Body");
    body.rect.Stretch();
    body.rect.sizeDelta = {-10.0f, -10.0f};
    UiNode& badge = body.AddChild("Badge");
    badge.rect = Pinned({1, 1}, {1, 1}, {0, 0}, {20, 20});
    canvas.Layout(TreeScreen);
    EXPECT_EQ(window.WorldRect(), Rect(100, 100, 300, 200));
    EXPECT_EQ(body.WorldRect(), Rect(105, 105, 295, 195));
    EXPECT_EQ(badge.WorldRect(), Rect(275, 175, 295, 195));

    // A scaled parent scales its children's sizes and offsets too.
    window.rect.localScale = {2.0f, 2.0f};
    // With the window doubled about (100, 100), body's margin of 5 becomes 10 and badge's 20
    // becomes 40, so badge starts at 490 - 40 = 450. An offset of 10 and a size of 5 put dot at
    // 120 to 130.
    UiNode& dot = window.AddChild("Dot");
    dot.rect = Pinned({0, 0}, {0, 0}, {10, 10}, {5, 5});
    canvas.Layout(TreeScreen);
    EXPECT_EQ(window.WorldRect(), Rect(100, 100, 500, 300));
    EXPECT_EQ(body.WorldRect(), Rect(110, 110, 490, 290));
    EXPECT_EQ(badge.WorldRect(), Rect(450, 250, 490, 290));
    EXPECT_EQ(dot.WorldRect(), Rect(120, 120, 130, 130));
    EXPECT_EQ(dot.WorldScale(), glm::vec2(2.0f));

    // Stretched children follow a parent that grows with the screen.
    window.rect.localScale = {1.0f, 1.0f};
    // body ends up 5 inside the whole 400 by 300 screen, which holds only if Stretch also clears
    // the window's earlier offset and size.
    window.rect.Stretch();
    canvas.Layout({400.0f, 300.0f});
    EXPECT_EQ(body.WorldRect(), Rect(5, 5, 395, 295));
    EXPECT_EQ(badge.WorldRect(), Rect(375, 275, 395, 295));
}

TEST(UiTreeTest, CanvasScaleFollowsTheScreenAgainstTheReferenceResolution) {
    Canvas canvas;
    canvas.scaleFactor = 1.5f;
    EXPECT_FLOAT_EQ(canvas.ScaleFor({3000.0f, 100.0f}), 1.5f) << "constant pixel size";
    canvas.scaleFactor = 0.0f;
    EXPECT_FLOAT_EQ(canvas.ScaleFor({3000.0f, 100.0f}), 1.0f) << "a zero scale is not used";

    canvas.scaleMode = Engine::CanvasScaleMode::ScaleWithScreenSize;
    canvas.referenceResolution = {1280.0f, 720.0f};
    struct Case {
        glm::vec2 screen;
        float match;
        float expected;
    };
    // A match of 0 follows the width ratio and 1 the height ratio; in between, the logarithms of
    // the two are blended. 1280 by 1440 at 0.5 has ratios 1 and 2 and gives the square root of 2;
    // 2560 by 360 has 2 and 0.5 and gives 1, where a plain average would give 1.25. A screen of no
    // size gives 1.
    const Case cases[] = {
        {{2560.0f, 1440.0f}, 0.5f, 2.0f}, {{1280.0f, 1440.0f}, 0.0f, 1.0f},
        {{1280.0f, 1440.0f}, 1.0f, 2.0f}, {{1280.0f, 1440.0f}, 0.5f, std::sqrt(2.0f)},
        {{2560.0f, 360.0f}, 0.5f, 1.0f},  {{640.0f, 360.0f}, 0.25f, 0.5f},
        {{0.0f, 0.0f}, 0.5f, 1.0f},
    };
    for (const Case& c : cases) {
        canvas.matchWidthOrHeight = c.match;
        EXPECT_NEAR(canvas.ScaleFor(c.screen), c.expected, 1e-5f)
            << c.screen.x << "x" << c.screen.y << " match " << c.match;
    }

    canvas.matchWidthOrHeight = 0.5f;
    UiNode& box = canvas.Root().AddChild("Box");
    // Both ratios are 2, so the offset and size double while the anchor lies in real pixels: the
    // middle, 1280, less half of 200 is 1180, and the lower edge is 2 * 10 = 20.
    box.rect = Pinned({0.5f, 0}, {0.5f, 0}, {0, 10}, {100, 50});
    canvas.Layout({2560.0f, 1440.0f});
    EXPECT_EQ(canvas.Root().WorldRect(), Rect(0, 0, 2560, 1440));
    EXPECT_EQ(box.WorldRect(), Rect(1180, 20, 1380, 120));
}

// All panels share one place, so the tree alone decides the order: a node, then its children from
// first to last, then its next sibling. No Layout follows the moves, because the order is read
// when the list is made.
TEST(UiTreeTest, SiblingOrderIsDrawingOrderAndParentsDrawUnderChildren) {
    Canvas canvas;
    const RectTransform anywhere = Pinned({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {10, 10});
    UiNode& a = Panel(canvas.Root(), "A", anywhere);
    Panel(a, "A1", anywhere);
    Panel(a, "A2", anywhere);
    UiNode& b = Panel(canvas.Root(), "B", anywhere);
    UiNode& c = Panel(canvas.Root(), "C", anywhere);
    canvas.Layout(TreeScreen);
    EXPECT_EQ(DrawnNames(canvas), (std::vector<std::string>{"A", "A1", "A2", "B", "C"}));

    c.SetAsFirstSibling();
    EXPECT_EQ(c.SiblingIndex(), 0u);
    EXPECT_EQ(DrawnNames(canvas), (std::vector<std::string>{"C", "A", "A1", "A2", "B"}));
    a.SetAsLastSibling();
    EXPECT_EQ(DrawnNames(canvas), (std::vector<std::string>{"C", "B", "A", "A1", "A2"}));
    b.SetSiblingIndex(99);
    EXPECT_EQ(b.SiblingIndex(), 2u) << "clamped to the last place";
    EXPECT_EQ(DrawnNames(canvas), (std::vector<std::string>{"C", "A", "A1", "A2", "B"}));
    a.Child(1).SetSiblingIndex(0);
    EXPECT_EQ(DrawnNames(canvas), (std::vector<std::string>{"C", "A", "A2", "A1", "B"}));

    // Moving keeps the subtree and puts it last under its new parent.
    ASSERT_TRUE(a.SetParent(c));
    // This move and the next two leave the list of names unchanged, since each node lands where it
    // was already drawn. The parent, the root's child count and FindChild show that the tree did
    // change.
    EXPECT_EQ(a.Parent(), &c);
    EXPECT_EQ(DrawnNames(canvas), (std::vector<std::string>{"C", "A", "A2", "A1", "B"}));
    EXPECT_EQ(canvas.Root().ChildCount(), 2u);
    ASSERT_TRUE(b.SetParent(c));
    EXPECT_EQ(DrawnNames(canvas), (std::vector<std::string>{"C", "A", "A2", "A1", "B"}));
    ASSERT_TRUE(b.SetParent(a));
    EXPECT_EQ(DrawnNames(canvas), (std::vector<std::string>{"C", "A", "A2", "A1", "B"}));
    EXPECT_EQ(a.FindChild("B"), &b);
    EXPECT_EQ(a.FindChild("Nobody"), nullptr);

    Engine::LogCapture log;
    // By now b lies under a, and a under c, so each of these moves would close a loop and cut the
    // nodes off from the top of the tree.
    EXPECT_FALSE(c.SetParent(b)) << "under its own grandchild";
    EXPECT_FALSE(c.SetParent(c)) << "under itself";
    EXPECT_FALSE(canvas.Root().SetParent(c)) << "the root stays the root";
    EXPECT_EQ(log.Count(Engine::LogLevel::Error), 3u);
    EXPECT_EQ(c.Parent(), &canvas.Root());
}

TEST(UiTreeTest, AnInactiveNodeHidesItsSubtreeFromDrawingAndHitTests) {
    Canvas canvas;
    UiNode& bar = Panel(canvas.Root(), "Bar", Pinned({0, 0}, {0, 0}, {0, 0}, {100, 100}));
    UiNode& icon = Panel(bar, "Icon", Pinned({0, 0}, {0, 0}, {10, 10}, {20, 20}));
    UiNode& label = bar.AddChild("Label");
    label.rect = Pinned({0, 0}, {0, 0}, {50, 50}, {40, 20});
    label.text = Engine::UiText{"7", {1, 1, 1, 1}, 1.0f, {0.0f, 1.0f}};
    canvas.Layout(TreeScreen);
    const size_t everything = DrawList(canvas).size();
    EXPECT_GT(everything, 2u) << "the bar, the icon and the text's segments";
    EXPECT_EQ(canvas.HitTest({15.0f, 15.0f}), &icon);

    bar.SetActive(false);
    EXPECT_FALSE(icon.ActiveInHierarchy());
    // Hiding a parent leaves the child's own flag alone, so icon returns by itself once bar is
    // active again.
    EXPECT_TRUE(icon.ActiveSelf());
    EXPECT_TRUE(DrawList(canvas).empty());
    EXPECT_EQ(canvas.HitTest({15.0f, 15.0f}), nullptr);

    bar.SetActive(true);
    icon.SetActive(false);
    EXPECT_EQ(DrawList(canvas).size(), everything - 1);
    EXPECT_EQ(canvas.HitTest({15.0f, 15.0f}), &bar);
    icon.SetActive(true);
    EXPECT_EQ(DrawList(canvas).size(), everything);
}

TEST(UiTreeTest, HitTestsFindTheTopmostNodeUnderThePoint) {
    Canvas canvas;
    UiNode& back = Panel(canvas.Root(), "Back", Pinned({0, 0}, {0, 0}, {0, 0}, {100, 100}));
    UiNode& front = Panel(canvas.Root(), "Front", Pinned({0, 0}, {0, 0}, {50, 50}, {100, 100}));
    UiNode& button = Panel(front, "Button", Pinned({0, 0}, {0, 0}, {10, 10}, {20, 20}));
    UiNode& mask = Panel(canvas.Root(), "Mask", Pinned({0, 0}, {0, 0}, {300, 0}, {50, 50}));
    mask.clipsChildren = true;
    UiNode& masked = Panel(mask, "Masked", Pinned({0, 0}, {0, 0}, {25, 0}, {50, 50}));
    canvas.Layout(TreeScreen);

    struct Case {
        glm::vec2 point;
        const UiNode* expected;
    };
    // Front covers 50 to 150 and is drawn over back. A rectangle includes its lower edges but not
    // its upper ones: (50, 50) hits front, (150, 150) nothing. (360, 10) lies in masked's own
    // rectangle, 325 to 375, but past the mask's edge at 350, so it misses.
    const Case cases[] = {
        {{10, 10}, &back},  {{120, 120}, &front}, {{60, 60}, &button},   {{49.9f, 60}, &back},
        {{50, 50}, &front}, {{100, 100}, &front}, {{150, 150}, nullptr}, {{330, 10}, &masked},
        {{310, 10}, &mask}, {{360, 10}, nullptr}, {{-1, 10}, nullptr},   {{400, 300}, nullptr},
    };
    for (const Case& c : cases) {
        const UiNode* hit = canvas.HitTest(c.point);
        EXPECT_EQ(hit, c.expected)
            << c.point.x << "," << c.point.y << " hit " << (hit ? hit->Name() : "nothing");
    }

    // A node that does not take hits lets them through to what lies below.
    button.raycastTarget = false;
    front.raycastTarget = false;
    EXPECT_EQ(canvas.HitTest({60, 60}), &back);
    EXPECT_EQ(canvas.HitTest({120, 120}), nullptr);
}

TEST(UiTreeTest, ClippingAndFillingCutQuadsAndTheirTextureCoordinates) {
    auto texture = std::make_shared<Engine::Texture>(40, 20);
    Engine::SpriteAtlas atlas(texture);
    const auto sprite = atlas.Add("icon", {20, 10}, {20, 10});
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->UvMin(), glm::vec2(0.5f, 0.5f));
    EXPECT_EQ(sprite->UvMax(), glm::vec2(1.0f, 1.0f));

    Canvas canvas;
    UiNode& mask = canvas.Root().AddChild("Mask");
    mask.rect = Pinned({0, 0}, {0, 0}, {0, 0}, {30, 100});
    mask.clipsChildren = true;
    UiNode& icon = mask.AddChild("Icon");
    icon.rect = Pinned({0, 0}, {0, 0}, {20, 0}, {20, 10});
    icon.image = Engine::UiImage{sprite, {1, 0, 0, 1}};
    UiNode& gauge = canvas.Root().AddChild("Gauge");
    gauge.rect = Pinned({0, 0}, {0, 0}, {100, 0}, {20, 10});
    gauge.image = Engine::UiImage{sprite, {1, 1, 1, 1}, Engine::ImageType::Filled, 0.25f};
    canvas.Layout(TreeScreen);

    std::vector<UiQuad> quads = DrawList(canvas);
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_EQ(quads[0].rect, Rect(20, 0, 30, 10)) << "the half inside the mask";
    EXPECT_EQ(quads[0].uvMin, glm::vec2(0.5f, 0.5f));
    // Cutting keeps the picture's scale: half the width is left, so u stops halfway from 0.5 to 1.
    // The gauge likewise stops at 0.5 + 0.25 * 0.5 = 0.625.
    EXPECT_EQ(quads[0].uvMax, glm::vec2(0.75f, 1.0f));
    EXPECT_EQ(quads[0].color, Engine::Color(1, 0, 0, 1));
    // The quad points at the sprite without owning it, so the sprite has to outlive the reading of
    // the list.
    EXPECT_EQ(quads[0].sprite, sprite.get());
    EXPECT_EQ(quads[1].rect, Rect(100, 0, 105, 10)) << "a quarter filled from the left";
    EXPECT_EQ(quads[1].uvMax, glm::vec2(0.625f, 1.0f));

    // Wholly outside the mask, or off the screen, nothing is drawn.
    icon.rect.anchoredPosition.x = 40.0f;
    gauge.rect.anchoredPosition.x = 900.0f;
    canvas.Layout(TreeScreen);
    EXPECT_TRUE(DrawList(canvas).empty());
}

TEST(UiTreeTest, TextIsDrawnInsideItsRectangleAsAligned) {
    Canvas canvas;
    UiNode& label = canvas.Root().AddChild("Label");
    label.rect = Pinned({0, 0}, {0, 0}, {100, 100}, {200, 100});
    label.text = Engine::UiText{"Hi 42", {0, 1, 0, 1}, 2.0f, {0.5f, 0.5f}};
    canvas.Layout(TreeScreen);
    const std::vector<UiQuad> quads = DrawList(canvas);
    ASSERT_FALSE(quads.empty());
    for (const UiQuad& quad : quads) {
        EXPECT_EQ(quad.sprite, nullptr);
        EXPECT_EQ(quad.color, Engine::Color(0, 1, 0, 1));
    }
    const UiRect bounds = Bounds(quads);
    // Centred in both directions, within the font's own spacing.
    EXPECT_NEAR(bounds.Center().x, 200.0f, 3.0f);
    EXPECT_NEAR(bounds.Center().y, 150.0f, 6.0f);
    EXPECT_GT(bounds.Width(), 40.0f);
    EXPECT_LT(bounds.Width(), 200.0f);

    // With y growing upward, (0, 1) means left and top, so the lowest x and the highest y are held
    // against the label's edges at 100 and 200.
    label.text->alignment = {0.0f, 1.0f};
    canvas.Layout(TreeScreen);
    const UiRect topLeft = Bounds(DrawList(canvas));
    EXPECT_NEAR(topLeft.min.x, 100.0f, 3.0f);
    EXPECT_NEAR(topLeft.max.y, 200.0f, 4.0f);
}

TEST(UiTreeTest, AtlasRefusesRegionsOutsideItsTextureAndReportsMissingNames) {
    Engine::SpriteAtlas atlas(std::make_shared<Engine::Texture>(16, 16));
    Engine::LogCapture log;
    EXPECT_TRUE(atlas.Add("whole", {0, 0}, {16, 16}));
    EXPECT_FALSE(atlas.Add("past the edge", {8, 8}, {9, 8}));
    EXPECT_FALSE(atlas.Add("negative", {-1, 0}, {4, 4}));
    EXPECT_FALSE(atlas.Add("empty", {0, 0}, {0, 4}));
    // Adding a known name again is not an error: it returns the region stored first, so the log
    // stays at three errors and the atlas at one region.
    const auto again = atlas.Add("whole", {0, 0}, {4, 4});
    ASSERT_TRUE(again);
    EXPECT_EQ(again->size, glm::ivec2(16, 16)) << "the first region of a name stays";
    EXPECT_EQ(atlas.Count(), 1u);
    EXPECT_EQ(log.Count(Engine::LogLevel::Error), 3u);
    EXPECT_FALSE(atlas.Find("heart"));
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Warning, "\"heart\""));
    EXPECT_TRUE(atlas.Find("whole"));
}

}  // namespace
