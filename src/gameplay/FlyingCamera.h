#pragma once

#include "engine/Component.h"
#include "gameplay/FlyingCameraMotion.h"

namespace Delvemark {

// Flies the object it sits on (the main camera) until the player exists:
// mouse look while the cursor is locked, W A S D along the view, space up,
// shift down, control for speed. A click locks the cursor, Escape frees it.
// The world streams around the camera's position.
class FlyingCamera : public Engine::CloneableComponent<FlyingCamera> {
public:
    FlyingCameraMotion motion;

    void Start() override;
    void Update() override;

    // The input of this frame, as the engine's input gives it.
    static FlyingCameraInput ReadInput();
};

}  // namespace Delvemark
