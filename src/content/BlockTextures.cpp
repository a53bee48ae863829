/*
 * Paints a pixel-art picture into each layer of a texture array, using small recipes that stack
 * noise, speckles, frames and sprites. Create makes the array and calls DrawLayer for one layer
 * after another. DrawLayer seeds a painter for that layer, clears it and passes it to Draw, which
 * looks the layer up in a table of recipes and falls back to the wool colours. Later strokes in a
 * recipe cover earlier ones, so their order is part of the picture. The coordinates are written
 * for texels 0 to 15 in both directions.
 */
#include "content/BlockTextures.h"

#include "content/BlockTexturePainter.h"
#include "content/BlockTextureSprites.h"

namespace Delvemark {

using Engine::Color32;
using TL = TextureLayer;

namespace {

// These tints are shared between recipes, so a change to one spreads: StoneGrey colours stone and
// cobblestone and lies under the ores, and DirtBrown also shows in the grass sides, the snow side
// and tilled dirt.
const Color32 StoneGrey = Rgb(126, 126, 126);
const Color32 DirtBrown = Rgb(134, 96, 66);
const Color32 GrassGreen = Rgb(96, 158, 54);
const Color32 SavanaGreen = Rgb(150, 156, 78);
const Color32 OakBark = Rgb(104, 82, 50);
const Color32 OakLight = Rgb(176, 142, 88);
const Color32 OakDark = Rgb(146, 114, 66);
const Color32 PlankBrown = Rgb(164, 128, 78);
const Color32 YewBark = Rgb(86, 54, 38);
const Color32 SpruceBark = Rgb(62, 44, 28);
// The fourth argument is the alpha. This colour is both the canvas a layer starts from and the
// paint that cuts holes into leaves and door windows.
const Color32 Transparent = Rgb(0, 0, 0, 0);

// The wool colours, in the order of the wool layers.
const Color32 WoolColours[16] = {
    Rgb(26, 26, 30),   Rgb(52, 64, 168),   Rgb(110, 70, 40),   Rgb(22, 140, 148),
    Rgb(66, 70, 74),   Rgb(82, 108, 28),   Rgb(70, 160, 214),  Rgb(110, 184, 26),
    Rgb(184, 64, 174), Rgb(236, 116, 20),  Rgb(236, 140, 170), Rgb(118, 44, 164),
    Rgb(160, 40, 36),  Rgb(142, 142, 136), Rgb(232, 234, 234), Rgb(246, 198, 40),
};

// The flecks are scaled from the base colour, so the three shades move together when DirtBrown
// changes: its red of 134 becomes about 96 in the dark flecks and 161 in the light ones.
void Dirt(BlockTexturePainter& p) {
    p.Noise(DirtBrown, 10);
    p.Speckle(Scaled(DirtBrown, 0.72f), 22);
    p.Speckle(Scaled(DirtBrown, 1.2f), 14);
}

// Ore paints its clusters over this, so extra detail added here also appears around every ore.
void Stone(BlockTexturePainter& p) {
    p.Noise(StoneGrey, 9);
    p.Clusters(Scaled(StoneGrey, 0.82f), 6, 5);
    p.Speckle(Scaled(StoneGrey, 1.12f), 10);
}

// The dirt has to come first because it covers the whole texture. The band laid over it takes the
// colour of whatever lies on top, which is either of the two grasses or snow.
void GrassSide(BlockTexturePainter& p, Color32 top) {
    Dirt(p);
    p.TopBand(top, 12, 2, 5);
}

void Ore(BlockTexturePainter& p, Color32 colour) {
    Stone(p);
    p.Clusters(colour, 5, 6);
}

void Leaves(BlockTexturePainter& p, Color32 base, int holes) {
    p.Noise(base, 16);
    p.Speckle(Scaled(base, 0.7f), 30);
    p.Speckle(Scaled(base, 1.25f), 14);
    // The holes come last, since a speckle painted after them could fill one again. Oak asks for
    // 40 and spruce for 34, so spruce foliage comes out a little denser.
    p.Speckle(Transparent, holes);
}

// The four furnace layers share one recipe and leave it at different points: the top after the
// cobbles, the side after the rim, the unlit front after the opening and the bar. Only the lit
// front reaches the flames.
void Furnace(BlockTexturePainter& p, TL layer) {
    p.Cobbles(Rgb(116, 116, 116), 12);
    if (layer == TL::FurnaceTop) {
        return;
    }
    p.Frame(0, 0, 15, 15, Rgb(80, 80, 80));
    if (layer == TL::FurnaceSide) {
        return;
    }
    p.Rectangle(3, 2, 12, 8, Rgb(34, 32, 30));
    p.Frame(3, 2, 12, 8, Rgb(70, 70, 70));
    p.Rectangle(3, 11, 12, 12, Rgb(70, 70, 70));
    if (layer == TL::FurnaceFrontLit) {
        for (int x = 4; x <= 11; x++) {
            // Each column gets a flame of its own height, 1 to 4 texels counted from row 3. At 4
            // it fills rows 3 to 6, yellow on row 3 and orange on the others, and so stays within
            // the opening, whose inner rows are 3 to 7.
            const int flame = p.Between(1, 4);
            for (int y = 3; y < 3 + flame; y++) {
                p.Set(x, y, y == 3 ? Rgb(255, 220, 90) : Rgb(240, 120, 30));
            }
        }
    }
}

// Serves six layers: `stone` picks the material, while `layer` only decides which face is drawn. A
// side is what remains when the layer is neither a front nor a top. The flag and the layer come
// from the same table row and have to agree.
void Chest(BlockTexturePainter& p, TL layer, bool stone) {
    if (stone) {
        p.Noise(Rgb(132, 132, 134), 7);
    } else {
        p.Boards(Rgb(150, 110, 58), 4);
    }
    const Color32 rim = stone ? Rgb(80, 80, 84) : Rgb(82, 56, 28);
    p.Frame(0, 0, 15, 15, rim);
    const bool front = layer == TL::OakChestFront || layer == TL::StoneChestFront;
    const bool top = layer == TL::OakChestTop || layer == TL::StoneChestTop;
    if (!top) {
        // The lid's edge.
        p.Rectangle(0, 10, 15, 10, rim);
    }
    if (front) {
        // The latch spans rows 8 to 11 and crosses the lid's edge on row 10, so it must be painted
        // after that edge or the edge would cut it in two.
        p.Rectangle(7, 8, 8, 11, Rgb(196, 196, 200));
        p.Set(7, 8, Rgb(120, 120, 126));
    }
}

void Door(BlockTexturePainter& p, bool upper, bool stone) {
    if (stone) {
        p.Noise(Rgb(122, 122, 124), 6);
    } else {
        p.Noise(PlankBrown, 6);
        // Plank seams at columns 0, 4, 8 and 12. The rim painted afterwards covers the one at
        // column 0.
        for (int x = 0; x < 16; x += 4) {
            p.Rectangle(x, 0, x, 15, Scaled(PlankBrown, 0.7f));
        }
    }
    const Color32 rim = stone ? Rgb(78, 78, 80) : Rgb(96, 68, 36);
    p.Frame(0, 0, 15, 15, rim);
    if (upper) {
        // Two small windows.
        p.Rectangle(3, 7, 6, 12, Transparent);
        p.Rectangle(9, 7, 12, 12, Transparent);
        // Each frame is one texel larger than its window on every side, so it borders the hole
        // without covering it: columns 3 to 6 stay clear while 2 and 7 carry the rim. These holes
        // are why HasTransparentTexels lists the upper doors and not the lower ones.
        p.Frame(2, 6, 7, 13, rim);
        p.Frame(8, 6, 13, 13, rim);
    } else {
        p.Rectangle(12, 12, 13, 13, Rgb(60, 60, 60));
        p.Frame(3, 2, 12, 9, rim);
    }
}

void StoneBrick(BlockTexturePainter& p, TL layer) {
    p.Bricks(Rgb(122, 122, 122), Rgb(84, 84, 84), 8, 4);
    if (layer == TL::StoneBrickCarved) {
        // The noise covers the bricks laid above, so the carved variant starts again from a plain
        // face. The cracked and mossy variants keep the bricks and add to them.
        p.Noise(Rgb(122, 122, 122), 5);
        p.Frame(0, 0, 15, 15, Rgb(84, 84, 84));
        p.Frame(2, 2, 13, 13, Rgb(100, 100, 100));
        p.Frame(5, 5, 10, 10, Rgb(84, 84, 84));
        p.Rectangle(7, 7, 8, 8, Rgb(84, 84, 84));
    } else if (layer == TL::StoneBrickCracked) {
        // The crack takes one texel per row from row 15 down to row 0, each at most one column
        // away from the last, so its texels touch at least diagonally.
        int x = p.Between(3, 12);
        for (int y = 15; y >= 0; y--) {
            p.Set(x, y, Rgb(58, 58, 58));
            x += p.Between(-1, 1);
        }
    } else if (layer == TL::StoneBrickMossy) {
        p.Clusters(Rgb(80, 120, 52), 6, 7);
    }
}

void Wool(BlockTexturePainter& p, Color32 colour) {
    p.Noise(colour, 6);
    for (int y = 0; y < 16; y++) {
        // Starting at column 0 on even rows and column 1 on odd rows darkens every other texel.
        // The result is a checkerboard of 128 darker texels that reads as a weave.
        for (int x = (y % 2); x < 16; x += 2) {
            p.Shade(x, y, 0.93f);
        }
    }
}

void Cactus(BlockTexturePainter& p, bool top) {
    const Color32 green = Rgb(70, 134, 50);
    p.Noise(green, 6);
    if (top) {
        p.Frame(0, 0, 15, 15, Rgb(48, 100, 34));
        p.Frame(3, 3, 12, 12, Rgb(88, 154, 60));
        return;
    }
    // Ribs at columns 1, 4, 7, 10 and 13.
    for (int x = 1; x < 16; x += 3) {
        p.Rectangle(x, 0, x, 15, Rgb(54, 110, 38));
    }
    // The positions are drawn independently, so two spines can land on the same texel and fewer
    // than ten may show.
    for (int spine = 0; spine < 10; spine++) {
        const int x = p.Between(0, 15);
        const int y = p.Between(0, 15);
        p.Set(x, y, Rgb(28, 38, 20));
    }
}

void Pumpkin(BlockTexturePainter& p, TL layer) {
    const Color32 orange = Rgb(214, 120, 24);
    p.Noise(orange, 8);
    if (layer == TL::PumpkinTop) {
        p.Frame(0, 0, 15, 15, Scaled(orange, 0.8f));
        p.Rectangle(7, 7, 8, 8, Rgb(90, 70, 30));
        return;
    }
    // Side and face share this ribbed skin, with darker lines at columns 0, 4, 8 and 12. The face
    // is drawn over the ribs and would be striped by them if the order were reversed.
    for (int x = 0; x < 16; x += 4) {
        p.Rectangle(x, 0, x, 15, Scaled(orange, 0.78f));
    }
    if (layer == TL::PumpkinFace) {
        BlockTextureSprites::PumpkinFace(p);
    }
}

// The painting of every layer that has one of its own; the wool layers are
// painted from their colour table.
void PaintGrassTop(BlockTexturePainter& p, TL) {
    p.Noise(GrassGreen, 14);
    p.Speckle(Scaled(GrassGreen, 0.78f), 26);
}

void PaintSavanaGrassTop(BlockTexturePainter& p, TL) {
    p.Noise(SavanaGreen, 12);
    p.Speckle(Scaled(SavanaGreen, 0.8f), 24);
}

void PaintSand(BlockTexturePainter& p, TL) {
    p.Noise(Rgb(218, 206, 160), 7);
    p.Speckle(Rgb(196, 182, 136), 20);
}

void PaintLava(BlockTexturePainter& p, TL) {
    p.TileableNoise(Rgb(200, 60, 10), Rgb(255, 170, 40), 4);
    p.Speckle(Rgb(255, 220, 110), 8);
}

void PaintIce(BlockTexturePainter& p, TL) {
    // An alpha of 210 or 220 instead of the full 255 lets the background through, which is why ice
    // is listed in HasTransparentTexels although it has no holes.
    p.Noise(Rgb(156, 188, 244, 210), 6);
    p.Speckle(Rgb(214, 230, 255, 220), 12);
}

void PaintStoneTiles(BlockTexturePainter& p, TL) {
    p.Noise(Rgb(142, 142, 142), 5);
    // The rim and the two crossing lines leave four tiles. With 16 texels there is no middle one,
    // so the lines sit at 7 and the tiles differ slightly: texels 1 to 6 on one side, 8 to 14 on
    // the other.
    p.Frame(0, 0, 15, 15, Rgb(96, 96, 96));
    p.Rectangle(0, 7, 15, 7, Rgb(96, 96, 96));
    p.Rectangle(7, 0, 7, 15, Rgb(96, 96, 96));
}

void PaintCraftingBenchTop(BlockTexturePainter& p, TL) {
    p.Boards(PlankBrown, 4);
    p.Frame(0, 0, 15, 15, Rgb(96, 68, 36));
    p.Frame(3, 3, 12, 12, Rgb(110, 80, 44));
    p.Rectangle(7, 3, 8, 12, Rgb(110, 80, 44));
}

// Paints both the side and the front of the bench. The front is the same side with tools added, so
// the two match where they meet.
void PaintCraftingBenchSide(BlockTexturePainter& p, TL layer) {
    p.Boards(PlankBrown, 4);
    p.Rectangle(0, 12, 15, 15, Rgb(118, 86, 48));
    if (layer == TL::CraftingBenchFront) {
        // A saw and a hammer hanging on the front.
        p.Rectangle(3, 4, 6, 9, Rgb(170, 170, 176));
        p.Rectangle(3, 9, 4, 10, Rgb(90, 60, 30));
        p.Rectangle(10, 3, 10, 9, Rgb(90, 60, 30));
        p.Rectangle(9, 9, 12, 10, Rgb(120, 120, 126));
    }
}

void PaintOakWoodVines(BlockTexturePainter& p, TL) {
    p.Bark(OakBark, 6);
    for (int vine = 0; vine < 4; vine++) {
        int x = p.Between(0, 15);
        // The lower limit is drawn again for every row, so a vine has no length fixed in advance.
        // Rows 15 to 9 are always painted, below that each row may be the last, and row 2 is the
        // lowest one possible.
        for (int y = 15; y >= p.Between(2, 9); y--) {
            p.Set(x, y, Rgb(56, 120, 34));
            // Adding 16 before the remainder keeps the column from going negative: a step of -1
            // from column 0 gives 15. A vine that leaves at one edge comes back at the other.
            x = (x + p.Between(-1, 1) + 16) % 16;
        }
    }
}

void PaintTilledDirtTop(BlockTexturePainter& p, TL) {
    p.Noise(Scaled(DirtBrown, 0.8f), 8);
    // Furrows on rows 1, 5, 9 and 13. The spacing of 4 divides 16, so the pattern continues evenly
    // into the neighbouring block.
    for (int y = 1; y < 16; y += 4) {
        p.Rectangle(0, y, 15, y, Scaled(DirtBrown, 0.55f));
    }
}

void PaintDryDirt(BlockTexturePainter& p, TL) {
    p.Noise(Rgb(176, 136, 92), 8);
    for (int crack = 0; crack < 4; crack++) {
        int x = p.Between(0, 15);
        int y = p.Between(0, 15);
        // A crack moves one row per step while wandering sideways, and wraps at the edges. One
        // that starts on row 13 covers rows 13, 14, 15, 0, 1 and 2.
        for (int step = 0; step < 6; step++) {
            p.Set(x, y, Rgb(118, 86, 54));
            x = (x + p.Between(-1, 1) + 16) % 16;
            y = (y + 1) % 16;
        }
    }
}

void PaintAlternateGrassDecoration(BlockTexturePainter& p, TL) {
    // The blades fill only part of the layer. The gaps between them keep the transparent fill that
    // DrawLayer put down first.
    p.Blades({Rgb(100, 160, 60), Rgb(76, 140, 46)}, 12, 4, 10);
    p.Speckle(Rgb(240, 230, 120), 3);
}

void PaintBedrock(BlockTexturePainter& p, TL) {
    p.Noise(Rgb(70, 70, 70), 30);
    p.Clusters(Rgb(24, 24, 24), 8, 6);
}

void PaintGravel(BlockTexturePainter& p, TL) {
    p.Noise(Rgb(130, 122, 118), 24);
    p.Clusters(Rgb(96, 88, 84), 8, 4);
}

// Also paints the bottom, in a darker red and without the spot of 2 x 2 texels in the centre.
void PaintTntTop(BlockTexturePainter& p, TL layer) {
    p.Noise(layer == TL::TntTop ? Rgb(176, 60, 44) : Rgb(150, 50, 38), 8);
    p.Frame(0, 0, 15, 15, Rgb(120, 36, 26));
    if (layer == TL::TntTop) {
        p.Rectangle(7, 7, 8, 8, Rgb(60, 56, 52));
    }
}

void PaintStoneSlabTop(BlockTexturePainter& p, TL) {
    p.Noise(Rgb(160, 160, 160), 4);
    p.Frame(0, 0, 15, 15, Rgb(116, 116, 116));
}

void PaintStoneSlabSide(BlockTexturePainter& p, TL) {
    p.Noise(Rgb(160, 160, 160), 4);
    p.Frame(0, 0, 15, 15, Rgb(116, 116, 116));
    // Two rows thick because the middle of 16 rows falls between 7 and 8. This leaves equal halves
    // of six rows each, 1 to 6 and 9 to 14.
    p.Rectangle(0, 7, 15, 8, Rgb(116, 116, 116));
}

// Pairs a layer with the function that paints it. A plain function pointer is enough because the
// lambdas in the table capture nothing. The function is given the layer as well, so one recipe can
// serve several rows, as Furnace does.
struct LayerPainting {
    TL layer;
    void (*paint)(BlockTexturePainter& p, TL layer);
};

// clang-format off
const LayerPainting LayerPaintings[] = {
    {TL::Stone, [](BlockTexturePainter& p, TL) { Stone(p); }},
    {TL::Cobblestone, [](BlockTexturePainter& p, TL) { p.Cobbles(StoneGrey, 10); }},
    {TL::Dirt, [](BlockTexturePainter& p, TL) { Dirt(p); }},
    {TL::GrassTop, PaintGrassTop},
    {TL::GrassSide, [](BlockTexturePainter& p, TL) { GrassSide(p, GrassGreen); }},
    {TL::SavanaGrassTop, PaintSavanaGrassTop},
    {TL::SavanaGrassSide, [](BlockTexturePainter& p, TL) { GrassSide(p, SavanaGreen); }},
    {TL::Snow, [](BlockTexturePainter& p, TL) { p.Noise(Rgb(240, 244, 250), 5); }},
    {TL::SnowSide, [](BlockTexturePainter& p, TL) { GrassSide(p, Rgb(240, 244, 250)); }},
    {TL::Sand, PaintSand},
    {TL::Water, [](BlockTexturePainter& p, TL) { p.TileableNoise(Rgb(38, 84, 190, 168), Rgb(70, 124, 226, 190), 4); }},
    {TL::Lava, PaintLava},
    {TL::Ice, PaintIce},
    {TL::StoneTiles, PaintStoneTiles},
    {TL::OakPlanks, [](BlockTexturePainter& p, TL) { p.Boards(PlankBrown, 4); }},
    {TL::CraftingBenchTop, PaintCraftingBenchTop},
    {TL::CraftingBenchSide, PaintCraftingBenchSide},
    {TL::CraftingBenchFront, PaintCraftingBenchSide},
    {TL::OakSapling, [](BlockTexturePainter& p, TL) { BlockTextureSprites::OakSapling(p); }},
    {TL::OakLeaves, [](BlockTexturePainter& p, TL) { Leaves(p, Rgb(58, 128, 38), 40); }},
    {TL::LeavesSpruce, [](BlockTexturePainter& p, TL) { Leaves(p, Rgb(44, 88, 52), 34); }},
    {TL::OakWoodSide, [](BlockTexturePainter& p, TL) { p.Bark(OakBark, 6); }},
    {TL::OakWoodTop, [](BlockTexturePainter& p, TL) { p.Rings(OakLight, OakDark, OakBark); }},
    {TL::OakWoodVines, PaintOakWoodVines},
    {TL::YewWoodSide, [](BlockTexturePainter& p, TL) { p.Bark(YewBark, 5); }},
    {TL::YewWoodTop, [](BlockTexturePainter& p, TL) { p.Rings(Rgb(150, 96, 64), Rgb(122, 76, 50), YewBark); }},
    {TL::LogSpruceSide, [](BlockTexturePainter& p, TL) { p.Bark(SpruceBark, 5); }},
    {TL::LogSpruceTop, [](BlockTexturePainter& p, TL) { p.Rings(Rgb(150, 114, 70), Rgb(118, 88, 52), SpruceBark); }},
    {TL::TilledDirtTop, PaintTilledDirtTop},
    {TL::DryDirt, PaintDryDirt},
    {TL::WheatSeeds, [](BlockTexturePainter& p, TL) { BlockTextureSprites::Wheat(p, false); }},
    {TL::Wheat, [](BlockTexturePainter& p, TL) { BlockTextureSprites::Wheat(p, true); }},
    {TL::FurnaceFront, [](BlockTexturePainter& p, TL layer) { Furnace(p, layer); }},
    {TL::FurnaceFrontLit, [](BlockTexturePainter& p, TL layer) { Furnace(p, layer); }},
    {TL::FurnaceSide, [](BlockTexturePainter& p, TL layer) { Furnace(p, layer); }},
    {TL::FurnaceTop, [](BlockTexturePainter& p, TL layer) { Furnace(p, layer); }},
    {TL::OakChestFront, [](BlockTexturePainter& p, TL layer) { Chest(p, layer, false); }},
    {TL::OakChestSide, [](BlockTexturePainter& p, TL layer) { Chest(p, layer, false); }},
    {TL::OakChestTop, [](BlockTexturePainter& p, TL layer) { Chest(p, layer, false); }},
    {TL::StoneChestFront, [](BlockTexturePainter& p, TL layer) { Chest(p, layer, true); }},
    {TL::StoneChestSide, [](BlockTexturePainter& p, TL layer) { Chest(p, layer, true); }},
    {TL::StoneChestTop, [](BlockTexturePainter& p, TL layer) { Chest(p, layer, true); }},
    {TL::SavanaDecoration, [](BlockTexturePainter& p, TL) { p.Blades({Rgb(168, 160, 76), Rgb(146, 140, 62), Rgb(186, 174, 96)}, 12, 4, 11); }},
    {TL::GrassDecoration, [](BlockTexturePainter& p, TL) { p.Blades({Rgb(86, 150, 48), Rgb(70, 130, 40)}, 10, 3, 8); }},
    {TL::ThickerGrassDecoration, [](BlockTexturePainter& p, TL) { p.Blades({Rgb(86, 150, 48), Rgb(70, 130, 40), Rgb(104, 170, 58)}, 18, 6, 14); }},
    {TL::AlternateGrassDecoration, PaintAlternateGrassDecoration},
    {TL::WoodenDoorLower, [](BlockTexturePainter& p, TL) { Door(p, false, false); }},
    {TL::WoodenDoorUpper, [](BlockTexturePainter& p, TL) { Door(p, true, false); }},
    {TL::StoneDoorLower, [](BlockTexturePainter& p, TL) { Door(p, false, true); }},
    {TL::StoneDoorUpper, [](BlockTexturePainter& p, TL) { Door(p, true, true); }},
    {TL::Bedrock, PaintBedrock},
    {TL::Gravel, PaintGravel},
    {TL::CoalOre, [](BlockTexturePainter& p, TL) { Ore(p, Rgb(34, 34, 34)); }},
    {TL::GoldOre, [](BlockTexturePainter& p, TL) { Ore(p, Rgb(246, 206, 52)); }},
    {TL::DiamondOre, [](BlockTexturePainter& p, TL) { Ore(p, Rgb(92, 226, 216)); }},
    {TL::IronOre, [](BlockTexturePainter& p, TL) { Ore(p, Rgb(214, 172, 142)); }},
    {TL::Poppy, [](BlockTexturePainter& p, TL) { BlockTextureSprites::Poppy(p); }},
    {TL::Tulip, [](BlockTexturePainter& p, TL) { BlockTextureSprites::Tulip(p); }},
    {TL::WoodenLadder, [](BlockTexturePainter& p, TL) { BlockTextureSprites::Ladder(p); }},
    {TL::Torch, [](BlockTexturePainter& p, TL) { BlockTextureSprites::Torch(p); }},
    {TL::Rails, [](BlockTexturePainter& p, TL) { BlockTextureSprites::Rails(p); }},
    {TL::CurvedRails, [](BlockTexturePainter& p, TL) { BlockTextureSprites::CurvedRails(p); }},
    {TL::PumpkinTop, [](BlockTexturePainter& p, TL layer) { Pumpkin(p, layer); }},
    {TL::PumpkinSide, [](BlockTexturePainter& p, TL layer) { Pumpkin(p, layer); }},
    {TL::PumpkinFace, [](BlockTexturePainter& p, TL layer) { Pumpkin(p, layer); }},
    {TL::TntTop, PaintTntTop},
    {TL::TntBottom, PaintTntTop},
    {TL::TntSide, [](BlockTexturePainter& p, TL) { BlockTextureSprites::TntSide(p); }},
    {TL::StoneSlabTop, PaintStoneSlabTop},
    {TL::StoneSlabSide, PaintStoneSlabSide},
    {TL::StoneBrick, [](BlockTexturePainter& p, TL layer) { StoneBrick(p, layer); }},
    {TL::StoneBrickCarved, [](BlockTexturePainter& p, TL layer) { StoneBrick(p, layer); }},
    {TL::StoneBrickCracked, [](BlockTexturePainter& p, TL layer) { StoneBrick(p, layer); }},
    {TL::StoneBrickMossy, [](BlockTexturePainter& p, TL layer) { StoneBrick(p, layer); }},
    {TL::CactusTop, [](BlockTexturePainter& p, TL) { Cactus(p, true); }},
    {TL::CactusSide, [](BlockTexturePainter& p, TL) { Cactus(p, false); }},
    {TL::Deadbush, [](BlockTexturePainter& p, TL) { BlockTextureSprites::Deadbush(p); }},
    {TL::Reed, [](BlockTexturePainter& p, TL) { BlockTextureSprites::Reed(p); }},
    {TL::Count, [](BlockTexturePainter&, TL) {}},  // the layer count, not a layer
};
// clang-format on

void Draw(BlockTexturePainter& p, TL layer) {
    // The first row with a matching layer wins and ends the search, so a second row for the same
    // layer would have no effect.
    for (const LayerPainting& painting : LayerPaintings) {
        if (painting.layer == layer) {
            painting.paint(p, layer);
            return;
        }
    }
    // Wool layers have no row of their own. Their 16 numbers must follow one another from
    // WoolColorBlack in the order of WoolColours: an offset of 15 picks the last colour, Rgb(246,
    // 198, 40). A layer that has no row and lies outside this range stays as DrawLayer cleared it,
    // fully transparent.
    const int wool = LayerNumber(layer) - LayerNumber(TL::WoolColorBlack);
    if (wool >= 0 && wool < 16) {
        Wool(p, WoolColours[wool]);
    }
}

}  // namespace

// This list is kept by hand and has to follow the recipes. Anything not named counts as opaque, so
// a new layer with holes or with an alpha below 255 needs a case here.
bool BlockTextures::HasTransparentTexels(TextureLayer layer) {
    switch (layer) {
        case TL::OakSapling:
        case TL::OakLeaves:
        case TL::LeavesSpruce:
        case TL::WheatSeeds:
        case TL::Wheat:
        case TL::SavanaDecoration:
        case TL::GrassDecoration:
        case TL::ThickerGrassDecoration:
        case TL::AlternateGrassDecoration:
        case TL::WoodenDoorUpper:
        case TL::StoneDoorUpper:
        case TL::Poppy:
        case TL::Tulip:
        case TL::WoodenLadder:
        case TL::Torch:
        case TL::Rails:
        case TL::CurvedRails:
        case TL::Deadbush:
        case TL::Reed:
        case TL::Water:
        case TL::Ice:
            return true;
        default:
            return false;
    }
}

// Can also repaint a single layer of an existing array. It does not call MarkChanged; Create does
// that once, after its last layer.
void BlockTextures::DrawLayer(Engine::Texture2DArray& target, TextureLayer layer, int32_t seed) {
    const int32_t number = LayerNumber(layer);
    // Each layer gets a generator of its own, so changing one layer's recipe
    // leaves the others' pixels alone.
    const int32_t layerSeed = static_cast<int32_t>(static_cast<uint32_t>(seed) * 2654435761u +
                                                   static_cast<uint32_t>(number));
    // The seed is mixed in unsigned arithmetic, where overflow simply wraps, and the mask then
    // drops the sign bit so that the painter gets a value of zero or more. Seed 1 and layer 3 give
    // 2654435764, which the mask turns into 506952116.
    BlockTexturePainter painter(target, number, layerSeed & 0x7FFFFFFF);
    // Plants and other sprites paint only some texels, so the rest must be cleared first. This
    // also removes the old picture when a layer is drawn again.
    painter.Fill(Transparent);
    Draw(painter, layer);
}

std::shared_ptr<Engine::Texture2DArray> BlockTextures::Create(int32_t seed) {
    auto texture = std::make_shared<Engine::Texture2DArray>(BlockTextureSize, BlockTextureSize,
                                                            TextureLayerCount);
    // Relies on the layers being numbered from 0 to TextureLayerCount - 1 without gaps, since each
    // number is cast straight to a TextureLayer.
    for (int32_t layer = 0; layer < TextureLayerCount; layer++) {
        DrawLayer(*texture, static_cast<TextureLayer>(layer), seed);
    }
    // Point filtering keeps the texels as hard-edged squares when a block is seen up close;
    // smoothing would blur 16 texels across a whole face.
    texture->filter = Engine::TextureFilter::Point;
    texture->generateMipmaps = true;
    // Comes after the pixels and the settings are complete, so that one call covers them all.
    texture->MarkChanged();
    return texture;
}

}  // namespace Delvemark
