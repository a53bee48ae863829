#pragma once

#include <glm/mat4x4.hpp>

namespace Engine {

class Camera;

// What a pass needs to draw one frame.
struct FrameContext {
    const Camera* camera = nullptr;
    int width = 0;
    int height = 0;
    glm::mat4 view{1.0f};
    glm::mat4 projection{1.0f};
};

// One step of drawing a frame (opaque chunk meshes, water, the HUD...). The
// GL renderer clears the frame, then runs its passes in the order added.
// Passes run on the main thread with the window's GL context current.
class RenderPass {
public:
    virtual ~RenderPass() = default;
    virtual void Render(const FrameContext& frame) = 0;
};

}  // namespace Engine
