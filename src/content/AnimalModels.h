#pragma once

#include <memory>
#include <vector>

#include "engine/MeshData.h"
#include "generation/AnimalTypes.h"
#include "world/CustomMeshData.h"

namespace Engine {
class GameObject;
class Material;
}  // namespace Engine

namespace Delvemark {

class Animal;
class BlockDatabase;

// The creatures' looks and tuning, made by code: each kind is a handful of
// boxes (body, head, legs, and what sets it apart) textured with block
// textures, drawn with the chunk materials.
class AnimalModels {
public:
    // The model of a kind in model space, feet at y = 0, facing +z.
    static CustomMeshData Build(AnimalTypes type, const BlockDatabase& database);
    // The same as an engine mesh on the opaque chunk material.
    static std::shared_ptr<Engine::Mesh> BuildMesh(AnimalTypes type, const BlockDatabase& database,
                                                   size_t materialCount);
    // Speeds, pauses, health and temper of a kind.
    static void Tune(Animal& animal, AnimalTypes type);
    // A new object of one animal: its Animal, tuned, and its model.
    static Engine::GameObject* Create(
        AnimalTypes type, const BlockDatabase& database,
        const std::vector<std::shared_ptr<Engine::Material>>& materials);
};

}  // namespace Delvemark
