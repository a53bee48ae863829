#pragma once

// The player's hands on a tiny world of 4 x 8 x 4 chunks (stone up to world
// row 2, air above): the real block behaviours and damage, a fake of the
// player's side (clock, buttons, tool, position) and recording fakes for
// everything the world calls.

#include <array>
#include <chrono>
#include <optional>
#include <vector>

#include "engine/Clock.h"
#include "engine/FrameLoop.h"
#include "engine/GameObject.h"
#include "engine/Runtime.h"
#include "gameplay/BlockEventHands.h"
#include "gameplay/BlockEventTable.h"
#include "gameplay/DurabilityManager.h"
#include "gameplay/Player.h"
#include "gameplay/Tools.h"
#include "world/WorldFixture.h"

namespace Delvemark::Testing {

class FakeHands : public BlockEventHands {
public:
    double now = 100.0;
    std::array<bool, 3> down{};
    std::array<bool, 3> up{};
    std::array<bool, 3> held{};
    glm::vec3 playerPosition{-100.0f};
    Tools tool;
    DurabilityManager* durability = nullptr;
    std::optional<ItemData> item;
    glm::vec3 hitPoint{0.0f};
    glm::vec3 hitNormal{0.0f};
    std::vector<Index> hits;    // world index of each hit block
    std::vector<Index> placed;  // world index of each placement asked for
    std::function<void(BlockInfo&)> onPlace;
    int openedChests = 0;

    double Now() const override { return now; }
    bool ButtonDown(int button) const override { return down[static_cast<size_t>(button)]; }
    bool ButtonUp(int button) const override { return up[static_cast<size_t>(button)]; }
    bool ButtonHeld(int button) const override { return held[static_cast<size_t>(button)]; }
    float ClickingDelay() const override { return 0.25f; }
    float HoldingDelay() const override { return 0.5f; }
    glm::vec3 PlayerPosition() const override { return playerPosition; }
    void BlockClicked(BlockInfo& block) override {
        hits.push_back(block.worldIndex());
        const BlockSubType subType = BlockDatabase::Instance->GetBlockSubType(block.GetBlockType());
        if (durability != nullptr) {
            durability->ChangeDurability(block, Player::HitDamage(tool, subType, 1.0f), true);
        }
    }
    const ItemData* CurrentItem() const override { return item ? &*item : nullptr; }
    void PlaceBlock(BlockInfo& block) override {
        placed.push_back(block.worldIndex());
        if (onPlace) {
            onPlace(block);
        }
    }
    glm::vec3 LastHitPoint() const override { return hitPoint; }
    glm::vec3 LastHitNormal() const override { return hitNormal; }
    void ShowSelection(const glm::vec3&, const glm::vec3&) override {}
    void OpenChest(BlockInfo&) override { openedChests++; }
};

class HandsTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        manager->services.behaviours = &behaviours;
        terrain.groundRow = 2;
        for (int32_t z = 0; z < 3; z++) {
            for (int32_t y = 0; y < 2; y++) {
                for (int32_t x = 0; x < 3; x++) {
                    chunks.push_back(Generated(x, y, z));
                }
            }
        }
        centre = manager->GetChunk(Index(0, 0, 0), Index(1, 0, 1));
        Engine::GameObject& object = Engine::GameObject::Create("Hands");
        durability = &object.AddComponent<DurabilityManager>();
        durability->now = [this] { return hands.now; };
        DurabilityManager::Instance = durability;
        hands.durability = durability;
        BlockEvents::ResetTimers();
        BlockEvents::hands = &hands;
    }
    void TearDown() override {
        BlockEvents::hands = nullptr;
        DurabilityManager::Instance = nullptr;
    }

    // The cell at world (x, y, z), in whichever chunk holds it.
    BlockInfo World(int32_t x, int32_t y, int32_t z) {
        return BlockInfo(Index(x - centre->indexX, y - centre->indexY, z - centre->indexZ), centre,
                         true);
    }
    BlockType TypeAt(int32_t x, int32_t y, int32_t z) { return World(x, y, z).GetBlockType(); }
    void Put(int32_t x, int32_t y, int32_t z, BlockType type) {
        BlockInfo cell = World(x, y, z);
        cell.chunk->SetBlock(cell.index.x, cell.index.y, cell.index.z, type, true);
    }
    // Takes the chunk out of the world, as streaming does with far chunks.
    void Unload(const std::shared_ptr<Chunk>& chunk) {
        chunk->FlagToRemove();
        manager->ProcessBuildQueue(std::chrono::seconds(1));
        ASSERT_TRUE(chunk->IsRemoved());
    }
    BlockEvents& EventsOf(const BlockInfo& block) { return *behaviours.Find(block.GetBlock()); }
    // One frame of 1/100 s with the buttons as they are, looking at the block.
    void Frame(BlockInfo block) {
        EventsOf(block).CheckEvents(block);
        hands.down = {};
        hands.up = {};
        hands.now += 0.01;
    }

    Engine::Runtime runtime;
    BlockEventTable behaviours;
    FakeHands hands;
    DurabilityManager* durability = nullptr;
    std::vector<std::shared_ptr<Chunk>> chunks;
    std::shared_ptr<Chunk> centre;
};

}  // namespace Delvemark::Testing
