#pragma once

#include "items/ItemDatabase.h"

namespace Delvemark::Content {

// Fills the database with the item definitions (one per ItemType), the
// super-group of every group, the group descriptions and the starting lists.
void FillItemDatabase(ItemDatabase& database);

}  // namespace Delvemark::Content
