/*
 * Turns a kind of animal into box geometry, an engine mesh, gameplay values and finally a scene
 * object. One table of looks feeds both the drawn boxes and the collider, so a change of size
 * there reaches both. Create ties the steps together: the root object carries the Animal and its
 * collider, and a child carries the renderer. Nothing is cached here, so each created animal gets
 * a mesh of its own.
 */
#include "content/AnimalModels.h"

#include <glm/vec3.hpp>

#include "content/ModelBuilder.h"
#include "engine/GameObject.h"
#include "engine/MeshRenderer.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsLayers.h"
#include "gameplay/Animal.h"
#include "world/Block.h"
#include "world/BlockDatabase.h"

namespace Delvemark {

namespace {

// The block types only lend their textures to the parts. Sizes are full extents, which Build
// halves where it needs distances from the middle.
struct Look {
    BlockType body;
    BlockType head;
    BlockType legs;
    glm::vec3 bodySize;  // width, height, length
    // Height of the body's underside: the legs fill the space from the ground up to it.
    float legHeight;
    bool horns;
};

// An unknown kind shares the last look, so there is a complete one for whatever value comes in.
Look LookOf(AnimalTypes type) {
    switch (type) {
        case AnimalTypes::Zapple:
            return {BlockType::WoolColorYellow,
                    BlockType::WoolColorOrange,
                    BlockType::WoolColorBrown,
                    {0.7f, 0.6f, 0.9f},
                    0.4f,
                    false};
        case AnimalTypes::Lumewool:
            return {BlockType::WoolColorWhite,
                    BlockType::WoolColorSilver,
                    BlockType::WoolColorGray,
                    {0.8f, 0.6f, 1.0f},
                    0.4f,
                    false};
        case AnimalTypes::Brinehorn:
            return {BlockType::WoolColorBrown,
                    BlockType::WoolColorBlack,
                    BlockType::WoolColorBlack,
                    {0.9f, 0.7f, 1.2f},
                    0.5f,
                    true};
        case AnimalTypes::Pebblox:
            return {BlockType::Stone,
                    BlockType::Gravel,
                    BlockType::Stone,
                    {0.6f, 0.5f, 0.6f},
                    0.15f,
                    false};
        case AnimalTypes::Puddlet:
            return {BlockType::WoolColorLightBlue,
                    BlockType::WoolColorBlue,
                    BlockType::WoolColorCyan,
                    {0.5f, 0.35f, 0.5f},
                    0.15f,
                    false};
        case AnimalTypes::Reefgem:
            return {BlockType::WoolColorMagenta,
                    BlockType::WoolColorPink,
                    BlockType::WoolColorPurple,
                    {0.6f, 0.5f, 0.8f},
                    0.3f,
                    true};
        case AnimalTypes::Driftjelly:
        default:
            return {BlockType::WoolColorPink,
                    BlockType::WoolColorMagenta,
                    BlockType::WoolColorPink,
                    {0.6f, 0.6f, 0.6f},
                    0.35f,
                    false};
    }
}

// Takes the first texture of the block for all sides of a part. A block without textures falls
// back to layer 0 instead of reading past an empty list.
float Layer(BlockType type, const BlockDatabase& database) {
    const Block& block = database.GetBlock(type);
    return block.texture.empty() ? 0.0f : static_cast<float>(block.texture[0]);
}

}  // namespace

// Stacks the boxes upwards from y = 0. For a Zapple the half width is 0.35 and the half length
// 0.45; the body spans y 0.4 to 1.0, the head y 0.7 to 1.3 and z 0.33 to 0.87.
CustomMeshData AnimalModels::Build(AnimalTypes type, const BlockDatabase& database) {
    const Look look = LookOf(type);
    const float w = look.bodySize.x * 0.5f;
    const float h = look.bodySize.y;
    const float l = look.bodySize.z * 0.5f;
    const float legs = look.legHeight;
    // Half the thickness of a leg, growing slightly with the body: 0.08 + 0.35 * 0.12 = 0.122 for
    // a Zapple.
    const float leg = 0.08f + w * 0.12f;
    ModelBuilder model;
    model.AddBox({-w, legs, -l}, {w, legs + h, l}, ModelBuilder::AllSides,
                 Layer(look.body, database));
    // The head sits over the front of the body.
    const float head = std::min(w, 0.3f);
    // Starts a little behind the body's front face and halfway up it, so the two boxes overlap and
    // no gap shows between them.
    model.AddBox({-head, legs + h * 0.5f, l - head * 0.4f},
                 {head, legs + h * 0.5f + head * 2.0f, l + head * 1.4f}, ModelBuilder::AllSides,
                 Layer(look.head, database));
    const float legLayer = Layer(look.legs, database);
    // The leg centres are moved inwards by half a leg, which puts the outer faces flush with the
    // sides and ends of the body.
    for (float x : {-w + leg, w - leg}) {
        for (float z : {-l + leg, l - leg}) {
            model.AddBox({x - leg, 0.0f, z - leg}, {x + leg, legs, z + leg}, ModelBuilder::AllSides,
                         legLayer);
        }
    }
    if (look.horns) {
        // The top of the head box above; the two must change together or the horns float or sink.
        // For a Brinehorn it is 0.5 + 0.35 + 0.6 = 1.45.
        const float top = legs + h * 0.5f + head * 2.0f;
        for (float x : {-head * 0.7f, head * 0.7f}) {
            model.AddBox({x - 0.04f, top, l}, {x + 0.04f, top + 0.25f, l + 0.08f},
                         ModelBuilder::AllSides, Layer(BlockType::Snow, database));
        }
    }
    return model.Finish();
}

std::shared_ptr<Engine::Mesh> AnimalModels::BuildMesh(AnimalTypes type,
                                                      const BlockDatabase& database,
                                                      size_t materialCount) {
    // Full sky light, half block light: seen by day, still seen by night.
    return ModelBuilder::ToMesh(Build(type, database), materialCount, glm::vec2(1.0f, 0.5f));
}

// Sets only what differs from a new Animal's own values; kinds without a case keep those. Nothing
// is reset, so tuning an animal a second time as another kind would leave values of the first.
void AnimalModels::Tune(Animal& animal, AnimalTypes type) {
    animal.type = type;
    switch (type) {
        case AnimalTypes::Brinehorn:
            animal.aggressive = true;
            animal.health = 20.0f;
            animal.runningSpeed = 3.5f;
            break;
        case AnimalTypes::Reefgem:
            animal.aggressive = true;
            animal.health = 12.0f;
            break;
        case AnimalTypes::Lumewool:
            animal.health = 12.0f;
            animal.movingSpeed = 1.0f;
            break;
        case AnimalTypes::Pebblox:
            animal.health = 16.0f;
            animal.movingSpeed = 0.8f;
            animal.runningSpeed = 2.5f;
            break;
        default:
            break;
    }
}

Engine::GameObject* AnimalModels::Create(
    AnimalTypes type, const BlockDatabase& database,
    const std::vector<std::shared_ptr<Engine::Material>>& materials) {
    Engine::GameObject& object = Engine::GameObject::Create("Animal");
    Animal& animal = object.AddComponent<Animal>();
    Tune(animal, type);
    // A box round the body and head on the creatures' layer, for the look
    // ray; the animal itself walks by the blocks, not by physics.
    const Look look = LookOf(type);
    auto& collider = object.AddComponent<Engine::BoxCollider>();
    collider.layer = Engine::PhysicsLayers::MOBs;
    // The collider is sized from the look, not from the finished mesh, so horns do not count. A
    // Zapple gets 0.4 + 0.72 = 1.12.
    const float height = look.legHeight + look.bodySize.y * 1.2f;
    collider.size = glm::vec3(look.bodySize.x, height, look.bodySize.z * 1.3f);
    // Half the height puts the bottom at the feet. The shift forward keeps the back flush with the
    // body and gives the extra length to the head's side: for a Zapple z runs from -0.45 to 0.72.
    collider.center = glm::vec3(0.0f, height * 0.5f, look.bodySize.z * 0.15f);
    Engine::GameObject& model = Engine::GameObject::Create("Model", &object.transform());
    auto& renderer = model.AddComponent<Engine::MeshRenderer>();
    renderer.materials = materials;
    // The mesh is built for as many materials as the renderer was just given; keep the two in
    // step.
    renderer.mesh = BuildMesh(type, database, materials.size());
    return &object;
}

}  // namespace Delvemark
