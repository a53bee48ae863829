#include <memory>

#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/MeshRenderer.h"
#include "engine/headless/HeadlessRenderer.h"
#include "support/EngineFixture.h"

namespace {

class HeadlessRendererTest : public TestSupport::EngineFixture {};

std::shared_ptr<Engine::Mesh> Triangle(bool keepData) {
    auto mesh = std::make_shared<Engine::Mesh>();
    mesh->positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    mesh->SetSubMeshCount(1);
    mesh->subMeshes[0] = {0, 1, 2};
    mesh->keepData = keepData;
    return mesh;
}

// Headless runs must hold what a window holds: a mesh that is only drawn lets
// go of its vectors once rendered, as it does after a GL upload.
TEST_F(HeadlessRendererTest, TakesTheMeshesOfEnabledRenderersAsTheGlRendererDoes) {
    auto drawnOnly = Triangle(false);
    auto kept = Triangle(true);
    auto hidden = Triangle(false);
    Engine::GameObject::Create("drawn").AddComponent<Engine::MeshRenderer>().mesh = drawnOnly;
    Engine::GameObject::Create("kept").AddComponent<Engine::MeshRenderer>().mesh = kept;
    Engine::GameObject& off = Engine::GameObject::Create("hidden");
    off.AddComponent<Engine::MeshRenderer>().mesh = hidden;
    off.SetActive(false);

    Engine::HeadlessRenderer renderer(4, 4);
    renderer.RenderFrame(nullptr, 4, 4);
    EXPECT_TRUE(drawnOnly->DataReleased());
    EXPECT_EQ(kept->VertexCount(), 3u);
    EXPECT_EQ(hidden->VertexCount(), 3u) << "a renderer that draws nothing takes nothing";
}

}  // namespace
