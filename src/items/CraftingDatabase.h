#pragma once

#include <array>
#include <string_view>
#include <vector>

#include "items/CraftingRecipe.h"

namespace Delvemark {

// The recipes in the order they are tried: the first that matches wins.
class CraftingDatabase {
public:
    static CraftingDatabase* Instance;

    CraftingDatabase();
    ~CraftingDatabase();
    CraftingDatabase(const CraftingDatabase&) = delete;
    CraftingDatabase& operator=(const CraftingDatabase&) = delete;

    std::vector<CraftingRecipe> recipies;

    // Appends a recipe that can be used; refuses (with a log line) one whose
    // rules would match without ingredients or that makes nothing.
    bool AddRecipe(CraftingRecipe recipe);
    // Parses recipe text (see RecipeText.h) and adds every sound recipe;
    // each recipe left out is logged. Returns the number added.
    size_t LoadRecipes(std::string_view text, std::string_view source);
    // The first recipe whose nine rules hold; -1 when none does.
    int32_t FindMatch(const std::array<CraftingCell, CraftingRecipe::CellCount>& cells) const;
};

}  // namespace Delvemark
