/*
 * Keeps a list of worn blocks, keyed by world index, and moves each between damage, healing and
 * destruction. A hit through ChangeDurability either lowers an existing entry, adds a new one or
 * destroys the block outright. Update gives points back once an entry's restore time has passed
 * and drops the entry when it is full again. Both paths turn what is left into a crack stage and
 * pass it to the overlay, whose object has to be removed before its entry is erased, since the
 * entry holds the pointer to it.
 */
#include "gameplay/DurabilityManager.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/MeshRenderer.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "gameplay/BlockSounds.h"
#include "world/Block.h"
#include "world/BlockInfo.h"

namespace Delvemark {

void BlockDamageEffect::SetSprite(int32_t newStage) {
    if (newStage == stage) {
        return;
    }
    // The stage is stored before the range check, so a stage without a mesh is still remembered
    // while the renderer keeps its previous mesh.
    stage = newStage;
    if (stage < 0 || static_cast<size_t>(stage) >= stageMeshes.size()) {
        return;
    }
    if (auto* renderer = gameObject().GetComponent<Engine::MeshRenderer>()) {
        renderer->mesh = stageMeshes[static_cast<size_t>(stage)];
    }
}

double DurabilityManager::Now() const {
    return now ? now() : static_cast<double>(Engine::Time::unscaledTime());
}

int32_t DurabilityManager::StageFor(float durability, float maxDurability, int32_t images) {
    // The negated comparison turns away NaN as well as zero and negative maxima, before the
    // division.
    if (images <= 0 || !(maxDurability > 0.0f)) {
        return 0;
    }
    // With 6 of 8 points left and 8 images, worn is 0.25 and the stage 2. With nothing left, worn
    // is 1 and gives 8, which the clamp brings back to 7. More left than the maximum gives a
    // negative value, clamped to 0.
    const float worn = 1.0f - durability / maxDurability;
    const auto stage = static_cast<int32_t>(worn * static_cast<float>(images));
    return std::clamp(stage, 0, images - 1);
}

float DurabilityManager::GetDurability(const Index& index) const {
    for (const DurabilityData& entry : data) {
        if (entry.index == index) {
            return entry.durability;
        }
    }
    return 0.0f;
}

int32_t DurabilityManager::GetStage(const Index& index) const {
    for (const DurabilityData& entry : data) {
        if (entry.index == index) {
            return entry.stage;
        }
    }
    return -1;
}

void DurabilityManager::ChangeDurability(BlockInfo& blockInfo, float durabilityChange,
                                         bool showDamage) {
    if (!blockInfo.chunk) {
        return;
    }
    const Block& block = blockInfo.GetBlock();
    // Bedrock never gets an entry, so no amount of damage adds up on it.
    if (block.type == BlockType::Bedrock) {
        return;
    }
    const Index world = blockInfo.worldIndex();
    const auto found =
        std::find_if(data.begin(), data.end(),
                     [&world](const DurabilityData& entry) { return entry.index == world; });
    if (found != data.end()) {
        found->durability -= durabilityChange;
        if (found->durability > 0.0f) {
            ShowDamageEffect(showDamage, *found, blockInfo);
            return;
        }
        // Overlay and entry go before the block does, so a durability query made while
        // DestroyBlock runs already finds the cell undamaged.
        RemoveOverlay(*found);
        data.erase(found);
        block.DestroyBlock(blockInfo);
        return;
    }
    const auto full = static_cast<float>(block.durability);
    // A hit that takes everything at once leaves no entry behind. A block of durability 5 hit for
    // 5 is destroyed here, while a hit for 3 stores an entry with 2 left.
    if (durabilityChange >= full) {
        block.DestroyBlock(blockInfo);
        return;
    }
    DurabilityData entry;
    entry.index = world;
    entry.durability = full - durabilityChange;
    entry.maxDurability = full;
    data.push_back(entry);
    ShowDamageEffect(showDamage, data.back(), blockInfo);
}

// The stage is taken from the entry's own maximum: a weaker block placed
// where a damaged one was inherits its entry, and measured against its own
// durability it would show a stage below 0.
void DurabilityManager::ShowDamageEffect(bool showDamage, DurabilityData& entry,
                                         const BlockInfo& blockInfo) {
    if (showDamage) {
        if (entry.damageEffect == nullptr && damageEffectTemplate != nullptr) {
            Engine::GameObject& overlay = Engine::Instantiate(*damageEffectTemplate, &transform());
            overlay.transform().SetPosition(entry.index.ToVector3());
            overlay.SetActive(true);
            entry.damageEffect = overlay.GetComponent<BlockDamageEffect>();
        }
        // The stage is kept in the entry even without an overlay, so GetStage works when no
        // template is set.
        entry.stage = StageFor(entry.durability, entry.maxDurability, blockDamageImages);
        if (entry.damageEffect != nullptr) {
            entry.damageEffect->SetSprite(entry.stage);
        }
        // Each shown hit pushes healing back by the full recovery time.
        entry.timeToRestoreDamage = Now() + damageRecoveryTime;
    }
    BlockSounds::Play(blockInfo.GetBlock().onHitSound, blockInfo.GetPosition());
}

void DurabilityManager::RemoveOverlay(DurabilityData& entry) {
    if (entry.damageEffect != nullptr) {
        Engine::Destroy(entry.damageEffect->gameObject());
        entry.damageEffect = nullptr;
    }
}

void DurabilityManager::Update() {
    const double time = Now();
    // The index advances only when an entry stays. Erasing moves the next entry into the same
    // slot, and stepping on would skip it.
    for (size_t i = 0; i < data.size();) {
        DurabilityData& entry = data[i];
        if (!(entry.timeToRestoreDamage < time)) {
            i++;
            continue;
        }
        // One pass restores at most one point, however late it runs. With 3 of 5 left and 2
        // seconds of recovery, the entry reaches 4, then 5 two seconds later, and is removed.
        entry.durability += 1.0f;
        if (entry.durability >= entry.maxDurability) {
            RemoveOverlay(entry);
            data.erase(data.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        entry.stage = StageFor(entry.durability, entry.maxDurability, blockDamageImages);
        if (entry.damageEffect != nullptr) {
            entry.damageEffect->SetSprite(entry.stage);
        }
        entry.timeToRestoreDamage = time + damageRecoveryTime;
        i++;
    }
}

void DurabilityManager::OnDestroy() {
    for (DurabilityData& entry : data) {
        RemoveOverlay(entry);
    }
    data.clear();
}

}  // namespace Delvemark
