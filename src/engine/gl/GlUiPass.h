#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include <epoxy/gl.h>

#include "engine/gl/GlShaderSource.h"
#include "engine/gl/GlTextures.h"
#include "engine/gl/RenderPass.h"
#include "engine/ui/UiDrawList.h"

namespace Engine {
class Canvas;
}

namespace Engine::Gl {

struct UiPassStats {
    size_t canvases = 0;
    size_t quads = 0;
    size_t drawCalls = 0;
};

// Draws the UI over the finished frame: every enabled canvas, lowest sort
// order first, laid out for the frame's size. All quads of a frame go into
// one vertex buffer; a draw call covers each run of quads that shares a
// texture, so a UI made from one atlas is one call. Needs a current GL 3.3
// core (or GLES 3) context; GL objects are made on the first frame that has
// something to draw.
class GlUiPass final : public RenderPass {
public:
    explicit GlUiPass(GlslDialect dialect = GlslDialect::Desktop330);
    ~GlUiPass() override;
    GlUiPass(const GlUiPass&) = delete;
    GlUiPass& operator=(const GlUiPass&) = delete;

    void Render(const FrameContext& frame) override;
    // Lays out and draws these canvases, in this order, over the frame.
    void Draw(std::span<Canvas* const> canvases, int width, int height);

    const UiPassStats& LastStats() const { return stats; }

private:
    bool Prepare();
    void FillVertices();
    void DrawRuns(int width, int height);

    // Textures of dropped atlases are looked for every few seconds.
    static constexpr int FramesBetweenCollections = 300;

    GlslDialect dialect;
    GlTextures textures;
    GLuint program = 0;
    GLint projectionLocation = -1;
    GLint spritesLocation = -1;
    GLuint vertexArray = 0;
    GLuint vertexBuffer = 0;
    bool attempted = false;
    int framesSinceCollection = 0;
    std::vector<Canvas*> ordered;
    std::vector<UiQuad> quads;
    std::vector<float> vertices;
    UiPassStats stats;
};

}  // namespace Engine::Gl
