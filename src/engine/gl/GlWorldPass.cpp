#include "engine/gl/GlWorldPass.h"

#include <epoxy/gl.h>
#include <fmt/format.h>

#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Transform.h"

namespace Engine::Gl {

void GlWorldPass::Render(const FrameContext& frame) {
    if (!prepared) {
        // Compile every program up front, so the first chunks do not stall.
        renderer.Shaders().PrepareAll();
        prepared = true;
    }
    items.clear();
    overlays.clear();
    for (const MeshRenderer* meshRenderer : MeshRenderer::Enabled()) {
        if (meshRenderer->screenSpace) {
            overlays.push_back(meshRenderer);
        } else {
            items.push_back({meshRenderer, meshRenderer->transform().localToWorldMatrix()});
        }
    }
    RenderSettings settings = RenderSettings::Current();
    if (frame.camera != nullptr) {
        settings.skyColour = frame.camera->backgroundColor;
    }
    renderer.Draw(frame.view, frame.projection, settings, items);
    for (const MeshRenderer* overlay : overlays) {
        renderer.RenderScreenSpace(*overlay, frame.width, frame.height);
    }
    // A GL error is a fault of ours; one line is enough to find it, a line
    // every frame would drown the log.
    const GLenum error = glGetError();
    if (error != GL_NO_ERROR && !errorReported) {
        errorReported = true;
        Log::Error(fmt::format("Drawing the world raised GL error 0x{:04X}", error));
    }
    if (++framesSinceCollection >= FramesBetweenCollections) {
        framesSinceCollection = 0;
        renderer.CollectUnused();
    }
}

}  // namespace Engine::Gl
