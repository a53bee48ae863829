/*
 * Turns a list of mesh renderers into sorted OpenGL draw calls. Render sets the viewport, clears
 * and passes on to Draw, which can also be called alone; Draw gathers uniforms and lights, fetches
 * meshes from the cache, culls, and builds one call per drawable sub-mesh. The sorted calls are
 * issued between the materials' BeginFrame and EndFrame. They hold plain pointers to items,
 * materials and cached meshes, so they mean nothing after the Draw that built them.
 * RenderScreenSpace takes a single renderer through the same cache and materials without sorting
 * or depth testing.
 */
#include "engine/gl/GlSceneRenderer.h"

#include <algorithm>

#include <glm/ext/matrix_clip_space.hpp>
#include <glm/geometric.hpp>
#include <glm/matrix.hpp>

namespace Engine::Gl {

// A point is in view when x, y and z each lie between -w and w. Comparing without dividing by w
// keeps corners behind the camera from flipping sides. A box whose corners are all outside, but
// not all beyond the same plane, still counts as visible, so a large box around the view is kept.
bool BoxMayBeVisible(const glm::mat4& clipFromModel, const glm::vec3& boundsMin,
                     const glm::vec3& boundsMax) {
    int outside[6] = {0, 0, 0, 0, 0, 0};
    for (int corner = 0; corner < 8; corner++) {
        // The three bits of corner choose the maximum or minimum of each axis: corner 5, binary
        // 101, is maximum x, minimum y, maximum z.
        const glm::vec4 p =
            clipFromModel * glm::vec4((corner & 1) ? boundsMax.x : boundsMin.x,
                                      (corner & 2) ? boundsMax.y : boundsMin.y,
                                      (corner & 4) ? boundsMax.z : boundsMin.z, 1.0f);
        outside[0] += p.x < -p.w;
        outside[1] += p.x > p.w;
        outside[2] += p.y < -p.w;
        outside[3] += p.y > p.w;
        outside[4] += p.z < -p.w;
        outside[5] += p.z > p.w;
    }
    return std::none_of(std::begin(outside), std::end(outside),
                        [](int count) { return count == 8; });
}

// materials keeps references to shaders and textures, so those two must stay declared before it in
// the class to be built first and destroyed last.
GlSceneRenderer::GlSceneRenderer(GlslDialect dialect)
    : shaders(dialect), materials(shaders, textures) {}

void GlSceneRenderer::Render(const CameraView& camera, const RenderSettings& settings,
                             std::span<const DrawItem> items, int viewportWidth,
                             int viewportHeight) {
    // A window without area still gets a viewport of one pixel, since GL rejects negative sizes.
    glViewport(0, 0, std::max(viewportWidth, 1), std::max(viewportHeight, 1));
    glDepthMask(GL_TRUE);
    glClearColor(settings.skyColour.r, settings.skyColour.g, settings.skyColour.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    // The aspect is changed on a copy, leaving the caller's camera alone; with no height the
    // camera's own aspect stays.
    CameraView view = camera;
    if (viewportHeight > 0) {
        view.aspect = static_cast<float>(viewportWidth) / static_cast<float>(viewportHeight);
    }
    Draw(view.ViewMatrix(), view.ProjectionMatrix(), settings, items);
}

void GlSceneRenderer::Draw(const glm::mat4& view, const glm::mat4& projection,
                           const RenderSettings& settings, std::span<const DrawItem> items) {
    stats = RenderStats{};
    FrameUniforms frame;
    frame.view = view;
    frame.projection = projection;
    ReadShaderGlobals(frame);
    frame.fogColor = settings.skyColour;
    frame.fogRange =
        settings.fogEnabled ? glm::vec2(settings.fogStart, settings.fogEnd) : glm::vec2(0.0f);
    const glm::mat4 clipFromWorld = frame.projection * frame.view;
    // The inverse view matrix takes view space to the world, so its last column is where the
    // view's origin, the camera, stands.
    const glm::vec3 cameraPosition = glm::vec3(glm::inverse(view)[3]);
    ChoosePointLights(frame, cameraPosition);

    calls.clear();
    for (const DrawItem& item : items) {
        const MeshRenderer* renderer = item.renderer;
        if (renderer == nullptr || renderer->screenSpace || !renderer->mesh ||
            renderer->mesh->NothingToDraw()) {
            continue;
        }
        stats.renderers++;
        // Culling needs the bounds of the uploaded copy, so a mesh is uploaded even when its
        // renderer turns out to be outside the view.
        const GlMesh* mesh = meshes.Prepare(renderer->mesh);
        if (mesh == nullptr) {
            continue;
        }
        renderer->mesh->TakenByBackEnd();
        if (!BoxMayBeVisible(clipFromWorld * item.localToWorld, mesh->boundsMin, mesh->boundsMax)) {
            stats.culled++;
            continue;
        }
        // One distance, to the middle of the box, serves all sub-meshes of the renderer, so
        // blended sub-meshes of one mesh are not ordered among themselves.
        const glm::vec3 centre = glm::vec3(
            item.localToWorld * glm::vec4((mesh->boundsMin + mesh->boundsMax) * 0.5f, 1.0f));
        const float distance = glm::length(centre - cameraPosition);
        // Sub-meshes and materials pair up by index, and extras on either side are ignored: three
        // sub-meshes with two materials draw the first two.
        const size_t count = std::min(mesh->subMeshes.size(), renderer->materials.size());
        for (size_t s = 0; s < count; s++) {
            const Material* material = renderer->materials[s].get();
            if (material == nullptr || mesh->subMeshes[s].indexCount == 0) {
                continue;
            }
            calls.push_back(
                {material->renderQueue, distance, material, mesh, s, &item.localToWorld});
        }
    }
    // Opaque queues by material to save state changes, nearest first to save
    // fill; blended queues farthest first so nearer water covers farther.
    std::sort(calls.begin(), calls.end(), [](const DrawCall& a, const DrawCall& b) {
        if (a.queue != b.queue) {
            return a.queue < b.queue;
        }
        // Both calls share a queue by now, so testing one of them is enough.
        if (a.queue >= RenderQueue::Transparent) {
            return a.distance > b.distance;
        }
        // The order of the addresses has no meaning; it only brings calls with the same material
        // together.
        if (a.material != b.material) {
            return a.material < b.material;
        }
        return a.distance < b.distance;
    });

    materials.BeginFrame(frame);
    const GlMesh* boundMesh = nullptr;
    for (const DrawCall& call : calls) {
        if (!materials.Apply(*call.material)) {
            continue;
        }
        materials.SetModelMatrix(*call.model);
        // The vertex array carries its index buffer too, so one bind serves a run of calls from
        // the same mesh.
        if (call.mesh != boundMesh) {
            glBindVertexArray(call.mesh->vertexArray);
            boundMesh = call.mesh;
        }
        const GlSubMesh& subMesh = call.mesh->subMeshes[call.subMesh];
        glDrawElements(GL_TRIANGLES, subMesh.indexCount, call.mesh->indexType,
                       reinterpret_cast<const void*>(subMesh.byteOffset));
        stats.drawCalls++;
        stats.triangles += static_cast<size_t>(subMesh.indexCount) / 3;
    }
    glBindVertexArray(0);
    materials.EndFrame();
}

void GlSceneRenderer::RenderScreenSpace(const MeshRenderer& renderer, int viewportWidth,
                                        int viewportHeight) {
    if (!renderer.mesh || renderer.mesh->NothingToDraw()) {
        return;
    }
    const GlMesh* mesh = meshes.Prepare(renderer.mesh);
    if (mesh == nullptr) {
        return;
    }
    renderer.mesh->TakenByBackEnd();
    FrameUniforms frame;
    // Bottom is the height and top is 0, which turns y downwards: in a window 600 high, y 0 lands
    // at clip +1 and y 600 at -1. The view stays the identity and the fog range stays zero, so no
    // fog applies.
    frame.projection =
        glm::orthoLH_NO(0.0f, static_cast<float>(std::max(viewportWidth, 1)),
                        static_cast<float>(std::max(viewportHeight, 1)), 0.0f, -1.0f, 1.0f);
    materials.BeginFrame(frame);
    // Has to follow BeginFrame, which turns the depth test on.
    glDisable(GL_DEPTH_TEST);
    glBindVertexArray(mesh->vertexArray);
    const size_t count = std::min(mesh->subMeshes.size(), renderer.materials.size());
    for (size_t s = 0; s < count; s++) {
        if (renderer.materials[s] == nullptr || !materials.Apply(*renderer.materials[s])) {
            continue;
        }
        materials.SetModelMatrix(glm::mat4(1.0f));
        const GlSubMesh& subMesh = mesh->subMeshes[s];
        glDrawElements(GL_TRIANGLES, subMesh.indexCount, mesh->indexType,
                       reinterpret_cast<const void*>(subMesh.byteOffset));
    }
    glBindVertexArray(0);
    materials.EndFrame();
    // EndFrame leaves the depth test alone, so it is turned back on here for later drawing.
    glEnable(GL_DEPTH_TEST);
}

void GlSceneRenderer::CollectUnused() {
    meshes.CollectUnused();
    textures.CollectUnused();
}

}  // namespace Engine::Gl
