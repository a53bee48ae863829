/*
 * Draws UI canvases over the current picture as a batch of coloured or textured quads. Render
 * sorts the enabled canvases and calls Draw, which collects their quads, has Prepare make the GL
 * objects, fills the vertices and issues the draw calls. Depth testing is off, so later quads
 * cover earlier ones, and the quad order must survive each step; only neighbouring quads are
 * merged. The lists are members so that their storage is reused from frame to frame.
 */
#include "engine/gl/GlUiPass.h"

#include <algorithm>

#include <glm/ext/matrix_clip_space.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/gl/GlShaders.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/SpriteAtlas.h"

namespace Engine::Gl {
namespace {

// Interleaved floats per vertex: position (2), uv (2), colour (4), and
// whether the texture is sampled (1). Six vertices per quad, no index buffer.
constexpr GLuint UiPositionAttribute = 0;
// These numbers repeat the layout locations in UiVertexBody and must change with them.
constexpr GLuint UiUvAttribute = 1;
constexpr GLuint UiColorAttribute = 2;
constexpr GLuint UiTexturedAttribute = 3;
// Nine floats give a stride of 36 bytes, and a quad takes 54 floats. The order in AppendVertex and
// the offsets in Prepare must agree with this.
constexpr size_t UiFloatsPerVertex = 9;
constexpr size_t UiVerticesPerQuad = 6;

void AppendVertex(std::vector<float>& out, glm::vec2 position, glm::vec2 uv, const Color& color,
                  float textured) {
    out.insert(out.end(),
               {position.x, position.y, uv.x, uv.y, color.r, color.g, color.b, color.a, textured});
}

}  // namespace

GlUiPass::GlUiPass(GlslDialect dialect) : dialect(dialect) {}

// The textures member is destroyed after this body and deletes its own GL names, so the context
// has to stay current until then.
GlUiPass::~GlUiPass() {
    if (vertexBuffer != 0) {
        glDeleteBuffers(1, &vertexBuffer);
    }
    if (vertexArray != 0) {
        glDeleteVertexArrays(1, &vertexArray);
    }
    if (program != 0) {
        glDeleteProgram(program);
    }
}

void GlUiPass::Render(const FrameContext& frame) {
    // Sorts a copy, so the order of the enabled list itself is left alone.
    ordered.assign(Canvas::Enabled().begin(), Canvas::Enabled().end());
    // Stable, so canvases of one sort order keep the order they came in.
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortOrder < b->sortOrder; });
    Draw(ordered, frame.width, frame.height);
    if (++framesSinceCollection >= FramesBetweenCollections) {
        framesSinceCollection = 0;
        textures.CollectUnused();
    }
}

void GlUiPass::Draw(std::span<Canvas* const> canvases, int width, int height) {
    stats = UiPassStats{};
    quads.clear();
    // A window shrunk to nothing counts as 1 by 1, so the layout gets no zero size. DrawRuns uses
    // the same limit, since its projection divides by both.
    const glm::vec2 screen(static_cast<float>(std::max(width, 1)),
                           static_cast<float>(std::max(height, 1)));
    for (Canvas* canvas : canvases) {
        canvas->Layout(screen);
        canvas->AppendDrawList(quads);
        stats.canvases++;
    }
    stats.quads = quads.size();
    // The empty test comes first, so a UI with no quads never triggers Prepare. After either
    // return the canvas and quad counts stand and the draw calls stay 0.
    if (quads.empty() || !Prepare()) {
        return;
    }
    FillVertices();
    DrawRuns(width, height);
}

bool GlUiPass::Prepare() {
    // A failed build is remembered too, so it is not tried and logged again each frame.
    if (attempted) {
        return program != 0;
    }
    attempted = true;
    program = BuildProgram(dialect, "UI", UiVertexBody(), UiFragmentBody());
    if (program == 0) {
        return false;
    }
    projectionLocation = glGetUniformLocation(program, "uProjection");
    spritesLocation = glGetUniformLocation(program, "uSprites");
    glGenVertexArrays(1, &vertexArray);
    glGenBuffers(1, &vertexBuffer);
    glBindVertexArray(vertexArray);
    // Must be bound before the attributes are set up, because each pointer call records the buffer
    // bound at that moment in the vertex array.
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    const GLsizei stride = static_cast<GLsizei>(UiFloatsPerVertex * sizeof(float));
    // Offsets are given in floats: the textured flag starts at float 8, so at byte 32.
    auto attribute = [stride](GLuint index, GLint size, size_t firstFloat) {
        glEnableVertexAttribArray(index);
        glVertexAttribPointer(index, size, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(firstFloat * sizeof(float)));
    };
    attribute(UiPositionAttribute, 2, 0);
    attribute(UiUvAttribute, 2, 2);
    attribute(UiColorAttribute, 4, 4);
    attribute(UiTexturedAttribute, 1, 8);
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    return true;
}

