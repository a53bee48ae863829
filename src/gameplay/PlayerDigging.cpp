// The player's hits on blocks.

#include <cmath>

#include "engine/Input.h"
#include "gameplay/Animal.h"
#include "gameplay/DurabilityManager.h"
#include "gameplay/Player.h"
#include "world/Block.h"
#include "world/BlockDatabase.h"
#include "world/BlockInfo.h"

namespace Delvemark {

float Player::HitDamage(const Tools& tool, BlockSubType subType, float strengthMultiplier) {
    // Truncated before multiplying: strength 2.9 with a multiplier of 1.5 deals 3.0, not 4.35.
    const float strength = std::trunc(tool.StrengthFor(subType));
    return strengthMultiplier * strength;
}

void Player::HoveringOverAnimal(Animal& animal) {
    // The attacking strength is passed on as it is, without strengthMultiplier.
    if (Engine::Input::GetMouseButtonDown(0)) {
        animal.Hit(currentTool.attackingStrength);
    }
}

void Player::BlockClicked(BlockInfo& block) {
    if (!block.chunk) {
        return;
    }
    const Block& definition = block.GetBlock();
    // Charged ahead of the hoe's early returns, so tilling, or hitting tilled dirt with a hoe,
    // changes hunger too.
    UpdateHunger(-definition.hungerDecreaseValue);
    // Without a database every block counts as Shovelled, so a hoe tills whatever it hits except
    // tilled dirt.
    const BlockSubType subType = BlockDatabase::Instance != nullptr
                                     ? BlockDatabase::Instance->GetBlockSubType(definition.type)
                                     : BlockSubType::Shovelled;
    // A hoe keeps this value on blocks it doesn't till: it wears them down by the multiplier
    // alone, whatever its own strength.
    float damage = strengthMultiplier;
    if (currentTool.type == ToolType::Hoe) {
        if (definition.type == BlockType::TilledDirt) {
            return;
        }
        if (subType == BlockSubType::Shovelled) {
            definition.ChangeBlock(block, BlockType::TilledDirt, true);
            return;
        }
    } else {
        damage = HitDamage(currentTool, subType, strengthMultiplier);
    }
    if (DurabilityManager::Instance != nullptr) {
        DurabilityManager::Instance->ChangeDurability(block, damage, true);
    }
}

}  // namespace Delvemark
