#pragma once

#include "engine/Image.h"

namespace Engine {

class Camera;

// Draws the active scene. The GL back end draws into the window; the headless
// one fills a pixel buffer, so screenshots work without a window too.
class Renderer {
public:
    virtual ~Renderer() = default;
    // One frame as seen by `camera`; without a camera the frame is black.
    virtual void RenderFrame(const Camera* camera, int width, int height) = 0;
    // The frame just rendered, top row first, RGBA 8 bits per channel.
    virtual Image ReadPixels() = 0;
    // The frame size when there is no window to give one.
    virtual int width() const { return 1280; }
    virtual int height() const { return 720; }
};

}  // namespace Engine
