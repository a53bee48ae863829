#include "content/Trees.h"

namespace Delvemark::Content {

namespace {

using Generators::ShapeGenerator;
using Generators::TreeGenerator;

struct TreeRecipe {
    TreeType type;
    BlockType wood;
    BlockType alternateWood;
    float alternateWoodChance;
    BlockType leaves;
    BlockType alternateLeaves;
    float alternateLeafChance;
    int32_t minHeight, maxHeight;
    int32_t minWidth, maxWidth;
    int32_t minLeafRange, maxLeafRange;
    ShapeGenerator::Type shape;
    std::vector<int32_t> customShape;
    bool cutCorners;
};

}  // namespace

void ConfigureTrees(TreeGenerator& trees) {
    using enum BlockType;
    using Shape = ShapeGenerator::Type;
    // The crown size is trunk width + leaf range; the trunk grows through the crown.
    // None grows nothing; its row only keeps the tables complete. Oak: a round
    // crown on a short trunk, now and then a vine-grown log. Pine: tall and
    // narrow, a cone of needles widening downwards. Birch: a pale trunk, a slim
    // crown in layers. African: the savanna's flat-topped tree. Spruce: the mega
    // taiga's thick trunks, a stepped pyramid of needles. Cactus and reed are
    // bare stems: no crown layers.
    // clang-format off
    const TreeRecipe recipes[] = {
        // type              wood       alternate     chance  leaves        alternate     chance  height  width  leaf range  shape                crown layers     cut corners
        {TreeType::None,    Air,       Air,          0.0f,   Air,          Air,          0.0f,   0, 0,   0, 0,  0, 0,       Shape::CustomShape,  {},              false},
        {TreeType::Oak,     OakWood,   OakWoodVines, 0.08f,  OakLeaves,    OakLeaves,    0.0f,   4, 6,   1, 1,  3, 4,       Shape::Sphere,       {},              false},
        {TreeType::Pine,    LogSpruce, LogSpruce,    0.0f,   LeavesSpruce, LeavesSpruce, 0.0f,   6, 9,   1, 1,  4, 6,       Shape::ThinPyramid,  {},              true},
        {TreeType::Birch,   YewWood,   YewWood,      0.0f,   OakLeaves,    OakLeaves,    0.0f,   5, 7,   1, 1,  2, 3,       Shape::CustomShape,  {1, 3, 5, 5, 3}, true},
        {TreeType::African, OakWood,   OakWood,      0.0f,   OakLeaves,    OakLeaves,    0.0f,   4, 5,   1, 1,  4, 5,       Shape::CustomShape,  {5, 7, 7},       true},
        {TreeType::Spruce,  LogSpruce, LogSpruce,    0.0f,   LeavesSpruce, LeavesSpruce, 0.0f,   10, 14, 2, 2,  4, 5,       Shape::Pyramid,      {},              true},
        {TreeType::Cactus,  Cactus,    Cactus,       0.0f,   Cactus,       Cactus,       0.0f,   2, 4,   1, 1,  0, 0,       Shape::CustomShape,  {},              false},
        {TreeType::Reed,    Reed,      Reed,         0.0f,   Reed,         Reed,         0.0f,   2, 3,   1, 1,  0, 0,       Shape::CustomShape,  {},              false},
    };
    // clang-format on
    for (const TreeRecipe& recipe : recipes) {
        const auto kind = static_cast<size_t>(recipe.type);
        trees.types[kind] = recipe.type;
        trees.woodTypes[kind] = recipe.wood;
        trees.alternateWoodTypes[kind] = recipe.alternateWood;
        trees.alternateWoodChance[kind] = recipe.alternateWoodChance;
        trees.leafTypes[kind] = recipe.leaves;
        trees.alternateLeafTypes[kind] = recipe.alternateLeaves;
        trees.alternateLeafChance[kind] = recipe.alternateLeafChance;
        trees.minHeights[kind] = recipe.minHeight;
        trees.maxHeights[kind] = recipe.maxHeight;
        trees.minWidths[kind] = recipe.minWidth;
        trees.maxWidths[kind] = recipe.maxWidth;
        trees.minLeafRanges[kind] = recipe.minLeafRange;
        trees.maxLeafRanges[kind] = recipe.maxLeafRange;
        trees.leafShapes[kind] = recipe.shape;
        trees.customShapeInstructions[kind].data = recipe.customShape;
        trees.cutCorners[kind] = recipe.cutCorners;
    }
}

}  // namespace Delvemark::Content
