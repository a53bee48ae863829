/*
 * Drives the engine frame by frame with a clock the test controls, and checks time keeping, camera
 * choice, capture and camera matrices. A component counts its own callbacks, so the number of
 * fixed steps can be compared with the time that has passed. The drawing test builds a second loop
 * on the same clock with a headless renderer attached, then reads the picture back. Clock steps
 * and time scale have to be set before the frames they should affect.
 */
#include <gtest/gtest.h>

#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/headless/HeadlessRenderer.h"
#include "support/EngineFixture.h"

namespace {

// Counts both callbacks and notes the delta each one saw. Time::deltaTime() gives the fixed step
// inside FixedUpdate and the frame's own length inside Update, which is why there are two fields.
struct StepCounter : Engine::Component {
    void FixedUpdate() override {
        ++steps;
        fixedDelta = Engine::Time::deltaTime();
    }
    void Update() override {
        ++updates;
        frameDelta = Engine::Time::deltaTime();
    }
    int steps = 0;
    int updates = 0;
    float fixedDelta = 0.0f;
    float frameDelta = 0.0f;
};

class FrameLoopTest : public TestSupport::EngineFixture {};

TEST_F(FrameLoopTest, FixedStepsFollowTheAccumulatedTime) {
    clock.SetStep(1.0 / 60.0);
    StepCounter& counter = Engine::GameObject::Create().AddComponent<StepCounter>();
    // The first frame adds no time, so 61 frames make 60 * 1/60 = 1 s, and 1 s / 0.02 s gives 50
    // fixed steps.
    RunFrames(61);  // one second after the first frame
    EXPECT_EQ(counter.updates, 61);
    EXPECT_EQ(counter.steps, 50);
    EXPECT_FLOAT_EQ(counter.fixedDelta, 0.02f);
    EXPECT_FLOAT_EQ(counter.frameDelta, 1.0f / 60.0f);
    EXPECT_NEAR(Engine::Time::time(), 1.0f, 1e-5f);
    EXPECT_EQ(Engine::Time::frameCount(), 61);
}

TEST_F(FrameLoopTest, ALongFrameIsCappedAndTheTimeScaleStopsScaledTime) {
    StepCounter& counter = Engine::GameObject::Create().AddComponent<StepCounter>();
    // The first frame has no earlier one to measure from; running it here lets the next one show
    // the stall in full.
    RunFrames(1);
    clock.SetStep(5.0);  // a stall
    RunFrames(1);
    // The five seconds are cut to a third of a second, which bounds how many fixed steps one slow
    // frame can cause.
    EXPECT_FLOAT_EQ(Engine::Time::deltaTime(), 1.0f / 3.0f);
    // 0.3333 / 0.02 is 16.67, and only whole steps run.
    EXPECT_EQ(counter.steps, 16);  // 0.333 s of 0.02 s steps

    Engine::Time::SetTimeScale(0.0f);
    clock.SetStep(0.1);
    const float before = Engine::Time::time();
    RunFrames(3);
    EXPECT_EQ(Engine::Time::time(), before);
    EXPECT_EQ(counter.steps, 16);
    // Unscaled time goes on at scale 0: the capped frame gave 1/3 s and the three frames after it
    // 0.1 s each. The cap therefore holds for unscaled time too.
    EXPECT_NEAR(Engine::Time::unscaledTime(), 1.0f / 3.0f + 0.3f, 1e-5f);

    Engine::LogCapture log;
    // A negative scale is refused with a warning, and the earlier value of 0 stays.
    Engine::Time::SetTimeScale(-1.0f);
    EXPECT_EQ(Engine::Time::timeScale(), 0.0f);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Warning, "Ignored time scale"));
}

TEST_F(FrameLoopTest, TheRendererDrawsTheMainCameraAndCanBeReadBack) {
    Engine::HeadlessRenderer renderer(8, 4);
    Engine::FrameLoop drawing(clock, nullptr, &renderer);
    Engine::GameObject& back = Engine::GameObject::Create("Back Camera");
    back.AddComponent<Engine::Camera>().backgroundColor = {1.0f, 0.0f, 0.0f, 1.0f};
    Engine::Camera& front =
        Engine::GameObject::Create("Front Camera").AddComponent<Engine::Camera>();
    front.backgroundColor = {0.0f, 0.5f, 1.0f, 1.0f};
    front.depth = 1.0f;
    // Of two enabled cameras, the one with the greater depth is the main one.
    EXPECT_EQ(Engine::Camera::Main(), &front);

    // The request comes before the frame whose picture is wanted; TakeCapture then hands over the
    // result.
    drawing.RequestCapture();
    drawing.RunFrame();
    std::optional<Engine::Image> frame = drawing.TakeCapture();
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->width, 8);
    EXPECT_EQ(frame->height, 4);
    // The last pixel of the 8 by 4 picture, so a clear that missed part of the frame would show.
    const uint8_t* pixel = frame->Pixel(7, 3);
    EXPECT_EQ(pixel[0], 0);
    // 0.5 * 255 is 127.5, rounded up to 128.
    EXPECT_EQ(pixel[1], 128);
    EXPECT_EQ(pixel[2], 255);
    EXPECT_FALSE(drawing.TakeCapture());  // a capture is handed out once

    // Disabling the component is enough to drop it from the choice, though its object still
    // exists.
    front.SetEnabled(false);
    EXPECT_EQ(Engine::Camera::Main(), back.GetComponent<Engine::Camera>());
}

TEST_F(FrameLoopTest, CameraMatricesLookAlongForward) {
    Engine::GameObject& object = Engine::GameObject::Create("Camera");
    Engine::Camera& camera = object.AddComponent<Engine::Camera>();
    object.transform().SetPosition({0.0f, 10.0f, 0.0f});
    const glm::mat4 viewProjection = camera.ProjectionMatrix(16.0f / 9.0f) * camera.ViewMatrix();
    auto project = [&](const glm::vec3& point) {
        const glm::vec4 clip = viewProjection * glm::vec4(point, 1.0f);
        // Dividing by w turns clip coordinates into normalized ones, where visible points lie
        // between -1 and 1 on each axis.
        return glm::vec3(clip) / clip.w;
    };
    // Five units along +z from a camera that has not been turned, so it must land in the middle of
    // the picture.
    const glm::vec3 ahead = project({0.0f, 10.0f, 5.0f});
    EXPECT_NEAR(ahead.x, 0.0f, 1e-5f);
    EXPECT_NEAR(ahead.y, 0.0f, 1e-5f);
    EXPECT_GT(ahead.z, -1.0f);
    EXPECT_LT(ahead.z, 1.0f);
    EXPECT_GT(project({1.0f, 10.0f, 5.0f}).x, 0.0f);  // +x is to the right
    EXPECT_GT(project({0.0f, 11.0f, 5.0f}).y, 0.0f);  // +y is up
}

}  // namespace
