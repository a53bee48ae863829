/*
 * Scripts window events by frame number, runs the loop and checks what Input reports for keys,
 * axes, mouse buttons, focus and the cursor. Events are queued on the fixture's window before the
 * frames run, and each takes effect in the frame it names. Input holds its answers for the current
 * frame, so every check belongs to the frame that was run last.
 */
#include <gtest/gtest.h>

#include "engine/Input.h"
#include "engine/Log.h"
#include "support/EngineFixture.h"

namespace {

using Engine::Input;
using Engine::KeyCode;

class InputTest : public TestSupport::EngineFixture {};

TEST_F(InputTest, KeysAreDownForOneFrameHeldUntilReleasedAndUpForOneFrame) {
    window.PressKey(2, KeyCode::W);
    window.ReleaseKey(4, KeyCode::W);
    struct Frame {
        bool down;
        bool held;
        bool up;
    };
    // Row n is frame n, counted from 1. The press in frame 2 gives down and held together; the
    // release in frame 4 gives up while held is already false.
    const Frame expected[] = {{false, false, false},
                              {true, true, false},
                              {false, true, false},
                              {false, false, true},
                              {false, false, false}};
    for (const Frame& frame : expected) {
        RunFrames(1);
        SCOPED_TRACE(Engine::Time::frameCount());
        EXPECT_EQ(Input::GetKeyDown(KeyCode::W), frame.down);
        EXPECT_EQ(Input::GetKey(KeyCode::W), frame.held);
        EXPECT_EQ(Input::GetKeyUp(KeyCode::W), frame.up);
    }
}

TEST_F(InputTest, AxesFollowTheKeysAndTheMouse) {
    window.PressKey(2, KeyCode::D);
    window.PressKey(2, KeyCode::S);
    // Raw axes are 1 or -1 at once. Mouse movement and scrolling are scaled by 0.1, so 20 becomes
    // 2 and one notch becomes 0.1.
    window.MoveMouse(2, {20.0f, -10.0f});
    window.Scroll(2, 1.0f);
    window.PressMouseButton(2, 0);
    RunFrames(2);
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 1.0f);
    EXPECT_EQ(Input::GetAxisRaw("Vertical"), -1.0f);
    // Smoothed axes reach full strength in a third of a second.
    EXPECT_NEAR(Input::GetAxis("Horizontal"), 0.06f, 1e-5f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 2.0f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse Y"), -1.0f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse ScrollWheel"), 0.1f);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    // At 0.06 a frame the axis would pass 1 well within these frames, so it must stop there. Mouse
    // axes hold only one frame's movement and fall back to 0, while the button stays held but is
    // no longer newly down.
    RunFrames(20);
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 1.0f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 0.0f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse ScrollWheel"), 0.0f);
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
}

TEST_F(InputTest, LosingFocusReleasesEverythingAndUnknownAxesAreReportedOnce) {
    window.PressKey(2, KeyCode::Space);
    // No release is queued: losing focus alone has to end the hold, and it still yields one frame
    // of key up.
    window.Focus(3, false);
    RunFrames(3);
    EXPECT_FALSE(Input::GetKey(KeyCode::Space));
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Space));

    Engine::LogCapture log;
    // An unknown axis reads as 0. It is asked for twice to show that only the first call logs.
    EXPECT_EQ(Input::GetAxis("Jump"), 0.0f);
    EXPECT_EQ(Input::GetAxis("Jump"), 0.0f);
    EXPECT_EQ(log.CountContaining("Input axis Jump is not set up"), 1u);

    Input::SetCursorLocked(true);
    // The lock is asked for through Input and checked on the window after a frame has run.
    RunFrames(1);
    EXPECT_TRUE(window.IsCursorLocked());
}

}  // namespace
