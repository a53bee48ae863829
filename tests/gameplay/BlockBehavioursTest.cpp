#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsScene.h"
#include "gameplay/Animal.h"
#include "gameplay/CameraEventsSender.h"
#include "gameplay/Door.h"
#include "gameplay/HandsFixture.h"
#include "meshing/ChunkMeshCollider.h"

namespace Delvemark::Testing {
namespace {

class BlockBehavioursTest : public HandsTest {
protected:
    // Places a block as the game does: the catalogue's rule, then its behaviour.
    bool Place(int32_t x, int32_t y, int32_t z, BlockType type) {
        BlockInfo cell = World(x, y, z);
        return cell.GetBlock().PlaceBlock(cell, type);
    }
    void RightClick(BlockInfo block) {
        hands.down[1] = true;
        hands.held[1] = true;
        Frame(block);
        hands.held[1] = false;
        hands.now += 1.0;
    }
    CameraEventsSender& Camera() {
        if (camera == nullptr) {
            camera = &Engine::GameObject::Create("Camera").AddComponent<CameraEventsSender>();
            camera->eventData = &behaviours;
        }
        return *camera;
    }
    CameraEventsSender* camera = nullptr;
};

TEST_F(BlockBehavioursTest, ADoorSwingsAQuarterTurnAndBackToItsPlacedSide) {
    struct Case {
        Direction placed;
        Direction opened;
        glm::vec3 openOffset;
    };
    const Case cases[] = {
        {Direction::Right, Direction::Front, {0, 0, 0.39f}},
        {Direction::Left, Direction::Back, {0, 0, -0.39f}},
        {Direction::Front, Direction::Left, {-0.39f, 0, 0}},
        {Direction::Back, Direction::Right, {0.39f, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.placed));
        Put(5, 3, 5, BlockType::Air);
        Put(5, 4, 5, BlockType::Air);
        player.facing = c.placed;
        ASSERT_TRUE(Place(5, 3, 5, BlockType::WoodenDoor));
        BlockInfo door = World(5, 3, 5);
        EXPECT_EQ(TypeAt(5, 4, 5), BlockType::CheckNeighbour);
        EXPECT_EQ(World(5, 4, 5).GetDirection(), Direction::Bottom);
        const glm::vec3 placedOffset = Door::OffsetFor(c.placed);
        EXPECT_EQ(door.GetOffset(), placedOffset);

        RightClick(door);
        EXPECT_EQ(door.GetState(), 1);
        EXPECT_EQ(door.GetDirection(), c.opened);
        EXPECT_EQ(door.GetOffset(), c.openOffset);
        RightClick(door);
        EXPECT_EQ(door.GetState(), 0);
        EXPECT_EQ(door.GetDirection(), c.placed);
        EXPECT_EQ(door.GetOffset(), placedOffset);
    }
}

// The door stands in the top row of its chunk, so its upper half is the
// bottom row of the chunk above; looking at that half addresses the door.
TEST_F(BlockBehavioursTest, ADoorAcrossAChunkBorderIsToggledFromItsUpperHalf) {
    player.facing = Direction::Right;
    ASSERT_TRUE(Place(5, H - 1, 5, BlockType::StoneDoor));
    BlockInfo upper = World(5, H, 5);
    ASSERT_NE(upper.chunk, centre);
    ASSERT_EQ(upper.GetBlockType(), BlockType::CheckNeighbour);

    hands.down[1] = true;
    hands.held[1] = true;
    Camera().LookAt(upper);
    BlockInfo door = World(5, H - 1, 5);
    EXPECT_EQ(door.GetState(), 1);
    EXPECT_EQ(door.GetDirection(), Direction::Front);
    ASSERT_TRUE(Camera().LookedAtBlock().has_value());
    EXPECT_EQ(Camera().LookedAtBlock()->worldIndex(), door.worldIndex());
    EXPECT_EQ(upper.GetState(), 0) << "the upper half is not the door";

    // Broken, the door takes its upper half with it.
    door.GetBlock().DestroyBlock(door);
    EXPECT_EQ(upper.GetBlockType(), BlockType::Air);
    EXPECT_TRUE(Place(5, H, 5, BlockType::Dirt));
}

// p, a quarter block out of the face that was hit, must lie more than one
// unit from the player's position, unless a ladder is placed.
TEST_F(BlockBehavioursTest, PlacingIsRefusedInThePlayersOwnCellExceptForLadders) {
    hands.hitPoint = {5.0f, 2.5f, 5.0f};  // the top face of the stone at (5, 2, 5)
    hands.hitNormal = {0.0f, 1.0f, 0.0f};
    struct Case {
        glm::vec3 player;
        BlockType held;
        bool placed;
    };
    const Case cases[] = {
        {{5.0f, 3.4f, 5.0f}, BlockType::Dirt, false},
        {{5.0f, 3.4f, 5.0f}, BlockType::WoodenLadder, true},
        {{5.0f, 4.9f, 5.0f}, BlockType::Dirt, true},
        {{6.2f, 2.8f, 5.0f}, BlockType::Dirt, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(BlockTypeName(c.held));
        hands.placed.clear();
        hands.playerPosition = c.player;
        hands.item = ItemData();
        hands.item->type = Enums::ItemType::Block;
        hands.item->blockType = c.held;
        hands.item->count = 5;
        RightClick(World(5, 2, 5));
        EXPECT_EQ(hands.placed.size(), c.placed ? 1u : 0u);
        if (c.placed) {
            EXPECT_EQ(hands.placed[0], Index(5, 3, 5));
        }
    }
}

// The new block's cell follows from the hit point in the world, whichever
// chunk holds the looked-at block: beside a chunk border it belongs to the
// neighbouring chunk.
TEST_F(BlockBehavioursTest, APlacementBesideAChunkBorderLandsInTheChunkThatHoldsIt) {
    hands.item = ItemData();
    hands.item->type = Enums::ItemType::Block;
    hands.item->blockType = BlockType::Dirt;
    hands.item->count = 4;
    hands.onPlace = [](BlockInfo& cell) { cell.GetBlock().PlaceBlock(cell, BlockType::Dirt); };
    struct Case {
        Index lookedAt;  // a stone block
        glm::vec3 point;
        glm::vec3 normal;
        Index placed;
    };
    const Case cases[] = {
        // The +x face of the centre's last column: the block goes east.
        {Index(7, 3, 5), {7.5f, 3.0f, 5.0f}, {1, 0, 0}, Index(8, 3, 5)},
        // The -x face of the east chunk's first column: the block comes back west.
        {Index(8, 3, 6), {7.5f, 3.0f, 6.0f}, {-1, 0, 0}, Index(7, 3, 6)},
        // The top face of the centre's top row: the block goes into the chunk above.
        {Index(5, H - 1, 5), {5.0f, H - 0.5f, 5.0f}, {0, 1, 0}, Index(5, H, 5)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.placed.ToString());
        hands.placed.clear();
        Put(c.lookedAt.x, c.lookedAt.y, c.lookedAt.z, BlockType::Stone);
        hands.hitPoint = c.point;
        hands.hitNormal = c.normal;
        RightClick(World(c.lookedAt.x, c.lookedAt.y, c.lookedAt.z));
        ASSERT_EQ(hands.placed.size(), 1u);
        EXPECT_EQ(hands.placed[0], c.placed);
        EXPECT_EQ(TypeAt(c.placed.x, c.placed.y, c.placed.z), BlockType::Dirt);
    }
}

TEST_F(BlockBehavioursTest, DecorationsGiveWayToPlacedBlocksAndFallWithTheBlockUnderThem) {
    // Right-clicking a plant puts the held block into its cell.
    Put(5, 3, 5, BlockType::Poppy);
    hands.item = ItemData();
    hands.item->type = Enums::ItemType::Block;
    hands.item->blockType = BlockType::Stone;
    hands.item->count = 1;
    hands.onPlace = [](BlockInfo& cell) { cell.GetBlock().PlaceBlock(cell, BlockType::Stone); };
    RightClick(World(5, 3, 5));
    ASSERT_EQ(hands.placed.size(), 1u);
    EXPECT_EQ(hands.placed[0], Index(5, 3, 5));
    EXPECT_EQ(TypeAt(5, 3, 5), BlockType::Stone);

    // Digging the block under tall grass takes the grass away as well.
    Put(6, 3, 5, BlockType::Dirt);
    Put(6, 4, 5, BlockType::ThickerGrassDecoration);
    pickUps.spawned.clear();
    BlockInfo dirt = World(6, 3, 5);
    dirt.GetBlock().DestroyBlock(dirt);
    EXPECT_EQ(TypeAt(6, 3, 5), BlockType::Air);
    EXPECT_EQ(TypeAt(6, 4, 5), BlockType::Air);
    ASSERT_FALSE(pickUps.spawned.empty());
    EXPECT_EQ(pickUps.spawned[0].blockType, BlockType::Dirt);
}

TEST_F(BlockBehavioursTest, AChestOpensWithButtonOneAndTakesHitsAtOnceWithButtonZero) {
    player.facing = Direction::Left;
    ASSERT_TRUE(Place(5, 3, 5, BlockType::OakChest));
    BlockInfo chest = World(5, 3, 5);
    RightClick(chest);
    EXPECT_EQ(hands.openedChests, 1);
    EXPECT_EQ(chest.GetBlockType(), BlockType::OpenedOakChest);
    EXPECT_EQ(chest.GetDirection(), Direction::Left);
    // Each press hits at once, however soon after the last.
    for (int press = 0; press < 3; press++) {
        hands.down[0] = true;
        Frame(chest);
    }
    EXPECT_EQ(hands.hits.size(), 3u);
}

// The ray's chunk comes from the collider hit by this cast; a chunk that has
// left the world names no block, and a hit on anything else forgets the
// chunk of the cast before.
TEST_F(BlockBehavioursTest, TheRaysChunkIsResolvedByEveryCast) {
    ChunkMeshCollider collider;
    collider.chunk = centre.get();
    Engine::RaycastHit hit;
    hit.point = {5.0f, 2.5f, 5.0f};
    hit.normal = {0.0f, 1.0f, 0.0f};
    hit.collider = &collider;
    std::optional<BlockInfo> block = Camera().BlockFromHit(hit);
    ASSERT_TRUE(block.has_value());
    EXPECT_EQ(block->worldIndex(), Index(5, 2, 5));
    EXPECT_EQ(Camera().lastChunkHit, centre);

    Engine::MeshCollider other;
    hit.collider = &other;
    EXPECT_FALSE(Camera().BlockFromHit(hit).has_value());
    EXPECT_EQ(Camera().lastChunkHit, nullptr);

    std::shared_ptr<Chunk> far = manager->GetChunk(Index(0, 0, 0), Index(2, 1, 2));
    ASSERT_TRUE(far);
    collider.chunk = far.get();
    hit.collider = &collider;
    Unload(far);
    EXPECT_FALSE(Camera().BlockFromHit(hit).has_value());
    EXPECT_EQ(Camera().lastChunkHit, nullptr);
}

// The look ray stops at what is nearest: an animal before the wall behind it
// takes a click, once per press of the button; behind the wall it is out of
// sight.
TEST_F(BlockBehavioursTest, TheLookHitsAnAnimalNearerThanTheWallBehindIt) {
    Engine::PhysicsScene physics;
    Engine::GameObject& wall = Engine::GameObject::Create("Wall");
    wall.transform().SetPosition({0.5f, 20.0f, 3.5f});
    auto& wallBox = wall.AddComponent<Engine::BoxCollider>();
    wallBox.layer = Engine::PhysicsLayers::World;
    wallBox.size = {4.0f, 4.0f, 1.0f};
    Engine::GameObject& body = Engine::GameObject::Create("Animal");
    Animal& animal = body.AddComponent<Animal>();
    auto& animalBox = body.AddComponent<Engine::BoxCollider>();
    animalBox.layer = Engine::PhysicsLayers::MOBs;
    animalBox.size = glm::vec3(0.8f);
    Player& player = Engine::GameObject::Create("Player").AddComponent<Player>();
    Player::Instance = &player;
    Engine::GameObject& eye = Engine::GameObject::Create("Eye");
    eye.transform().SetPosition({0.5f, 20.0f, 0.0f});
    Camera().eye = &eye.transform();

    struct Case {
        float animalZ;
        float healthAfter;
    };
    const Case cases[] = {{2.0f, 9.0f}, {3.6f, 10.0f}, {5.0f, 10.0f}};
    Engine::InputState& input = runtime.input;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.animalZ);
        body.transform().SetPosition({0.5f, 20.0f, c.animalZ});
        animal.health = 10.0f;
        input.BeginFrame();
        input.SetMouseButton(0, true);
        Camera().Update();
        EXPECT_FLOAT_EQ(animal.health, c.healthAfter);
        // Held on: no second hit.
        input.BeginFrame();
        Camera().Update();
        EXPECT_FLOAT_EQ(animal.health, c.healthAfter);
        input.SetMouseButton(0, false);
    }
    EXPECT_EQ(animal.state, Animal::State::UnderAttack);
    Player::Instance = nullptr;
}

// Lookups by a number from configured tables answer "none" outside them; the
// look's masks both reach the creatures' layer.
TEST_F(BlockBehavioursTest, TableLookupsStayInsideTheirTablesAndTheLookReachesCreatures) {
    Block strange;
    strange.type = BlockType::Stone;
    strange.eventType = static_cast<BlockEventType>(99);
    EXPECT_EQ(behaviours.Find(strange), nullptr);
    strange.eventType = BlockEventType::None;
    EXPECT_EQ(behaviours.Find(strange), nullptr);
    strange.eventType = BlockEventType::Door;
    EXPECT_NE(dynamic_cast<Door*>(behaviours.Find(strange)), nullptr);
    strange.type = BlockType::Last;
    EXPECT_EQ(behaviours.Find(strange), nullptr);

    ToolManager& tools = Engine::GameObject::Create("Tools").AddComponent<ToolManager>();
    EXPECT_EQ(tools.GetTool(static_cast<Enums::ItemType>(1000)).type, ToolType::None);
    EXPECT_EQ(tools.GetTool(static_cast<Enums::ItemType>(-3)).type, ToolType::None);
    EXPECT_EQ(tools.GetTool(Enums::ItemType::IronAxe).type, ToolType::Axe);

    const int mobs = Engine::PhysicsLayers::NameToLayer("MOBs");
    EXPECT_TRUE(Camera().layerMask.Contains(mobs));
    EXPECT_TRUE(Camera().transparentLayerMask.Contains(mobs));
    EXPECT_TRUE(Camera().transparentLayerMask.Contains(Engine::PhysicsLayers::Triggers));
    EXPECT_FALSE(Camera().layerMask.Contains(Engine::PhysicsLayers::Triggers));
}

}  // namespace
}  // namespace Delvemark::Testing
