/*
 * Records the clear colour and size of each frame instead of painting it, then walks the enabled
 * mesh renderers; pixels are built from that record on request.
 */
#include "engine/headless/HeadlessRenderer.h"

#include "engine/Camera.h"
#include "engine/MeshRenderer.h"

namespace Engine {

void HeadlessRenderer::RenderFrame(const Camera* camera, int width, int height) {
    const Color clear = camera ? camera->backgroundColor : Color(0.0f, 0.0f, 0.0f, 1.0f);
    // Like a window's back buffer, the frame has no transparency.
    lastClear = Color(clear.r, clear.g, clear.b, 1.0f);
    lastWidth = width;
    lastHeight = height;
    ++framesRendered;
    TakeMeshes();
}

Image HeadlessRenderer::ReadPixels() {
    // Before the first frame there is no recorded size, so the result is a default image.
    if (framesRendered == 0) {
        return Image{};
    }
    return Image::Filled(lastWidth, lastHeight, lastClear);
}

void HeadlessRenderer::TakeMeshes() {
    // Starts over each frame, so the count never adds up across frames.
    renderersDrawn = 0;
    for (const MeshRenderer* renderer : MeshRenderer::Enabled()) {
        Mesh* mesh = renderer->mesh.get();
        if (mesh != nullptr && !mesh->NothingToDraw()) {
            mesh->TakenByBackEnd();
            renderersDrawn += 1;
        }
    }
}

}  // namespace Engine
