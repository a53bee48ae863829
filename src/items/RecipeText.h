#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "items/CraftingRecipe.h"

namespace Delvemark {

// Recipes written as text, one block per recipe:
//
//   make StonePickaxe
//   sss
//   .k.
//   .k.
//   s = Block Stone
//   k = OakStick
//
// The header names the output (an item type, for Block also its block type)
// and optionally a count ("x4"). Three lines of three symbols draw the cells:
// "." needs an empty cell, "*" any item, any other symbol is named below the
// pattern as an item (type, for Block its block type) or as "group" and a
// group name. Lines starting with "#" and blank lines are ignored.
struct RecipeTextResult {
    std::vector<CraftingRecipe> recipes;
    // One line per recipe left out, saying where and why.
    std::vector<std::string> problems;
};

RecipeTextResult ParseRecipeText(std::string_view text, std::string_view source);

}  // namespace Delvemark
