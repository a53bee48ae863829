#pragma once

#include <string_view>

#include "items/CraftingDatabase.h"

namespace Delvemark::Content {

// The game's recipes as text (the format of items/RecipeText.h), in the
// order they are tried.
std::string_view CraftingRecipeText();
// Parses and checks them into the database; every refused recipe is logged.
void LoadCraftingRecipes(CraftingDatabase& database);

}  // namespace Delvemark::Content
