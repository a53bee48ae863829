#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/Component.h"
#include "engine/SingletonComponent.h"
#include "world/Index.h"

namespace Engine {
class GameObject;
struct Mesh;
}  // namespace Engine

namespace Delvemark {

class BlockInfo;

// The crack overlay on a damaged block: shows one crack stage, 0 the least,
// by handing the mesh renderer beside it that stage's mesh.
class BlockDamageEffect : public Engine::CloneableComponent<BlockDamageEffect> {
public:
    // One mesh per stage, shared by every overlay.
    std::vector<std::shared_ptr<Engine::Mesh>> stageMeshes;

    void SetSprite(int32_t stage);
    int32_t Stage() const { return stage; }

private:
    int32_t stage = -1;
};

// One damaged block.
struct DurabilityData {
    Index index;  // world index
    float durability = 0.0f;
    float maxDurability = 0.0f;
    BlockDamageEffect* damageEffect = nullptr;
    double timeToRestoreDamage = 0.0;  // real-time seconds
    int32_t stage = 0;                 // crack stage shown
};

// Remembers how much is left of every damaged block, shows cracks on it,
// heals it a point at a time when it is left alone and destroys it when
// nothing is left. Damage is kept by world position only and lives only in
// memory.
//
// Main thread only.
class DurabilityManager : public Engine::SingletonComponent<DurabilityManager> {
public:
    // The crack overlay copied onto a damaged block (carries a
    // BlockDamageEffect); none shows no cracks. Not owned.
    const Engine::GameObject* damageEffectTemplate = nullptr;
    // The number of crack images, least damaged first.
    int32_t blockDamageImages = 8;
    float damageRecoveryTime = 2.0f;
    std::vector<DurabilityData> data;
    // Real-time seconds; the frame clock when not set.
    std::function<double()> now;

    // Wears the block down by durabilityChange; destroys it when nothing is left.
    void ChangeDurability(BlockInfo& blockInfo, float durabilityChange, bool showDamage);
    // What is left of the damaged block at that world index; 0 when undamaged.
    float GetDurability(const Index& index) const;
    // The crack stage shown on the block at that world index; -1 when undamaged.
    int32_t GetStage(const Index& index) const;
    // The crack image for that much left of that much: 0...images - 1, also
    // for an entry left from a stronger block or a maximum of 0.
    static int32_t StageFor(float durability, float maxDurability, int32_t images);

    void Update() override;
    void OnDestroy() override;

private:
    double Now() const;
    void ShowDamageEffect(bool showDamage, DurabilityData& entry, const BlockInfo& blockInfo);
    void RemoveOverlay(DurabilityData& entry);
};

}  // namespace Delvemark