// Quad i fills vertices 6i to 6i + 5, which DrawRuns relies on to turn quad ranges into vertex
// ranges.
void GlUiPass::FillVertices() {
    vertices.clear();
    vertices.reserve(quads.size() * UiVerticesPerQuad * UiFloatsPerVertex);
    for (const UiQuad& quad : quads) {
        const float textured = quad.sprite != nullptr ? 1.0f : 0.0f;
        const glm::vec2 lowLeft = quad.rect.min;
        const glm::vec2 highRight = quad.rect.max;
        const glm::vec2 lowRight(highRight.x, lowLeft.y);
        const glm::vec2 highLeft(lowLeft.x, highRight.y);
        const glm::vec2 uvLowRight(quad.uvMax.x, quad.uvMin.y);
        const glm::vec2 uvHighLeft(quad.uvMin.x, quad.uvMax.y);
        // Two triangles share the diagonal from lower left to upper right, and four corners become
        // six vertices.
        AppendVertex(vertices, lowLeft, quad.uvMin, quad.color, textured);
        AppendVertex(vertices, lowRight, uvLowRight, quad.color, textured);
        AppendVertex(vertices, highRight, quad.uvMax, quad.color, textured);
        AppendVertex(vertices, lowLeft, quad.uvMin, quad.color, textured);
        AppendVertex(vertices, highRight, quad.uvMax, quad.color, textured);
        AppendVertex(vertices, highLeft, uvHighLeft, quad.color, textured);
    }
}

void GlUiPass::DrawRuns(int width, int height) {
    glViewport(0, 0, std::max(width, 1), std::max(height, 1));
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(program);
    // Canvas units are pixels from the lower left corner, as GL's window is.
    const glm::mat4 projection = glm::ortho(0.0f, static_cast<float>(std::max(width, 1)), 0.0f,
                                            static_cast<float>(std::max(height, 1)));
    glUniformMatrix4fv(projectionLocation, 1, GL_FALSE, glm::value_ptr(projection));
    // The sampler reads unit 0, so that unit must be active when drawRun binds a texture.
    glUniform1i(spritesLocation, 0);
    glActiveTexture(GL_TEXTURE0);

    glBindVertexArray(vertexArray);
    // The array buffer binding is not part of the vertex array, so glBufferData needs it made
    // separately.
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    // A fresh store each frame: the driver need not wait for last frame's draw.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)),
                 vertices.data(), GL_STREAM_DRAW);

    // A run ends where a quad needs a texture other than the run's; quads
    // without a texture join whatever run they are in.
    size_t runStart = 0;
    // Null until the open run meets a quad with a sprite, so plain quads at its start wait for the
    // first texture that turns up.
    const Sprite* runSprite = nullptr;
    // Draws the quads from runStart up to, but not including, end, and opens the next run there.
    // Bind may upload the texture at this point.
    auto drawRun = [&](size_t end) {
        if (runSprite != nullptr) {
            textures.Bind(runSprite->texture);
        } else {
            // Only a run of plain quads gets here; the shader still samples, but the flag of 0
            // discards the result.
            glBindTexture(GL_TEXTURE_2D, 0);
        }
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(runStart * UiVerticesPerQuad),
                     static_cast<GLsizei>((end - runStart) * UiVerticesPerQuad));
        stats.drawCalls++;
        runStart = end;
        runSprite = nullptr;
    };
    // For quads with textures A, none, A, B, the run closes at index 3: quads 0 to 2 are drawn
    // with A from vertex 0, 18 vertices in all, then quad 3 with B from vertex 18. That makes two
    // calls.
    for (size_t i = 0; i < quads.size(); i++) {
        const Sprite* sprite = quads[i].sprite;
        if (sprite == nullptr) {
            continue;
        }
        // Compares textures rather than sprites, so different sprites of one atlas stay in one
        // run.
        if (runSprite != nullptr && sprite->texture != runSprite->texture) {
            drawRun(i);
        }
        if (runSprite == nullptr) {
            runSprite = sprite;
        }
    }
    // The last run is still open after the loop. It holds at least one quad, as Draw returns early
    // on an empty list.
    drawRun(quads.size());

    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glUseProgram(0);
    // Leave the state the world pass expects.
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
}

}  // namespace Engine::Gl
