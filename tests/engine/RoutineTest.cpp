/*
 * Tests coroutines that are driven by the engine's frame loop. A routine runs up to its first wait
 * as soon as it is started, and RunFrames then advances a stepped clock and resumes whatever has
 * fallen due. The bodies append to the fixture's calls, so the expected lists check both that a
 * step ran and when. Cancelling, the destruction of an owner and exceptions are covered as ways
 * for a routine to end early.
 */
#include <memory>
#include <stdexcept>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Routine.h"
#include "engine/RoutineScheduler.h"
#include "engine/Time.h"
#include "support/EngineFixture.h"

namespace {

using ::testing::ElementsAre;

class RoutineTest : public TestSupport::EngineFixture {
};

// Notes the frame each step happens in.
Engine::Routine Steps(std::vector<std::string>& calls) {
    calls.push_back("begin@" + std::to_string(Engine::Time::frameCount()));
    co_await Engine::NextFrame();
    calls.push_back("next@" + std::to_string(Engine::Time::frameCount()));
    co_await Engine::WaitForSeconds(0.05f);
    calls.push_back("waited@" + std::to_string(Engine::Time::frameCount()));
}

// The name is taken by value so that the suspended routine owns a copy; calls is only a reference
// and must outlive the routine.
Engine::Routine After(std::vector<std::string>& calls, float seconds, std::string name) {
    co_await Engine::WaitForSeconds(seconds);
    calls.push_back(name);
}

TEST_F(RoutineTest, RunsAtOnceThenResumesOnLaterFrames) {
    RunFrames(1);  // frame 1, time 0
    Engine::Routines::Start(Steps(calls));
    EXPECT_THAT(calls, ElementsAre("begin@1"));
    RunFrames(5);  // frames 2..6: time 0.02 .. 0.10
    // The wait began in frame 2 at 0.02 s and is due at 0.07 s: frame 5 is
    // at 0.08 s.
    EXPECT_THAT(calls, ElementsAre("begin@1", "next@2", "waited@5"));
}

TEST_F(RoutineTest, ResumesInTheOrderTheWaitsFallDue) {
    RunFrames(1);
    // Started out of order on purpose. The result must follow the due times 0.01, 0.02, 0.02 and
    // 0.03, with the tie settled by which was started first.
    Engine::Routines::Start(After(calls, 0.03f, "third"));
    Engine::Routines::Start(After(calls, 0.01f, "first"));
    Engine::Routines::Start(After(calls, 0.02f, "second"));
    Engine::Routines::Start(After(calls, 0.02f, "second, started later"));
    clock.SetStep(0.04);
    RunFrames(1);  // one 0.04 s frame: all four fall due in it
    EXPECT_THAT(calls, ElementsAre("first", "second", "second, started later", "third"));
}

TEST_F(RoutineTest, ResumeAfterUpdate) {
    struct Updater : Engine::Component {
        explicit Updater(std::vector<std::string>& calls) : calls(calls) {}
        void Update() override { calls.push_back("Update"); }
        void LateUpdate() override { calls.push_back("LateUpdate"); }
        std::vector<std::string>& calls;
    };
    Engine::GameObject::Create().AddComponent<Updater>(calls);
    RunFrames(1);
    // Drops what the first frame recorded, leaving one frame's order to compare.
    calls.clear();
    // Even a delay of zero does not run the callback on the spot: it waits for the next frame,
    // between Update and LateUpdate.
    Engine::Routines::Invoke([this] { calls.push_back("invoked"); }, 0.0f);
    RunFrames(1);
    EXPECT_THAT(calls, ElementsAre("Update", "invoked", "LateUpdate"));
}

TEST_F(RoutineTest, ScaledWaitsFollowTheTimeScaleAndRealtimeWaitsDoNot) {
    RunFrames(1);
    Engine::Time::SetTimeScale(0.0f);
    Engine::Routines::Start(After(calls, 0.01f, "scaled"));
    // The list comes in as a parameter because a coroutine lambda's captures live in the lambda
    // object, not in the routine's own frame.
    auto realtime = [](std::vector<std::string>& calls) -> Engine::Routine {
        co_await Engine::WaitForSecondsRealtime(0.01f);
        calls.push_back("realtime");
    };
    Engine::Routines::Start(realtime(calls));
    // Scaled time stands still for these ten frames, so only the realtime wait can end. At scale 1
    // a single 0.02 s frame then covers the 0.01 s wait.
    RunFrames(10);
    EXPECT_THAT(calls, ElementsAre("realtime"));
    Engine::Time::SetTimeScale(1.0f);
    RunFrames(1);
    EXPECT_THAT(calls, ElementsAre("realtime", "scaled"));
}

TEST_F(RoutineTest, CancelledRoutinesNeverResume) {
    RunFrames(1);
    Engine::RoutineHandle handle = Engine::Routines::Start(After(calls, 0.01f, "cancelled"));
    Engine::Routines::Start(After(calls, 0.01f, "kept"));
    Engine::RoutineHandle invoke = Engine::Routines::Invoke([this] { calls.push_back("x"); }, 0);
    EXPECT_TRUE(handle.IsRunning());
    handle.Cancel();
    Engine::Routines::Cancel(invoke);
    // Cancelling shows on the handle at once, without a frame having to pass.
    EXPECT_FALSE(handle.IsRunning());
    RunFrames(3);
    EXPECT_THAT(calls, ElementsAre("kept"));
    handle.Cancel();  // cancelling an ended routine does nothing
}

TEST_F(RoutineTest, ARoutineCanCancelItself) {
    struct Holder {
        Engine::RoutineHandle handle;
    };
    auto routine = [](Holder& holder, std::vector<std::string>& calls) -> Engine::Routine {
        // Start runs the body up to here before it returns, so without this wait Cancel would be
        // called on a handle that has not been assigned yet.
        co_await Engine::NextFrame();
        holder.handle.Cancel();
        calls.push_back("after cancel");  // runs: a routine only stops at a wait
        co_await Engine::NextFrame();
        calls.push_back("never");
    };
    Holder holder;
    holder.handle = Engine::Routines::Start(routine(holder, calls));
    RunFrames(3);
    EXPECT_THAT(calls, ElementsAre("after cancel"));
}

TEST_F(RoutineTest, DestroyingTheOwnerStopsItsRoutinesAndFreesThem) {
    struct Grower : Engine::Component {
        // The unused token is copied into the coroutine's frame, so its use count tells whether
        // that frame still exists.
        Engine::Routine Grow(std::shared_ptr<int> /*token*/, std::vector<std::string>& calls) {
            co_await Engine::WaitForSeconds(1.0f);
            calls.push_back("grown");
        }
    };
    auto token = std::make_shared<int>(0);
    Engine::GameObject& plant = Engine::GameObject::Create("Plant");
    Grower& grower = plant.AddComponent<Grower>();
    grower.StartRoutine(grower.Grow(token, calls));
    grower.Invoke([this] { calls.push_back("invoked"); }, 0.5f);
    // One reference is the local variable, the other the suspended routine's copy.
    EXPECT_EQ(token.use_count(), 2);
    RunFrames(2);
    Engine::Destroy(plant);
    // Destroy is given a frame to take effect before the counts are checked.
    RunFrames(1);
    EXPECT_EQ(token.use_count(), 1);  // the routine's frame is gone
    EXPECT_EQ(runtime.routines.PendingCount(), 0u);
    // 60 frames of 0.02 s make 1.2 s, past both the 0.5 s and the 1 s wait.
    RunFrames(60);
    EXPECT_TRUE(calls.empty());
}

TEST_F(RoutineTest, WaitUntilResumesOnTheFirstFrameTheConditionHolds) {
    bool ready = false;
    auto routine = [](bool& ready, std::vector<std::string>& calls) -> Engine::Routine {
        co_await Engine::WaitUntil([&ready] { return ready; });
        calls.push_back("ready@" + std::to_string(Engine::Time::frameCount()));
    };
    Engine::Routines::Start(routine(ready, calls));
    // Frames 1 to 3 find the condition false; it is set before frame 4, which is the one that
    // resumes.
    RunFrames(3);
    ready = true;
    RunFrames(1);
    EXPECT_THAT(calls, ElementsAre("ready@4"));
}

TEST_F(RoutineTest, AFailingRoutineIsLoggedAndEnds) {
    auto routine = []() -> Engine::Routine {
        co_await Engine::NextFrame();
        throw std::runtime_error("no water");
    };
    Engine::LogCapture log;
    Engine::Routines::Start(routine());
    // The exception must not escape from here: the scheduler logs its message and drops the
    // routine, leaving nothing pending.
    RunFrames(2);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "A timed routine failed: no water"));
    EXPECT_EQ(runtime.routines.PendingCount(), 0u);
}

}  // namespace
