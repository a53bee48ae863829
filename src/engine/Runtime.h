#pragma once

#include "engine/Application.h"
#include "engine/Audio.h"
#include "engine/Camera.h"
#include "engine/Input.h"
#include "engine/RoutineScheduler.h"
#include "engine/SceneManager.h"
#include "engine/Time.h"

namespace Engine {

// All main-thread engine state of one running game: time, input, scenes,
// routines, cameras, the sound device. Creating one makes it current (the static facades Time,
// Input, SceneManager, Routines and Camera::Main read it); destroying it
// destroys its scene and makes the previous one current again. Tests create
// their own, so nothing leaks from one test to the next.
class Runtime {
public:
    Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;
    ~Runtime();

    // The current runtime; a process-wide default one when none was created.
    static Runtime& Current();
    // The current runtime, or none while there is none; never makes the
    // default one.
    static Runtime* CurrentIfCreated();

    TimeState time;
    InputState input;
    ApplicationState application;
    CameraRegistry cameras;
    RoutineScheduler routines;
    SceneState scenes;
    // The sound device (not owned); none plays silently.
    Audio* audio = nullptr;

private:
    Runtime* previous;
};

}  // namespace Engine
