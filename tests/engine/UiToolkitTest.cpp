/*
 * Drives the UI toolkit without a window. Tests build a canvas of nodes, lay it out for an 800 x
 * 600 screen and compare rectangles, hit tests, recorded events and draw quads with values worked
 * out by hand. Pointer input is fed in as one held-button state per frame, from which the event
 * system derives clicks and drags, so the sequence of frames is what matters. Scroll views, text
 * fields, fades, the font and UTF-8 decoding are tested through their own calls.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/Canvas.h"
#include "engine/ui/Font.h"
#include "engine/ui/UiDrawList.h"
#include "engine/ui/UiEventSystem.h"
#include "engine/ui/UiNode.h"
#include "engine/ui/UiScrollView.h"
#include "engine/ui/UiTextField.h"
#include "engine/ui/UiTransition.h"

namespace {

using Engine::Canvas;
using Engine::PointerState;
using Engine::UiLayoutGroup;
using Engine::UiLayoutKind;
using Engine::UiNode;
using Engine::UiRect;

// Its centre is (400, 300) and y grows upwards, so a box at (-200, 0) under the root is centred on
// (200, 300).
constexpr glm::vec2 ToolkitScreen{800.0f, 600.0f};

// A node of that size pinned to the middle of its parent.
UiNode& Box(UiNode& parent, std::string name, glm::vec2 position, glm::vec2 size) {
    UiNode& node = parent.AddChild(std::move(name));
    node.rect.anchoredPosition = position;
    node.rect.sizeDelta = size;
    node.image = Engine::UiImage{};
    return node;
}

TEST(UiToolkitTest, LayoutsPlaceChildrenWithTheirMinimumSizes) {
    struct Case {
        const char* name;
        UiLayoutKind kind;
        // Zero lets the grid work out the number itself: 100 + 5 + 100 = 205 fits in 280, while a
        // third cell would need 310.
        int columns;
        bool fit;
        // The vertical case goes down from 400 - 10 = 390: A takes 20 to 370, B starts 5 lower and
        // takes its minimum of 30 to 335, and C takes 50 from 330 to 280. Across, the children are
        // stretched to the padded width, 260 to 540.
        std::vector<UiRect> expected;  // of three children
        // Read only when fit is set; the other cases leave it at 0.
        float fittedHeight;
    };
    // A 300 x 200 group at the screen's centre: its top left is (250, 400).
    // Children ask for 40 x 20, 60 x 10 (minimum 30 high) and 50 x 50;
    // padding 10 on every side, 5 between.
    const Case cases[] = {
        {"vertical",
         UiLayoutKind::Vertical,
         0,
         false,
         {UiRect{{260, 370}, {540, 390}}, UiRect{{260, 335}, {540, 365}},
          UiRect{{260, 280}, {540, 330}}},
         0.0f},
        {"horizontal",
         UiLayoutKind::Horizontal,
         0,
         false,
         {UiRect{{260, 210}, {300, 390}}, UiRect{{305, 210}, {365, 390}},
          UiRect{{370, 210}, {420, 390}}},
         0.0f},
        // Cells of 100 x 40: two fit in a row of 280.
        {"grid",
         UiLayoutKind::Grid,
         0,
         false,
         {UiRect{{260, 350}, {360, 390}}, UiRect{{365, 350}, {465, 390}},
          UiRect{{260, 305}, {360, 345}}},
         0.0f},
        // The list grows to what its children need, its top staying put.
        {"fitted vertical",
         UiLayoutKind::Vertical,
         0,
         true,
         {UiRect{{260, 370}, {540, 390}}, UiRect{{260, 335}, {540, 365}},
          UiRect{{260, 280}, {540, 330}}},
         10 + 20 + 5 + 30 + 5 + 50 + 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Canvas canvas;
        UiNode& group = canvas.Root().AddChild("Group");
        // The pivot sits on the top edge, at y = 300 + 100 = 400, so a fitted group changes height
        // by moving its bottom edge.
        group.rect.pivot = glm::vec2(0.5f, 1.0f);
        group.rect.anchoredPosition = glm::vec2(0.0f, 100.0f);
        group.rect.sizeDelta = glm::vec2(300.0f, 200.0f);
        UiLayoutGroup layout;
        layout.kind = c.kind;
        layout.spacing = 5.0f;
        layout.padding = glm::vec4(10.0f);
        layout.cellSize = glm::vec2(100.0f, 40.0f);
        layout.columns = c.columns;
        layout.fitContent = c.fit;
        group.layout = layout;
        group.AddChild("A").rect.sizeDelta = {40, 20};
        UiNode& b = group.AddChild("B");
        b.rect.sizeDelta = {60, 10};
        b.layoutElement.minSize = {0, 30};
        group.AddChild("C").rect.sizeDelta = {50, 50};
        // Neither this child nor the hidden one may take up room. A further slot would add at
        // least its spacing to the fitted height of 130.
        UiNode& ignored = group.AddChild("Ignored");
        ignored.layoutElement.ignoreLayout = true;
        group.AddChild("Hidden").SetActive(false);
        canvas.Layout(ToolkitScreen);
        // Covers only the three children that are laid out; the ignored one is checked separately.
        for (size_t i = 0; i < c.expected.size(); i++) {
            EXPECT_EQ(group.Child(i).WorldRect(), c.expected[i]) << group.Child(i).Name();
        }
        EXPECT_EQ(ignored.WorldRect().Center(), group.WorldRect().Center()) << "left where it is";
        if (c.fit) {
            EXPECT_FLOAT_EQ(group.WorldRect().Height(), c.fittedHeight);
            EXPECT_FLOAT_EQ(group.WorldRect().max.y, 400.0f);
        }
    }
}

// Clicks, drags with either button, drops, hovering, and a tree rebuilt by
// the very handler that runs.
class UiEventsTest : public ::testing::Test {
protected:
    UiEventsTest() {
        button = &Box(canvas.Root(), "Button", {-200, 0}, {100, 50});
        source = &Box(canvas.Root(), "Source", {0, 0}, {50, 50});
        target = &Box(canvas.Root(), "Target", {200, 0}, {50, 50});
        // The loop copies the node pointer into each handler, so the recorded name belongs to the
        // node that was entered or left.
        for (UiNode* node : {button, source, target}) {
            node->events.enter = [this, node](const auto&) { Record("enter " + node->Name()); };
            node->events.exit = [this, node](const auto&) { Record("exit " + node->Name()); };
        }
        button->events.click = [this](const Engine::UiPointerEvent& e) {
            Record(e.button == Engine::PointerButton::Left ? "click" : "right click");
        };
        source->events.beginDrag = [this](const auto&) { Record("begin drag"); };
        // Counted rather than recorded, so the expected lists do not depend on how many steps a
        // drag takes.
        source->events.drag = [this](const auto&) { drags++; };
        source->events.endDrag = [this](const Engine::UiPointerEvent& e) {
            Record(std::string("end drag on ") +
                   (e.dropTarget != nullptr ? e.dropTarget->Name() : "nothing"));
        };
        target->events.drop = [this](const Engine::UiPointerEvent& e) {
            Record("drop " + e.dragged->Name() +
                   (e.button == Engine::PointerButton::Right ? " right" : ""));
        };
    }

    void Record(std::string what) { events.push_back(std::move(what)); }
    // Feeds one frame. Only the buttons held now are given, so a press or release exists only as a
    // difference from the frame before.
    void Frame(glm::vec2 position, bool left, bool right = false) {
        PointerState pointer;
        pointer.position = position;
        pointer.held = {left, right, false};
        std::vector<Canvas*> canvases{&canvas};
        system.Process(canvases, ToolkitScreen, pointer);
    }
    // Presses at the start, moves in four even steps with the button held, then releases at the
    // end point. From x = 400 to 600 the steps are 450, 500, 550 and 600: the first is already off
    // the source (375 to 425) and only the last is on the target (575 to 625).
    void DragFrom(glm::vec2 from, glm::vec2 to, bool right) {
        Frame(from, !right, right);
        for (int step = 1; step <= 4; step++) {
            Frame(from + (to - from) * (static_cast<float>(step) / 4.0f), !right, right);
        }
        Frame(to, false, false);
    }

    Canvas canvas;
    // Carries hover, press and drag state from one call of Frame to the next.
    Engine::UiEventSystem system;
    // These point at nodes that belong to the canvas, so they dangle once a node is destroyed.
    UiNode* button = nullptr;
    UiNode* source = nullptr;
    UiNode* target = nullptr;
    std::vector<std::string> events;
    int drags = 0;
};

TEST_F(UiEventsTest, AClickIsDownAndUpOverTheSameNode) {
    const glm::vec2 onButton{200, 300};
    Frame(onButton, true);
    Frame(onButton, false);
    // The same press and release with the right button. The pointer has not moved, so no second
    // enter is expected.
    Frame(onButton, false, true);
    Frame(onButton, false, false);
    // Pressed on the button, released beside it: no click.
    Frame(onButton, true);
    Frame({10, 10}, false);
    EXPECT_EQ(events,
              (std::vector<std::string>{"enter Button", "click", "right click", "exit Button"}));
}

TEST_F(UiEventsTest, ADragDropsOnTheNodeUnderThePointerWithEitherButton) {
    for (const bool right : {false, true}) {
        SCOPED_TRACE(right ? "right button" : "left button");
        events.clear();
        drags = 0;
        DragFrom({400, 300}, {600, 300}, right);
        // The drop comes before the end of the drag, and the end still names the node that took
        // it.
        EXPECT_EQ(events, (std::vector<std::string>{
                              "enter Source", "exit Source", "begin drag", "enter Target",
                              right ? "drop Source right" : "drop Source", "end drag on Target"}));
        EXPECT_GT(drags, 0);
        // Takes the pointer off the target, so that its exit is cleared with the old events and
        // the next round begins with a fresh enter.
        Frame({10, 10}, false);
    }
    // Onto nothing: the drag ends without a drop.
    events.clear();
    DragFrom({400, 300}, {400, 100}, false);
    EXPECT_EQ(events.back(), "end drag on nothing");
}

TEST_F(UiEventsTest, AHandlerMayDestroyTheNodeItRunsOn) {
    // Replaces the recording handler with one that destroys its own node, and with it the stored
    // handler that is still running.
    button->events.click = [this](const auto&) { canvas.Root().DestroyChild(*button); };
    Frame({200, 300}, true);
    Frame({200, 300}, false);
    // A second click on the same spot checks that the event system has let go of the destroyed
    // node.
    Frame({200, 300}, true);
    Frame({200, 300}, false);
    EXPECT_EQ(canvas.Root().FindChild("Button"), nullptr);
    EXPECT_EQ(system.Hovered(), nullptr);
}

TEST(UiToolkitTest, HitTestsFollowSiblingOrderMasksAndFades) {
    Canvas canvas;
    UiNode& mask = Box(canvas.Root(), "Mask", {0, 0}, {100, 100});
    mask.clipsChildren = true;
    // 400 wide, so it reaches from 200 to 600, while the mask shows only 350 to 450.
    UiNode& inside = Box(mask, "Wide", {0, 0}, {400, 50});
    UiNode& over = Box(canvas.Root(), "Over", {20, 0}, {40, 40});
    canvas.Layout(ToolkitScreen);
    EXPECT_EQ(canvas.HitTest({420, 300}), &over) << "the later sibling is on top";
    // Left of Over, which spans 400 to 440, and inside the mask.
    EXPECT_EQ(canvas.HitTest({370, 300}), &inside);
    EXPECT_EQ(canvas.HitTest({530, 300}), nullptr) << "cut off by the mask";
    // Now the mask and its child come later than Over and win at the point Over held before.
    over.SetAsFirstSibling();
    EXPECT_EQ(canvas.HitTest({420, 300}), &inside);

    // A fading screen lets the pointer through from the start of its hide.
    Engine::UiTransition fade(&mask, 0.2f);
    fade.ShowAtOnce();
    fade.Hide();
    EXPECT_EQ(canvas.HitTest({370, 300}), nullptr);
    // Half of the 0.2 s fade gives an alpha of 0.5. The node stays active until the second half
    // has passed.
    fade.Tick(0.1f);
    EXPECT_NEAR(mask.alpha, 0.5f, 1e-5f);
    EXPECT_TRUE(mask.ActiveSelf());
    fade.Tick(0.1f);
    EXPECT_FALSE(mask.ActiveSelf());
    // No Tick follows: a node being shown takes the pointer from the start.
    fade.Show();
    EXPECT_EQ(canvas.HitTest({370, 300}), &inside);
}

TEST(UiToolkitTest, AScrollViewStaysWithinItsContent) {
    Canvas canvas;
    UiNode& frame = Box(canvas.Root(), "Frame", {0, 0}, {200, 100});
    Engine::UiScrollView view(frame, "List");
    for (int i = 0; i < 5; i++) {
        Box(view.Content(), "Row" + std::to_string(i), {0, 0}, {0, 50});
    }
    canvas.Layout(ToolkitScreen);
    // Five rows of 50 make 250, of which the frame shows 100, leaving 150 to scroll.
    EXPECT_FLOAT_EQ(view.Range(), 150.0f);
    view.ScrollBy(400.0f);
    EXPECT_FLOAT_EQ(view.Offset(), 150.0f);
    // The rows' rectangles reflect the new offset only after another layout. At the far end the
    // last row's bottom edge meets the frame's.
    canvas.Layout(ToolkitScreen);
    EXPECT_FLOAT_EQ(view.Content().Child(4).WorldRect().min.y, frame.WorldRect().min.y);
    view.ScrollBy(-1000.0f);
    EXPECT_FLOAT_EQ(view.Offset(), 0.0f);
}

TEST(UiToolkitTest, ATextFieldTakesTypingBackspacesAndReturn) {
    Canvas canvas;
    Engine::UiTextField field(canvas.Root(), "Name", {300, 40});
    std::string finished;
    field.onFinishedEditing = [&finished](const std::string& text) { finished = text; };
    field.maxCharacters = 8;
    field.SetText("Old");
    field.Feed("ignored");
    EXPECT_EQ(field.Text(), "Old") << "no focus, no typing";

    // The steps build on one another: text is what the field holds after this input and the ones
    // before it.
    struct Step {
        const char* typed;
        const char* text;
    };
    const Step steps[] = {
        {"K", "K"},  // the text a field had on focus is replaced
        {"\xc3\xa9p", "K\xc3\xa9p"},
        {"\b\b", "K"},  // a two-byte character goes whole
        {"astle world", "Kastle w"},
    };
    field.Focus();
    EXPECT_TRUE(field.CaretShown());
    // Taken while the field still shows "Old", to compare with the caret after the longer "Kastle
    // w".
    const float caretBefore = field.Node().FindChild("Caret")->rect.anchoredPosition.x;
    for (const Step& step : steps) {
        field.Feed(step.typed);
        EXPECT_EQ(field.Text(), step.text) << step.typed;
    }
    // Eight characters at most: the rest did not fit.
    EXPECT_GT(field.Node().FindChild("Caret")->rect.anchoredPosition.x, caretBefore);
    // One blink period is enough to turn the caret from shown to hidden.
    field.Tick(Engine::UiTextField::CaretBlinkSeconds);
    EXPECT_FALSE(field.CaretShown()) << "the caret blinks";
    // Return ends the editing: it drops the focus and hands the final text to the callback.
    field.Feed("\r");
    EXPECT_FALSE(field.IsFocused());
    EXPECT_EQ(finished, "Kastle w");
}

TEST(UiToolkitTest, TheFontLaysOutGlyphsFromItsAtlas) {
    std::string error;
    const std::shared_ptr<Engine::Font> font =
        Engine::Font::Load(Engine::Font::DefaultFontPath, error);
    ASSERT_TRUE(font) << error << " (the Debian package fonts-dejavu-core holds it)";
    const float line = 24.0f;
    EXPECT_GT(font->Measure("W", line).x, font->Measure("i", line).x);
    // Height is counted in lines, so one line break gives 2 * 24 = 48.
    EXPECT_FLOAT_EQ(font->Measure("ab\ncd", line).y, 2 * line);
    std::vector<Engine::GlyphQuad> glyphs;
    const glm::vec2 size = font->LayOut("Hi there", line, glyphs);
    EXPECT_EQ(glyphs.size(), 7u) << "the space draws nothing";
    EXPECT_FLOAT_EQ(size.x, font->Measure("Hi there", line).x);
    for (const Engine::GlyphQuad& glyph : glyphs) {
        // Glyph positions are measured down from the top of the line, and no glyph may stick out
        // of its 24 units.
        EXPECT_GE(glyph.topLeft.y, 0.0f);
        EXPECT_LE(glyph.bottomRight.y, line);
        EXPECT_LT(glyph.uvMin.x, glyph.uvMax.x);
    }
    // Index 1 is the place after the first character, hence the width of "H" alone.
    EXPECT_FLOAT_EQ(font->CaretX("Hi", 1, line), font->Measure("H", line).x);
    // Characters beyond the atlas draw as "?".
    EXPECT_FLOAT_EQ(font->Measure("\xe2\x82\xac", line).x, font->Measure("?", line).x);

    // Failure comes back as a null pointer, with the path named in the message.
    EXPECT_FALSE(Engine::Font::Load("/nonexistent/font.ttf", error));
    EXPECT_NE(error.find("/nonexistent/font.ttf"), std::string::npos);

    // A text node draws its glyphs as quads of the atlas, in the text's colour.
    Engine::Font::SetDefault(font);
    Canvas canvas;
    UiNode& label = Box(canvas.Root(), "Label", {0, 0}, {300, 40});
    // Box gives its nodes an image; without it the quads counted below are the five letters alone.
    label.image.reset();
    label.text = Engine::UiText{"Delve", Engine::Color(1, 0, 0, 1), 2.0f, glm::vec2(0.5f)};
    canvas.Layout(ToolkitScreen);
    std::vector<Engine::UiQuad> quads;
    canvas.AppendDrawList(quads);
    // The default font is shared, so it is reset for later tests, and before the ASSERT, which
    // would leave the test early if it failed.
    Engine::Font::SetDefault(nullptr);
    ASSERT_EQ(quads.size(), 5u);
    for (const Engine::UiQuad& quad : quads) {
        EXPECT_EQ(quad.sprite, font->AtlasSprite().get());
        EXPECT_EQ(quad.color, Engine::Color(1, 0, 0, 1));
    }
}

TEST(UiToolkitTest, Utf8DecodingReplacesBrokenSequences) {
    // The two bytes carry the bits 3 and 0x29: 3 * 64 + 41 = 233, which is 0xE9.
    EXPECT_EQ(Engine::DecodeUtf8("a\xc3\xa9"), (std::vector<uint32_t>{'a', 0xE9}));
    // A lead byte with nothing after it becomes one replacement character.
    EXPECT_EQ(Engine::DecodeUtf8("\xc3"), (std::vector<uint32_t>{0xFFFD}));
    // A continuation byte without a lead is replaced on its own, and decoding goes on with the
    // next byte.
    EXPECT_EQ(Engine::DecodeUtf8("\x80z"), (std::vector<uint32_t>{0xFFFD, 'z'}));
}

}  // namespace
