/*
 * Makes the objects that blocks carry, chosen by name: hinged chest lids and the torch flame. Each
 * name's mesh is built on first use and then shared by all objects of that name. The lids are also
 * handed one common ChestLidWorld, through which they reach the chunk manager and can be cut off
 * from it together.
 */
#include "content/AttachedObjects.h"

#include <fmt/format.h>
#include <glm/vec2.hpp>

#include "content/ModelBuilder.h"
#include "content/TextureLayers.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/MeshData.h"
#include "engine/MeshRenderer.h"
#include "engine/Transform.h"
#include "gameplay/ChestLid.h"
#include "world/Block.h"
#include "world/BlockDatabase.h"

namespace Delvemark {
namespace {

// Lets sizes be written in texture pixels, 16 to a block: the chest's 14 pixels make 0.875.
constexpr float ObjectPixel = 1.0f / 16.0f;
// The chest's base is 10 pixels tall and 14 wide; its lid the 4 above.
constexpr float ChestHalfWidth = 7 * ObjectPixel;
constexpr float ChestBaseHeight = 10 * ObjectPixel;
constexpr float ChestLidHeight = 4 * ObjectPixel;

float FirstLayer(const BlockDatabase& database, BlockType type) {
    const Block& block = database.GetBlock(type);
    return block.texture.empty() ? 0.0f : static_cast<float>(block.texture[0]);
}

}  // namespace

AttachedObjects::AttachedObjects(const BlockDatabase& database, const ChunkManager* chunks,
                                 std::vector<std::shared_ptr<Engine::Material>> materials)
    : database(database),
      world(std::make_shared<ChestLidWorld>()),
      materials(std::move(materials)) {
    world->chunks = chunks;
}

// Clears the pointer in the one object all lids were given, so no lid has to be visited. The
// pointer is raw, so this must happen before the chunk manager is destroyed.
void AttachedObjects::Detach() {
    world->chunks = nullptr;
}

// The upper back edge of the base, measured from the block's centre: y = 0.625 - 0.5 = 0.125 and z
// = -0.4375.
glm::vec3 AttachedObjects::ChestHinge() {
    return {0.0f, ChestBaseHeight - 0.5f, -ChestHalfWidth};
}

// The origin lies on the hinge edge, with the lid reaching from z = 0 to 0.875, so turning the
// object swings the lid about its back edge. The same box is added twice, first without its top
// and then with only the top, to give that face its own texture without doubled faces.
CustomMeshData AttachedObjects::ChestLidModel(float side, float top) {
    using Side = ModelBuilder::Side;
    const glm::vec3 low(-ChestHalfWidth, 0.0f, 0.0f);
    const glm::vec3 high(ChestHalfWidth, ChestLidHeight, 2 * ChestHalfWidth);
    return ModelBuilder()
        .AddBox(low, high, ModelBuilder::AllSides & ~Side::SideTop, side)
        .AddBox(low, high, Side::SideTop, top)
        .Finish();
}

// A cube of 3 pixels standing on its origin.
CustomMeshData AttachedObjects::FlameModel(float layer) {
    return ModelBuilder()
        .AddBox({-1.5f * ObjectPixel, 0.0f, -1.5f * ObjectPixel},
                {1.5f * ObjectPixel, 3 * ObjectPixel, 1.5f * ObjectPixel}, ModelBuilder::AllSides,
                layer)
        .Finish();
}

std::shared_ptr<Engine::Mesh> AttachedObjects::SharedMesh(const std::string& name) {
    // A reference into the map: a new name inserts an empty entry, and assigning to it below fills
    // the cache.
    std::shared_ptr<Engine::Mesh>& mesh = meshes[name];
    if (mesh) {
        return mesh;
    }
    if (name == TorchFlame) {
        // A flame glows: full light whatever lies around it.
        mesh = ModelBuilder::ToMesh(FlameModel(static_cast<float>(LayerNumber(TextureLayer::Lava))),
                                    materials.size(), glm::vec2(1.0f, 1.0f));
    } else {
        // Every name but the flame and the stone lid ends up as oak; Create has sorted out unknown
        // names before this point.
        const bool stone = name == StoneChestLid;
        const float side =
            FirstLayer(database, stone ? BlockType::StoneChest : BlockType::OakChest);
        const float top = static_cast<float>(
            LayerNumber(stone ? TextureLayer::StoneChestTop : TextureLayer::OakChestTop));
        mesh =
            ModelBuilder::ToMesh(ChestLidModel(side, top), materials.size(), glm::vec2(1.0f, 0.5f));
    }
    return mesh;
}

// Returns null for an unknown name, after a warning, so callers must be ready for no object.
Engine::GameObject* AttachedObjects::Create(const std::string& name) {
    if (name == OakChestLid || name == StoneChestLid) {
        return CreateChestLid(name);
    }
    if (name == TorchFlame) {
        return CreateFlame();
    }
    Engine::Log::Warning(
        fmt::format("A block carries \"{}\", which is no object; it is left out", name));
    return nullptr;
}

Engine::GameObject* AttachedObjects::CreateChestLid(const std::string& name) {
    Engine::GameObject& object = Engine::GameObject::Create(name);
    Engine::GameObject& leaf = Engine::GameObject::Create("Lid", &object.transform());
    // Only this child sits at the hinge and is given to ChestLid as the part to move; the root
    // stays free to be placed with the block.
    leaf.transform().SetLocalPosition(ChestHinge());
    auto& renderer = leaf.AddComponent<Engine::MeshRenderer>();
    renderer.materials = materials;
    renderer.mesh = SharedMesh(name);
    ChestLid& lid = object.AddComponent<ChestLid>();
    lid.world = world;
    lid.leaf = &leaf.transform();
    return &object;
}

Engine::GameObject* AttachedObjects::CreateFlame() {
    Engine::GameObject& object = Engine::GameObject::Create(TorchFlame);
    auto& renderer = object.AddComponent<Engine::MeshRenderer>();
    renderer.materials = materials;
    renderer.mesh = SharedMesh(TorchFlame);
    return &object;
}

}  // namespace Delvemark
