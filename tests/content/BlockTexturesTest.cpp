/*
 * Checks the block textures that are generated in code, one 16 by 16 layer for each texture layer.
 * The tests cover the array's size, that a seed always gives the same pixels, that no layer is
 * empty or a copy of another, which layers may be see-through, and that water tiles without a
 * visible edge. Helpers hash a layer and count its texels by alpha. One test also writes all
 * layers to a picture in the build folder, which nothing compares.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>

#include "content/BlockTextures.h"
#include "content/TextureLayers.h"
#include "engine/Image.h"

namespace {

using Delvemark::BlockTextures;
using Delvemark::TextureLayer;
using Delvemark::TextureLayerCount;

// Folds in every channel of every texel in order, so the same colours in other places give a
// different value as well. The multiplication is meant to wrap, which is well defined for unsigned
// numbers.
uint64_t LayerHash(const Engine::Texture2DArray& texture, int layer) {
    uint64_t hash = 1469598103934665603ull;
    const Engine::Color32* texels = texture.LayerData(layer);
    for (int i = 0; i < texture.Width() * texture.Height(); i++) {
        for (uint8_t channel : {texels[i].r, texels[i].g, texels[i].b, texels[i].a}) {
            hash = (hash ^ channel) * 1099511628211ull;
        }
    }
    return hash;
}

// With transparent set it counts every texel below full alpha, partly see-through ones included;
// otherwise only fully opaque ones. The two counts add up to 256, the fixed 16 by 16 size of a
// layer.
int CountAlpha(const Engine::Texture2DArray& texture, int layer, bool transparent) {
    const Engine::Color32* texels = texture.LayerData(layer);
    return static_cast<int>(std::count_if(texels, texels + 256, [transparent](auto texel) {
        return transparent ? texel.a < 255 : texel.a == 255;
    }));
}

// Every layer side by side, four times enlarged, for a person to look at.
void WriteContactSheet(const Engine::Texture2DArray& texture, const std::filesystem::path& path) {
    constexpr int Columns = 16;
    constexpr int Zoom = 4;
    // Rounds up, so a last row that is only partly filled still gets its space: 17 layers need (17
    // + 15) / 16 = 2 rows.
    const int rows = (texture.LayerCount() + Columns - 1) / Columns;
    Engine::Texture sheet(Columns * 16 * Zoom, rows * 16 * Zoom, Engine::Color32{40, 40, 48, 255});
    for (int layer = 0; layer < texture.LayerCount(); layer++) {
        const int originX = (layer % Columns) * 16 * Zoom;
        // Sheet rows run bottom to top; put layer 0 at the top.
        const int originY = (rows - 1 - layer / Columns) * 16 * Zoom;
        for (int y = 0; y < 16 * Zoom; y++) {
            for (int x = 0; x < 16 * Zoom; x++) {
                // The integer division repeats each texel over a 4 by 4 square: sheet offsets 0 to
                // 3 read texel 0, and 60 to 63 read texel 15.
                const Engine::Color32 texel = texture.GetPixel(x / Zoom, y / Zoom, layer);
                // Fully transparent texels are skipped, so the holes of a cut-out layer show the
                // sheet's dark background.
                if (texel.a > 0) {
                    sheet.SetPixel(originX + x, originY + y, texel);
                }
            }
        }
    }
    Engine::WritePng(sheet.ToImage(), path);
}

TEST(BlockTexturesTest, ArrayHasOneSixteenPixelLayerPerTextureLayer) {
    const auto texture = BlockTextures::Create();
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->Width(), 16);
    EXPECT_EQ(texture->Height(), 16);
    EXPECT_EQ(texture->LayerCount(), TextureLayerCount);
    EXPECT_EQ(texture->Pixels().size(), static_cast<size_t>(16 * 16 * TextureLayerCount));
    WriteContactSheet(*texture, std::filesystem::path(DELVEMARK_BINARY_DIR) / "block_textures.png");
}

// Compares all pixels at once. Drawing code that used any source of chance other than the seed
// would break the first comparison.
TEST(BlockTexturesTest, SameSeedGivesSamePixelsAndOtherSeedsOtherPixels) {
    const auto first = BlockTextures::Create(7);
    const auto second = BlockTextures::Create(7);
    const auto other = BlockTextures::Create(8);
    EXPECT_EQ(first->Pixels(), second->Pixels());
    EXPECT_NE(first->Pixels(), other->Pixels());
}

TEST(BlockTexturesTest, EveryLayerIsDrawnAndNoTwoLayersAreAlike) {
    const auto texture = BlockTextures::Create();
    for (int layer = 0; layer < TextureLayerCount; layer++) {
        SCOPED_TRACE(layer);
        const Engine::Color32* texels = texture->LayerData(layer);
        EXPECT_TRUE(std::any_of(texels, texels + 256, [](auto texel) { return texel.a > 0; }))
            << "layer left empty";
        // Comparing only with earlier layers meets each pair once and never sets a layer against
        // itself.
        for (int earlier = 0; earlier < layer; earlier++) {
            EXPECT_NE(LayerHash(*texture, layer), LayerHash(*texture, earlier))
                << "same pixels as layer " << earlier;
        }
    }
}

TEST(BlockTexturesTest, SolidLayersAreOpaqueAndCutOutLayersHaveHoles) {
    const auto texture = BlockTextures::Create();
    for (int layer = 0; layer < TextureLayerCount; layer++) {
        SCOPED_TRACE(layer);
        const auto kind = static_cast<TextureLayer>(layer);
        const int seeThrough = CountAlpha(*texture, layer, true);
        // The answer comes from the content code, so this keeps that function and the drawn pixels
        // in step: a layer given holes without being named there fails, and so does the reverse.
        if (BlockTextures::HasTransparentTexels(kind)) {
            EXPECT_GT(seeThrough, 0);
        } else {
            EXPECT_EQ(seeThrough, 0);
        }
    }
    // Water is blended, not cut out: every texel is partly see-through.
    EXPECT_EQ(CountAlpha(*texture, Delvemark::LayerNumber(TextureLayer::Water), true), 256);
}

TEST(BlockTexturesTest, WaterRepeatsAcrossItsEdgesWithoutASeam) {
    const auto texture = BlockTextures::Create();
    const int water = Delvemark::LayerNumber(TextureLayer::Water);
    // Neighbouring texels across the wrap differ no more than neighbours inside.
    auto difference = [&](int x0, int y0, int x1, int y1) {
        const auto a = texture->GetPixel(x0, y0, water);
        const auto b = texture->GetPixel(x1, y1, water);
        return std::abs(a.b - b.b) + std::abs(a.g - b.g);
    };
    int acrossEdge = 0;
    int inside = 0;
    for (int i = 0; i < 16; i++) {
        // Column 15 meets column 0 and row 15 meets row 0 when the texture repeats, so both edges
        // are tested. The same steps between 7 and 8 show how rough the pattern is anyway.
        acrossEdge = std::max({acrossEdge, difference(15, i, 0, i), difference(i, 15, i, 0)});
        inside = std::max({inside, difference(7, i, 8, i), difference(i, 7, i, 8)});
    }
    // Eight levels of slack: if the largest step inside is 20, a step of up to 28 across the edge
    // still passes.
    EXPECT_LE(acrossEdge, inside + 8);
}

}  // namespace
