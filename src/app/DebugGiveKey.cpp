/*
 * Gives a stack of one block type when a key goes down, named after the block the player looks at.
 * Update does nothing unless the player, the item database, player control and the key press are
 * all present.
 */
#include "app/DebugGiveKey.h"

#include <fmt/format.h>

#include "app/ItemGiving.h"
#include "app/PlayerLook.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "gameplay/Player.h"
#include "items/ItemDatabase.h"

namespace Delvemark::App {

void DebugGiveKey::Update() {
    if (player == nullptr || ItemDatabase::Instance == nullptr || !player->IsInControl() ||
        !Engine::Input::GetKeyDown(key)) {
        return;
    }
    const std::optional<LookedAtBlock> looked = PlayerLook::BlockLookedAt(*player);
    const char* name = looked ? BlockTypeName(looked->type) : "Stone";
    if (GiveItems(*ItemDatabase::Instance, name, StackSize)) {
        Engine::Log::Info(fmt::format("Gave {} {}", StackSize, name));
    }
}

}  // namespace Delvemark::App
