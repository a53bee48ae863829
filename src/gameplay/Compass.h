#pragma once

#include <glm/gtc/quaternion.hpp>

#include "engine/SingletonComponent.h"

namespace Engine {
class Transform;
}

namespace Delvemark {

// Turns the HUD's compass needle with the player's heading: every frame the
// needle's rotation is a turn about the screen axis by the player's yaw.
class Compass : public Engine::SingletonComponent<Compass> {
public:
    // The needle on the HUD; none draws nothing, the rotation is kept all the same.
    Engine::Transform* needleImage = nullptr;
    // The player's body. Not owned.
    const Engine::Transform* player = nullptr;

    void Update() override;
    const glm::quat& NeedleRotation() const { return needleRotation; }

private:
    glm::quat needleRotation{1.0f, 0.0f, 0.0f, 0.0f};
};

}  // namespace Delvemark
