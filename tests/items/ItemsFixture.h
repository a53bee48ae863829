#pragma once

#include <gtest/gtest.h>

#include "content/BlockCatalogue.h"
#include "content/ItemCatalogue.h"
#include "items/ItemDatabase.h"
#include "persistence/Saving.h"
#include "persistence/TempDataFolder.h"
#include "world/BlockDatabase.h"

namespace ItemTests {

using Delvemark::BlockType;
using Delvemark::InventoryType;
using Delvemark::ItemData;
using Delvemark::StackAddress;
using Delvemark::Enums::ItemType;

// The catalogues and a save store in a fresh folder; the quick bar made as
// a new world makes it.
class ItemsFixture : public ::testing::Test {
protected:
    ItemsFixture() {
        Delvemark::FillBlockDatabase(blocks);
        blocks.Start();
        Delvemark::Content::FillItemDatabase(database);
        database.store = &saving;
        database.StartWorld(true);
    }
    ~ItemsFixture() override { Delvemark::BlockDatabase::Instance = nullptr; }

    // A stack of the catalogue's kind, as the database makes them.
    ItemData MakeStack(ItemType type, int32_t count,
                       BlockType blockType = BlockType::Uncalculated) {
        ItemData stack(database.Definition(type), blockType, count);
        stack.stackId = database.NextStackId();
        return stack;
    }
    int32_t CountAt(InventoryType type, int32_t index) {
        const ItemData* stack = database.Stack({type, index});
        return stack != nullptr ? stack->count : 0;
    }

    TempDataFolder folder;
    Delvemark::Saving saving{folder.path};
    Delvemark::BlockDatabase blocks;
    Delvemark::ItemDatabase database;
};

}  // namespace ItemTests
