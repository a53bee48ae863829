/*
 * Keeps the recipe list and finds the recipe that a grid makes. LoadRecipes parses text and hands
 * each parsed recipe to AddRecipe, which appends the usable ones; FindMatch scans from the front
 * and returns an index into that list.
 */
#include "items/CraftingDatabase.h"

#include <string>

#include "engine/Log.h"
#include "items/RecipeText.h"

namespace Delvemark {

CraftingDatabase* CraftingDatabase::Instance = nullptr;

CraftingDatabase::CraftingDatabase() {
    Instance = this;
}

CraftingDatabase::~CraftingDatabase() {
    if (Instance == this) {
        Instance = nullptr;
    }
}

bool CraftingDatabase::AddRecipe(CraftingRecipe recipe) {
    if (const std::string problem = recipe.Problem(); !problem.empty()) {
        Engine::Log::Error("Recipe " + recipe.name + " refused: " + problem);
        return false;
    }
    recipies.push_back(std::move(recipe));
    return true;
}

size_t CraftingDatabase::LoadRecipes(std::string_view text, std::string_view source) {
    RecipeTextResult parsed = ParseRecipeText(text, source);
    for (const std::string& problem : parsed.problems) {
        Engine::Log::Error(problem);
    }
    size_t added = 0;
    for (CraftingRecipe& recipe : parsed.recipes) {
        added += AddRecipe(std::move(recipe)) ? 1 : 0;
    }
    return added;
}

int32_t CraftingDatabase::FindMatch(
    const std::array<CraftingCell, CraftingRecipe::CellCount>& cells) const {
    // Crafting keeps the returned index, so inserting or reordering recipes while one is current
    // would make it refer to another.
    for (size_t i = 0; i < recipies.size(); i++) {
        if (recipies[i].CheckIfCanCraft(cells)) {
            return static_cast<int32_t>(i);
        }
    }
    return -1;
}

}  // namespace Delvemark
