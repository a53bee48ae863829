#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/Clock.h"
#include "engine/Component.h"
#include "engine/FrameLoop.h"
#include "engine/Runtime.h"
#include "engine/headless/ScriptedWindow.h"

namespace TestSupport {

// A fresh engine runtime with a fixed 1/50 s frame (one physics step per
// frame after the first) and a scripted window.
class EngineFixture : public ::testing::Test {
protected:
    void RunFrames(int count) {
        for (int i = 0; i < count; ++i) {
            loop.RunFrame();
        }
    }

    // Before the runtime: components still write here while it tears down.
    std::vector<std::string> calls;
    Engine::Runtime runtime;
    Engine::FixedClock clock{0.02};
    Engine::ScriptedWindow window;
    Engine::FrameLoop loop{clock, &window};
};

// Writes "<tag>.<Call>" for every engine call into a shared list.
class Recorder : public Engine::CloneableComponent<Recorder> {
public:
    Recorder(std::vector<std::string>& calls, std::string tag)
        : calls(&calls), tag(std::move(tag)) {}

    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void FixedUpdate() override { Note("FixedUpdate"); }
    void Update() override { Note("Update"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnApplicationPause(bool paused) override { Note(paused ? "Pause" : "Resume"); }
    void OnApplicationFocus(bool focused) override { Note(focused ? "Focus" : "Blur"); }
    void OnApplicationQuit() override { Note("Quit"); }
    void OnDestroy() override { Note("OnDestroy"); }

    void Note(const std::string& call) { calls->push_back(tag + "." + call); }

    std::vector<std::string>* calls;
    std::string tag;
    int value = 0;
};

}  // namespace TestSupport
