/*
 * Builds the shapes of blocks that are not plain cubes and puts them in tables indexed by block
 * type. Each shape method assembles its mesh with a fresh ModelBuilder, so no state is carried
 * from one to the next. Build calls the shape methods and stores the results, while BuildHeld
 * fills a second table with the chest variant alone. HasModel answers from its own list of types,
 * which has to be kept in step with Build by hand.
 */
#include "content/BlockModels.h"

#include "content/ModelBuilder.h"
#include "content/TextureLayers.h"

namespace Delvemark {
namespace {

// Coordinates are in blocks: x and z run from -0.5 to 0.5 around the cell's centre, y from 0 at
// the floor to 1. Ten pixels are therefore 0.625.
constexpr float Pixel = 1.0f / 16.0f;

using Side = ModelBuilder::Side;

}  // namespace

CustomMeshData BlockModels::Torch() {
    return ModelBuilder()
        .AddBox({-Pixel, 0, -Pixel}, {Pixel, 10 * Pixel, Pixel})
        .IgnoreUVData(true)
        .Finish();
}

CustomMeshData BlockModels::Slab() {
    return ModelBuilder().AddBox({-0.5f, 0, -0.5f}, {0.5f, 0.5f, 0.5f}).IgnoreUVData(true).Finish();
}

// The lower box leaves out its top because half of it lies under the raised part. The second box
// has no height and supplies just the exposed half, z 0 to 0.5 at y 0.5. The raised box drops its
// bottom, which would be hidden against the slab.
CustomMeshData BlockModels::Steps() {
    // A slab with the upper half filled at the back: the step faces +z.
    return ModelBuilder()
        .AddBox({-0.5f, 0, -0.5f}, {0.5f, 0.5f, 0.5f}, ModelBuilder::AllSides & ~Side::SideTop)
        .AddBox({-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0.5f}, Side::SideTop)
        .AddBox({-0.5f, 0.5f, -0.5f}, {0.5f, 1, 0}, ModelBuilder::AllSides & ~Side::SideBottom)
        .IgnoreUVData(true)
        .Finish();
}

// The exposed top is L-shaped, so two flat boxes make it up: a quarter at the back right and the
// whole front half. With the raised quarter they cover 0.25 + 0.5 + 0.25 of the cell, without
// overlap.
CustomMeshData BlockModels::CornerSteps() {
    // A slab with only the back-left quarter of the upper half filled.
    return ModelBuilder()
        .AddBox({-0.5f, 0, -0.5f}, {0.5f, 0.5f, 0.5f}, ModelBuilder::AllSides & ~Side::SideTop)
        .AddBox({0, 0.5f, -0.5f}, {0.5f, 0.5f, 0}, Side::SideTop)
        .AddBox({-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0.5f}, Side::SideTop)
        .AddBox({-0.5f, 0.5f, -0.5f}, {0, 1, 0}, ModelBuilder::AllSides & ~Side::SideBottom)
        .IgnoreUVData(true)
        .Finish();
}

// The half width of 2 pixels is also where FenceRailing starts its bars, so change both together.
CustomMeshData BlockModels::FencePost() {
    return ModelBuilder()
        .AddBox({-2 * Pixel, 0, -2 * Pixel}, {2 * Pixel, 1, 2 * Pixel})
        .IgnoreUVData(true)
        .Finish();
}

CustomMeshData BlockModels::FenceRailing() {
    // Two bars between the faces of this post and the next; their ends are
    // hidden inside the posts.
    const uint32_t sides = ModelBuilder::AllSides & ~(Side::SideFront | Side::SideBack);
    // The next post's centre is at z = 1 and its near face at 1 - 2/16 = 14/16, so bars from 2 to
    // 14 pixels just touch both posts. A narrower post would leave gaps and show the missing ends.
    return ModelBuilder()
        .AddBox({-Pixel, 6 * Pixel, 2 * Pixel}, {Pixel, 9 * Pixel, 14 * Pixel}, sides)
        .AddBox({-Pixel, 12 * Pixel, 2 * Pixel}, {Pixel, 15 * Pixel, 14 * Pixel}, sides)
        .IgnoreUVData(true)
        .Finish();
}

// The 0 is the layer argument, which IgnoreUVData(true) leaves to the block's first texture. It is
// passed to reach the last one: 0.5 times the height of 2 fits the texture once.
CustomMeshData BlockModels::Door() {
    // A board against the back of the cell, two blocks tall, its texture
    // spread over both.
    return ModelBuilder()
        .AddBox({-0.5f, 0, -0.5f}, {0.5f, 2, -0.5f + 3 * Pixel}, ModelBuilder::AllSides, 0, 0.5f)
        .IgnoreUVData(true)
        .Finish();
}

CustomMeshData BlockModels::Ladder() {
    // One pixel in front of the cell's back boundary, at -0.4375. At -0.5 the quad would share a
    // plane with the face of the block behind and flicker against it.
    const float z = -0.5f + Pixel;
    return ModelBuilder()
        .AddDoubleSidedQuad({0.5f, 0, z}, {-0.5f, 0, z}, {-0.5f, 1, z}, {0.5f, 1, z})
        .IgnoreUVData(true)
        .Finish();
}

CustomMeshData BlockModels::Rails() {
    // Raised a pixel off the floor so the quad does not share a plane with the top of the block
    // below.
    const float y = Pixel;
    return ModelBuilder()
        .AddDoubleSidedQuad({-0.5f, y, -0.5f}, {0.5f, y, -0.5f}, {0.5f, y, 0.5f}, {-0.5f, y, 0.5f})
        .IgnoreUVData(true)
        .Finish();
}

CustomMeshData BlockModels::Chest() {
    // The base only: the lid is an object of its own, so that it can swing.
    return ModelBuilder()
        .AddBox({-7 * Pixel, 0, -7 * Pixel}, {7 * Pixel, 10 * Pixel, 7 * Pixel})
        .IgnoreUVData(true)
        .Finish();
}

CustomMeshData BlockModels::OpenedChest() {
    // The same base: the open lid is the lid object, standing back.
    return Chest();
}

// Same footprint as Chest. The height of 14 pixels is the base's 10 plus 4 for the lid.
CustomMeshData BlockModels::WholeChest() {
    // Base and shut lid as one box, for a chest that has no lid object.
    return ModelBuilder()
        .AddBox({-7 * Pixel, 0, -7 * Pixel}, {7 * Pixel, 14 * Pixel, 7 * Pixel})
        .IgnoreUVData(true)
        .Finish();
}

CustomMeshData BlockModels::Plant() {
    return ModelBuilder().AddCrossedQuads(1.0f, 0.0f).IgnoreUVData(true).Finish();
}

// A box takes one layer for all its sides, so the walls and the two caps are added separately,
// with side masks that do not overlap. IgnoreUVData is not set here, since one texture for the
// whole block would replace both layers.
CustomMeshData BlockModels::Cactus() {
    // Inset sides with the cactus skin, full-size top and bottom.
    const float side = static_cast<float>(LayerNumber(TextureLayer::CactusSide));
    const float top = static_cast<float>(LayerNumber(TextureLayer::CactusTop));
    const uint32_t sides = Side::SideFront | Side::SideBack | Side::SideLeft | Side::SideRight;
    return ModelBuilder()
        .AddBox({-7 * Pixel, 0, -7 * Pixel}, {7 * Pixel, 1, 7 * Pixel}, sides, side)
        .AddBox({-7 * Pixel, 0, -7 * Pixel}, {7 * Pixel, 1, 7 * Pixel},
                Side::SideTop | Side::SideBottom, top)
        .Finish();
}

// Must list the same types that Build sets. A type named only here would be treated as having a
// model but get an empty record; one set only in Build would be reported as having none. New types
// fall through to false.
bool BlockModels::HasModel(BlockType type) {
    switch (type) {
        case BlockType::Torch:
        case BlockType::StoneSteps:
        case BlockType::WoodenSteps:
        case BlockType::CornerSteps:
        case BlockType::StoneSlab:
        case BlockType::FencePost:
        case BlockType::FenceRailing:
        case BlockType::WoodenDoor:
        case BlockType::StoneDoor:
        case BlockType::WoodenLadder:
        case BlockType::Rails:
        case BlockType::CurvedRails:
        case BlockType::OakChest:
        case BlockType::StoneChest:
        case BlockType::OpenedOakChest:
        case BlockType::OpenedStoneChest:
        case BlockType::OakSapling:
        case BlockType::GrassDecoration:
        case BlockType::ThickerGrassDecoration:
        case BlockType::AlternateGrassDecoration:
        case BlockType::SavanaDecoration:
        case BlockType::Poppy:
        case BlockType::Tulip:
        case BlockType::Deadbush:
        case BlockType::Reed:
        case BlockType::WheatSeeds:
        case BlockType::Wheat:
        case BlockType::Cactus:
            return true;
        default:
            return false;
    }
}

std::vector<CustomMeshData> BlockModels::Build() {
    std::vector<CustomMeshData> models(static_cast<size_t>(BlockTypeCount));
    // The table has its full size before the first call, so the order of calls does not matter,
    // and a second call for a type replaces the first. The index is unchecked: a type's value must
    // be below BlockTypeCount.
    const auto set = [&models](BlockType type, CustomMeshData model) {
        models[static_cast<size_t>(type)] = std::move(model);
    };
    set(BlockType::Torch, Torch());
    set(BlockType::StoneSteps, Steps());
    set(BlockType::WoodenSteps, Steps());
    set(BlockType::CornerSteps, CornerSteps());
    set(BlockType::StoneSlab, Slab());
    set(BlockType::FencePost, FencePost());
    set(BlockType::FenceRailing, FenceRailing());
    set(BlockType::WoodenDoor, Door());
    set(BlockType::StoneDoor, Door());
    set(BlockType::WoodenLadder, Ladder());
    set(BlockType::Rails, Rails());
    set(BlockType::CurvedRails, Rails());
    set(BlockType::OakChest, Chest());
    set(BlockType::StoneChest, Chest());
    set(BlockType::OpenedOakChest, OpenedChest());
    set(BlockType::OpenedStoneChest, OpenedChest());
    // These share one shape and differ through the first texture of their block.
    for (BlockType plant :
         {BlockType::OakSapling, BlockType::GrassDecoration, BlockType::ThickerGrassDecoration,
          BlockType::AlternateGrassDecoration, BlockType::SavanaDecoration, BlockType::Poppy,
          BlockType::Tulip, BlockType::Deadbush, BlockType::Reed, BlockType::WheatSeeds,
          BlockType::Wheat}) {
        set(plant, Plant());
    }
    set(BlockType::Cactus, Cactus());
    return models;
}

std::vector<CustomMeshData> BlockModels::BuildHeld() {
    std::vector<CustomMeshData> models(static_cast<size_t>(BlockTypeCount));
    // The opened types get the shut model as well, so a chest shown on its own looks closed in
    // either state.
    for (BlockType chest : {BlockType::OakChest, BlockType::StoneChest, BlockType::OpenedOakChest,
                            BlockType::OpenedStoneChest}) {
        models[static_cast<size_t>(chest)] = WholeChest();
    }
    return models;
}

}  // namespace Delvemark
