/*
 * Paints patterns texel by texel into one layer of a texture array. The drawing methods end in
 * Set, which drops texels outside the layer, so patterns may run over an edge without checks of
 * their own. Later strokes replace earlier ones, so methods lay a ground first and put seams,
 * cracks or rims on top. The random methods share one generator: adding, removing or reordering a
 * draw changes everything painted after it by the same painter.
 */
#include "content/BlockTexturePainter.h"

#include <algorithm>
#include <cmath>

namespace Delvemark {

using Engine::Color32;

// Clamps before narrowing, so callers may pass sums that leave the byte range: 250 + 10 becomes
// 255, where a bare cast would wrap to 4.
Color32 Rgb(int r, int g, int b, int a) {
    auto channel = [](int value) { return static_cast<uint8_t>(std::clamp(value, 0, 255)); };
    return Color32{channel(r), channel(g), channel(b), channel(a)};
}

// Alpha is passed on unscaled, so shading never changes how see-through a texel is. Results are
// rounded and then clamped by Rgb: 200 at 0.62 gives 124, and 200 at 1.4 gives 280, held at 255.
Color32 Scaled(Color32 colour, float factor) {
    auto channel = [factor](uint8_t value) {
        return static_cast<int>(std::lround(static_cast<float>(value) * factor));
    };
    return Rgb(channel(colour.r), channel(colour.g), channel(colour.b), colour.a);
}

// Keeps a reference to the texture array, which therefore has to outlive the painter.
BlockTexturePainter::BlockTexturePainter(Engine::Texture2DArray& target, int32_t layer,
                                         int32_t seed)
    : target(target), layer(layer), random(seed) {}

// Outside the layer this returns a value-initialised colour and does not touch the texture.
Color32 BlockTexturePainter::Get(int x, int y) const {
    if (x < 0 || y < 0 || x >= Size || y >= Size) {
        return Color32{};
    }
    return target.GetPixel(x, y, layer);
}

void BlockTexturePainter::Set(int x, int y, Color32 colour) {
    if (x < 0 || y < 0 || x >= Size || y >= Size) {
        return;
    }
    target.SetPixel(x, y, layer, colour);
}

void BlockTexturePainter::Fill(Color32 colour) {
    Rectangle(0, 0, Size - 1, Size - 1, colour);
}

void BlockTexturePainter::Rectangle(int x0, int y0, int x1, int y1, Color32 colour) {
    for (int y = y0; y <= y1; y++) {
        for (int x = x0; x <= x1; x++) {
            Set(x, y, colour);
        }
    }
}

// Corners are written twice with the same colour, which does no harm.
void BlockTexturePainter::Frame(int x0, int y0, int x1, int y1, Color32 colour) {
    for (int x = x0; x <= x1; x++) {
        Set(x, y0, colour);
        Set(x, y1, colour);
    }
    for (int y = y0; y <= y1; y++) {
        Set(x0, y, colour);
        Set(x1, y, colour);
    }
}

// Bounds given the wrong way round are swapped. Next receives max + 1 so that max itself can come
// up, which means max must be below the largest int.
int BlockTexturePainter::Between(int min, int max) {
    if (max < min) {
        std::swap(min, max);
    }
    return random.Next(min, max + 1);
}

// One offset serves all three channels, so a texel gets lighter or darker with little change of
// hue until a channel is clamped.
void BlockTexturePainter::Noise(Color32 base, int variation) {
    for (int y = 0; y < Size; y++) {
        for (int x = 0; x < Size; x++) {
            const int offset = Between(-variation, variation);
            Set(x, y, Rgb(base.r + offset, base.g + offset, base.b + offset, base.a));
        }
    }
}

void BlockTexturePainter::TileableNoise(Color32 dark, Color32 light, int cells) {
    // Value noise on a lattice that wraps at the layer's edges.
    const int lattice = std::max(cells, 1);
    float values[16][16] = {};
    for (int j = 0; j < lattice; j++) {
        for (int i = 0; i < lattice; i++) {
            values[j][i] = static_cast<float>(random.NextDouble());
        }
    }
    // With 4 cells a cell is 4 texels wide. Texel x = 14 then lies at 3.5, between lattice column
    // 3 and column 4 % 4 = 0, so the right edge blends towards the values used at the left edge.
    const float cellSize = static_cast<float>(Size) / static_cast<float>(lattice);
    for (int y = 0; y < Size; y++) {
        for (int x = 0; x < Size; x++) {
            const float fx = static_cast<float>(x) / cellSize;
            const float fy = static_cast<float>(y) / cellSize;
            const int i0 = static_cast<int>(fx) % lattice;
            const int j0 = static_cast<int>(fy) % lattice;
            const int i1 = (i0 + 1) % lattice;
            const int j1 = (j0 + 1) % lattice;
            const float tx = fx - std::floor(fx);
            const float ty = fy - std::floor(fy);
            // Smooths the blend so that its slope is zero at both ends of a cell; a plain linear
            // blend would show creases along the lattice lines. For example, 0.25 becomes 0.15625,
            // while 0.5 stays 0.5.
            const float sx = tx * tx * (3.0f - 2.0f * tx);
            const float sy = ty * ty * (3.0f - 2.0f * ty);
            const float bottom = values[j0][i0] + (values[j0][i1] - values[j0][i0]) * sx;
            const float top = values[j1][i0] + (values[j1][i1] - values[j1][i0]) * sx;
            const float t = bottom + (top - bottom) * sy;
            // The bytes are promoted to int before the subtraction, so b - a may be negative and
            // the blend works in either direction.
            auto mix = [t](uint8_t a, uint8_t b) {
                return static_cast<int>(std::lround(a + (b - a) * t));
            };
            Set(x, y,
                Rgb(mix(dark.r, light.r), mix(dark.g, light.g), mix(dark.b, light.b),
                    mix(dark.a, light.a)));
        }
    }
}

// Each cluster is a random walk of single steps. The walk can return to a texel, or stand still
// when clamped at an edge, so pixelsPerCluster is an upper limit on the texels covered.
void BlockTexturePainter::Clusters(Color32 colour, int clusterCount, int pixelsPerCluster) {
    for (int c = 0; c < clusterCount; c++) {
        int x = Between(1, Size - 2);
        int y = Between(1, Size - 2);
        for (int p = 0; p < pixelsPerCluster; p++) {
            const float shade = 0.8f + 0.4f * static_cast<float>(random.NextDouble());
            Set(x, y, Scaled(colour, shade));
            const int step = Between(0, 3);
            x = std::clamp(x + (step == 0 ? 1 : step == 1 ? -1 : 0), 0, Size - 1);
            y = std::clamp(y + (step == 2 ? 1 : step == 3 ? -1 : 0), 0, Size - 1);
        }
    }
}

// Positions may repeat, so count is the most texels that can change.
void BlockTexturePainter::Speckle(Color32 colour, int count) {
    for (int i = 0; i < count; i++) {
        const int x = Between(0, Size - 1);
        const int y = Between(0, Size - 1);
        Set(x, y, colour);
    }
}

void BlockTexturePainter::Boards(Color32 base, int boardHeight) {
    Noise(base, 6);
    // A height of at least 2 leaves one row between seams for grain and joints, and keeps the row
    // loop moving forward.
    const int height = std::max(boardHeight, 2);
    for (int row = 0; row * height < Size; row++) {
        const int seamY = row * height;
        for (int x = 0; x < Size; x++) {
            Set(x, seamY, Scaled(base, 0.62f));
        }
        // Grain: a few darker streaks along each board.
        for (int streak = 0; streak < 2; streak++) {
            // Streaks stay off the seam row and wrap round the right edge, so a streak of 5 from x
            // = 14 covers 14, 15, 0, 1 and 2.
            const int y = seamY + Between(1, height - 1);
            const int start = Between(0, Size - 1);
            const int length = Between(3, 7);
            for (int x = start; x < start + length; x++) {
                Set(x % Size, y, Scaled(base, 0.85f));
            }
        }
        // The two ranges don't overlap, so the joints of neighbouring boards can't line up.
        const int joint = (row % 2 == 0) ? Between(2, 6) : Between(9, 13);
        for (int y = seamY + 1; y < seamY + height; y++) {
            Set(joint, y, Scaled(base, 0.7f));
        }
    }
}

// Both brick sizes must be positive, or the loops would not advance. The bottom row and left
// column of each brick's cell are left unpainted and show the mortar from Fill.
void BlockTexturePainter::Bricks(Color32 brick, Color32 mortar, int brickWidth, int brickHeight) {
    Fill(mortar);
    for (int row = 0; row * brickHeight < Size; row++) {
        const int shift = (row % 2) * (brickWidth / 2);
        // Starts at -1 to fill the gap left by the shift in odd rows. With a width of 8 the shift
        // is 4, so column -1 covers x = -3 to 3 and Set drops the negative part.
        for (int column = -1; column * brickWidth < Size; column++) {
            const int x0 = column * brickWidth + shift;
            const float shade = 0.9f + 0.2f * static_cast<float>(random.NextDouble());
            for (int y = row * brickHeight + 1; y < (row + 1) * brickHeight; y++) {
                for (int x = x0 + 1; x < x0 + brickWidth; x++) {
                    const int grain = Between(-6, 6);
                    const Color32 c = Scaled(brick, shade);
                    Set(x, y, Rgb(c.r + grain, c.g + grain, c.b + grain));
                }
            }
        }
    }
}

void BlockTexturePainter::Bark(Color32 base, int variation) {
    for (int x = 0; x < Size; x++) {
        // One brightness for the whole column makes the stripe; the offset drawn per texel only
        // roughens it.
        const float stripe = 0.8f + 0.35f * static_cast<float>(random.NextDouble());
        for (int y = 0; y < Size; y++) {
            const int offset = Between(-variation, variation);
            const Color32 c = Scaled(base, stripe);
            Set(x, y, Rgb(c.r + offset, c.g + offset, c.b + offset));
        }
    }
    // Knots and cracks running up the trunk.
    for (int crack = 0; crack < 3; crack++) {
        const int x = Between(0, Size - 1);
        const int y0 = Between(0, Size - 1);
        const int length = Between(3, 8);
        // Wraps from the top to the bottom row, so a crack carries on into the same texture
        // stacked above.
        for (int y = y0; y < y0 + length; y++) {
            Set(x, y % Size, Scaled(base, 0.55f));
        }
    }
}

void BlockTexturePainter::Rings(Color32 light, Color32 dark, Color32 bark) {
    for (int y = 0; y < Size; y++) {
        for (int x = 0; x < Size; x++) {
            // The centre, 7.5, lies between the four middle texels, which keeps the rings
            // symmetric. A texel at (9, 7) has a radius of about 1.58, times 0.9 is 1.42, so it
            // falls in ring 1 and is dark.
            const float dx = static_cast<float>(x) - 7.5f;
            const float dy = static_cast<float>(y) - 7.5f;
            const float radius = std::sqrt(dx * dx + dy * dy);
            const int ring = static_cast<int>(radius * 0.9f);
            const int grain = Between(-5, 5);
            const Color32 c = (ring % 2 == 0) ? light : dark;
            Set(x, y, Rgb(c.r + grain, c.g + grain, c.b + grain));
        }
    }
    // Comes last because the rings are painted right out to the corners.
    Frame(0, 0, Size - 1, Size - 1, bark);
}

void BlockTexturePainter::Cobbles(Color32 base, int stoneCount) {
    // Each pixel belongs to the nearest of a few centres (wrapping at the
    // edges, so neighbouring blocks join); pixels near a border are gaps.
    int centreX[32];
    int centreY[32];
    float shade[32];
    // The upper limit is the length of the three arrays. With a single stone, second stays at 1e9
    // and no gaps are drawn.
    const int count = std::clamp(stoneCount, 1, 32);
    for (int i = 0; i < count; i++) {
        centreX[i] = Between(0, Size - 1);
        centreY[i] = Between(0, Size - 1);
        shade[i] = 0.8f + 0.35f * static_cast<float>(random.NextDouble());
    }
    for (int y = 0; y < Size; y++) {
        for (int x = 0; x < Size; x++) {
            float nearest = 1e9f;
            float second = 1e9f;
            int owner = 0;
            for (int i = 0; i < count; i++) {
                int dx = std::abs(x - centreX[i]);
                int dy = std::abs(y - centreY[i]);
                // Takes the shorter way round the layer: from x = 1 to a centre at 15 is 14 texels
                // across but only 2 over the edge.
                dx = std::min(dx, Size - dx);
                dy = std::min(dy, Size - dy);
                const float distance = std::sqrt(static_cast<float>(dx * dx + dy * dy));
                // The old nearest moves down to second. Distances 5, 3, 4 end as nearest 3 and
                // second 4; their difference of 1 is not under 0.9, so the texel is stone and not
                // gap.
                if (distance < nearest) {
                    second = nearest;
                    nearest = distance;
                    owner = i;
                } else if (distance < second) {
                    second = distance;
                }
            }
            const int grain = Between(-7, 7);
            const Color32 c =
                (second - nearest < 0.9f) ? Scaled(base, 0.55f) : Scaled(base, shade[owner]);
            Set(x, y, Rgb(c.r + grain, c.g + grain, c.b + grain));
        }
    }
}

void BlockTexturePainter::Blades(std::initializer_list<Color32> colours, int count, int minHeight,
                                 int maxHeight) {
    // The list must hold at least one colour, since an index into it is drawn for each blade.
    const int colourCount = static_cast<int>(colours.size());
    for (int blade = 0; blade < count; blade++) {
        int x = Between(1, Size - 2);
        const int height = Between(minHeight, maxHeight);
        const int lean = Between(-1, 1);
        const int colourIndex = Between(0, colourCount - 1);
        const Color32 colour = *(colours.begin() + colourIndex);
        for (int y = 0; y < height; y++) {
            // A leaning blade moves one texel sideways at heights 4, 8 and 12, so blades of up to
            // 4 texels stay straight.
            if (lean != 0 && y > 0 && y % 4 == 0) {
                x = std::clamp(x + lean, 0, Size - 1);
            }
            const float shade = 0.85f + 0.3f * static_cast<float>(y) / static_cast<float>(height);
            Set(x, y, Scaled(colour, shade));
        }
    }
}

// The first text row goes to y = 15, because y points up. A short row leaves the rest of its
// texels alone, as does a character missing from the palette. If a key is listed twice, the first
// entry wins.
void BlockTexturePainter::Sprite(const char* const (&rows)[16],
                                 std::initializer_list<std::pair<char, Color32>> palette) {
    for (int row = 0; row < Size; row++) {
        const std::string_view line(rows[row]);
        for (int x = 0; x < Size && x < static_cast<int>(line.size()); x++) {
            const char key = line[static_cast<size_t>(x)];
            if (key == '.') {
                continue;
            }
            for (const auto& [name, colour] : palette) {
                if (name == key) {
                    Set(x, Size - 1 - row, colour);
                    break;
                }
            }
        }
    }
}

// Reads back what is already there, so the texel has to be painted beforehand.
void BlockTexturePainter::Shade(int x, int y, float factor) {
    Set(x, y, Scaled(Get(x, y), factor));
}

// Each column gets its own depth. A depth of 3 covers y = 15, 14 and 13 and darkens y = 12. That
// lip is made from the colour already in the layer, so the ground must be painted before the band.
void BlockTexturePainter::TopBand(Color32 base, int variation, int minDepth, int maxDepth) {
    for (int x = 0; x < Size; x++) {
        const int depth = Between(minDepth, maxDepth);
        for (int d = 0; d < depth; d++) {
            const int offset = Between(-variation, variation);
            Set(x, Size - 1 - d, Rgb(base.r + offset, base.g + offset, base.b + offset));
        }
        // A darker lip where the band meets the dirt.
        Set(x, Size - 1 - depth, Scaled(Get(x, Size - 1 - depth), 0.8f));
    }
}

}  // namespace Delvemark
