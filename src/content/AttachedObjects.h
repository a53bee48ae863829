#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "world/CustomMeshData.h"

namespace Engine {
class GameObject;
class Material;
struct Mesh;
}  // namespace Engine

namespace Delvemark {

class BlockDatabase;
class ChunkManager;
struct ChestLidWorld;

// The objects blocks carry, made by code from boxes: a chest's lid, which
// swings open while the chest is open, and a torch's flame. The block
// catalogue names them in `spawnOnCreate`; the block lights' manager asks
// for a new one each time such a block is written. Main thread only.
class AttachedObjects {
public:
    static constexpr const char* OakChestLid = "OakChestLid";
    static constexpr const char* StoneChestLid = "StoneChestLid";
    static constexpr const char* TorchFlame = "TorchFlame";

    AttachedObjects(const BlockDatabase& database, const ChunkManager* chunks,
                    std::vector<std::shared_ptr<Engine::Material>> materials);

    // A new object of the named kind; none, with a warning, for a name that
    // is no kind.
    Engine::GameObject* Create(const std::string& name);
    // The world is going: the objects that remain stop reading its blocks.
    void Detach();

    // A lid in its hinge's space: the hinge runs along x at the origin, the
    // lid lies towards +z. `side` and `top` are texture layers.
    static CustomMeshData ChestLidModel(float side, float top);
    static CustomMeshData FlameModel(float layer);
    // Where a chest's lid hangs, from the centre of the chest's cell.
    static glm::vec3 ChestHinge();

private:
    Engine::GameObject* CreateChestLid(const std::string& name);
    Engine::GameObject* CreateFlame();
    std::shared_ptr<Engine::Mesh> SharedMesh(const std::string& name);

    const BlockDatabase& database;
    std::shared_ptr<ChestLidWorld> world;
    std::vector<std::shared_ptr<Engine::Material>> materials;
    // One mesh per kind, shared by every object of that kind.
    std::map<std::string, std::shared_ptr<Engine::Mesh>> meshes;
};

}  // namespace Delvemark
