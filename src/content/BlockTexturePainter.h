#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <utility>

#include "engine/Texture.h"
#include "framework/Random.h"

namespace Delvemark {

// Drawing tools for one 16 x 16 layer of the block texture array. Every
// random choice comes from the painter's seeded generator, one draw per
// statement, so a layer looks the same on every machine and every run.
// Coordinates: x to the right, y up (row 0 is the bottom of the face).
class BlockTexturePainter {
public:
    BlockTexturePainter(Engine::Texture2DArray& target, int32_t layer, int32_t seed);

    static constexpr int Size = 16;

    Engine::Color32 Get(int x, int y) const;
    // Writes are clipped to the layer.
    void Set(int x, int y, Engine::Color32 colour);
    void Fill(Engine::Color32 colour);
    void Rectangle(int x0, int y0, int x1, int y1, Engine::Color32 colour);  // inclusive
    void Frame(int x0, int y0, int x1, int y1, Engine::Color32 colour);
    // Every pixel a shade of the base colour, brighter or darker by up to
    // `variation` (0..255 steps on all three channels alike).
    void Noise(Engine::Color32 base, int variation);
    // Noise that repeats across the layer's edges (water and lava slide).
    void TileableNoise(Engine::Color32 dark, Engine::Color32 light, int cells);
    // Small clusters of a colour, as ore in stone.
    void Clusters(Engine::Color32 colour, int clusterCount, int pixelsPerCluster);
    void Speckle(Engine::Color32 colour, int count);
    // Rows of boards with dark seams and staggered joints (planks, chests).
    void Boards(Engine::Color32 base, int boardHeight);
    // Staggered bricks with mortar lines.
    void Bricks(Engine::Color32 brick, Engine::Color32 mortar, int brickWidth, int brickHeight);
    // Vertical bark stripes.
    void Bark(Engine::Color32 base, int variation);
    // End grain: rings around the centre inside a bark rim.
    void Rings(Engine::Color32 light, Engine::Color32 dark, Engine::Color32 bark);
    // Irregular stones with dark gaps (cobblestone, furnaces).
    void Cobbles(Engine::Color32 base, int stoneCount);
    // Thin upright strokes from the bottom row: grass blades, crops.
    void Blades(std::initializer_list<Engine::Color32> colours, int count, int minHeight,
                int maxHeight);
    // A picture drawn as 16 text rows, top row first; '.' is left as it is,
    // every other character is looked up in the palette.
    void Sprite(const char* const (&rows)[16],
                std::initializer_list<std::pair<char, Engine::Color32>> palette);
    // Multiplies every pixel's colour channels by the factor (0..2).
    void Shade(int x, int y, float factor);
    // Lays a colour over the top rows, with a ragged lower edge (grass and
    // snow over the side of a dirt block).
    void TopBand(Engine::Color32 base, int variation, int minDepth, int maxDepth);

    BrennixFramework::Random& Random() { return random; }
    // Integer in [min, max].
    int Between(int min, int max);

private:
    Engine::Texture2DArray& target;
    int32_t layer;
    BrennixFramework::Random random;
};

Engine::Color32 Rgb(int r, int g, int b, int a = 255);
Engine::Color32 Scaled(Engine::Color32 colour, float factor);

}  // namespace Delvemark
