/*
 * Draws individual block pictures through a BlockTexturePainter, either from 16 rows of text with
 * a small palette or from rectangles, arcs and random strokes. Apart from TntSide, which starts by
 * filling the layer, the functions write only the texels of their picture, so whatever the layer
 * held before stays visible around it. Strokes are laid back to front, which makes the order of
 * calls within a function part of the picture. Reed, Wheat and TntSide also draw from the
 * painter's random generator.
 */
#include "content/BlockTextureSprites.h"

#include <cmath>

namespace Delvemark::BlockTextureSprites {

using Engine::Color32;

namespace {

// Rgb is not constexpr, so these colours may be filled in only during start-up. The drawing
// functions should not be called from another file's static initialiser, which could run earlier.
const Color32 Stem = Rgb(58, 122, 38);
const Color32 DarkStem = Rgb(40, 92, 28);
const Color32 Wood = Rgb(122, 88, 50);
const Color32 DarkWood = Rgb(84, 58, 32);
const Color32 Iron = Rgb(168, 168, 172);
const Color32 DarkIron = Rgb(104, 104, 110);

}  // namespace

// Palette letters belong to one picture only: 'y' is the near-black heart of this flower but the
// orange flame edge in Torch.
void Poppy(BlockTexturePainter& painter) {
    const char* const rows[16] = {
        "................", "................", "................", "................",
        ".....rrrr.......", "....rRRRRr......", "....rRyyRr......", "....rRyyRr......",
        ".....rRRr.......", "......gg........", "......g..l......", ".....lg.ll......",
        "....llg.l.......", "......g.........", "......g.........", "......g.........",
    };
    painter.Sprite(rows, {{'r', Rgb(170, 20, 24)},
                          {'R', Rgb(214, 38, 38)},
                          {'y', Rgb(40, 30, 20)},
                          {'g', Stem},
                          {'l', DarkStem}});
}

// The stem keeps to column 7 down to the last text row, which is y = 0, so the flower stands on
// the bottom edge.
void Tulip(BlockTexturePainter& painter) {
    const char* const rows[16] = {
        "................", "................", "................", "................",
        "......o.o.......", ".....ooOoo......", ".....oOOOo......", ".....oOOOo......",
        "......oOo.......", ".......g........", ".......g..l.....", "..l....g.ll.....",
        "..ll...g.l......", "...ll..gl.......", "....l..g........", ".......g........",
    };
    painter.Sprite(
        rows, {{'o', Rgb(220, 96, 24)}, {'O', Rgb(246, 140, 40)}, {'g', Stem}, {'l', DarkStem}});
}

void OakSapling(BlockTexturePainter& painter) {
    const char* const rows[16] = {
        "................", "................", ".....ll.........", "....lLLl..l.....",
        "...lLLLLllLl....", "...lLLlLLLLLl...", "....lLLLlLLl....", ".....llLLll.....",
        "...ll..w.lLl....", "..lLLl.w..l.....", "..lLLLlw........", "...lll.w........",
        ".......w........", ".......w........", "......ww........", "......w.........",
    };
    painter.Sprite(rows, {{'l', Rgb(44, 104, 30)}, {'L', Rgb(74, 150, 46)}, {'w', DarkWood}});
}

void Torch(BlockTexturePainter& painter) {
    const char* const rows[16] = {
        "................", "................", "................", "................",
        "................", ".......y........", "......yYy.......", "......yWy.......",
        ".......w........", ".......w........", ".......W........", ".......w........",
        ".......W........", ".......w........", ".......w........", ".......W........",
    };
    // Here the capital 'W' is the darker wood, the reverse of the flowers and the sapling, where
    // capitals are the lighter shade.
    painter.Sprite(
        rows, {{'y', Rgb(236, 146, 30)}, {'Y', Rgb(255, 226, 96)}, {'W', DarkWood}, {'w', Wood}});
    // Has to follow Sprite: (7, 9) is the 'Y' in text row 6, since 15 - 6 = 9, and this puts a
    // paler core over it.
    painter.Set(7, 9, Rgb(255, 250, 200));
}

// The last text row is empty, so the lowest twig texel is at y = 1.
void Deadbush(BlockTexturePainter& painter) {
    const char* const rows[16] = {
        "................", "................", "..b.........b...", "...b...b...b....",
        "...b..b...b..b..", "b...b.b..b..b...", ".b..b.b.b..b....", "..b..bbb..b.....",
        "...b..bb.b......", "....b.bbb.......", ".....bbb........", "......bb........",
        "......b.........", "......b.........", "......b.........", "................",
    };
    painter.Sprite(rows, {{'b', Rgb(120, 82, 40)}});
}

// Holds only the dark eyes, nose and mouth. The skin, and the teeth left as dots in the mouth, are
// whatever was painted before.
void PumpkinFace(BlockTexturePainter& painter) {
    const char* const rows[16] = {
        "................", "................", "................", "...kk......kk...",
        "...kkk....kkk...", "...kkk....kkk...", "................", "................",
        ".......kk.......", "................", "..kkkkkkkkkkkk..", "..kk.kkkkkk.kk..",
        "...kkk.kk.kkk...", "................", "................", "................",
    };
    painter.Sprite(rows, {{'k', Rgb(44, 26, 8)}});
}

void Ladder(BlockTexturePainter& painter) {
    painter.Rectangle(2, 0, 3, 15, Wood);
    painter.Rectangle(12, 0, 13, 15, Wood);
    // Rungs start at y = 1, 5, 9 and 13. The spacing of 4 divides 16, so the rhythm goes on
    // unbroken into a ladder stacked above.
    for (int y = 1; y < 16; y += 4) {
        painter.Rectangle(2, y, 13, y + 1, Wood);
        painter.Rectangle(4, y, 11, y, DarkWood);
    }
    // Runs after the rungs, which cross both uprights and would otherwise cover their dark left
    // edge.
    for (int y = 0; y < 16; y++) {
        painter.Set(2, y, DarkWood);
        painter.Set(12, y, DarkWood);
    }
}

void Rails(BlockTexturePainter& painter) {
    for (int y = 1; y < 16; y += 4) {
        painter.Rectangle(1, y, 14, y + 1, Wood);
        painter.Rectangle(1, y, 14, y, DarkWood);
    }
    // The rails come after the ties so that they lie on top, and they span the full height so that
    // they meet the next block's rails.
    painter.Rectangle(3, 0, 3, 15, Iron);
    painter.Rectangle(12, 0, 12, 15, Iron);
    painter.Rectangle(4, 0, 4, 15, DarkIron);
    painter.Rectangle(11, 0, 11, 15, DarkIron);
}

void CurvedRails(BlockTexturePainter& painter) {
    // Quarter circles about the bottom-right corner join the bottom edge to
    // the right edge; the rails lie over the ties.
    for (int y = 0; y < 16; y++) {
        for (int x = 0; x < 16; x++) {
            // Measures from the corner to the middle of the texel. On the bottom row x = 3 gives a
            // radius of about 12.51, so the outer rail leaves the layer in the same column as the
            // left rail of Rails.
            const float dx = static_cast<float>(15 - x) + 0.5f;
            const float dy = static_cast<float>(y) + 0.5f;
            const float radius = std::sqrt(dx * dx + dy * dy);
            const float angle = std::atan2(dy, dx);
            // Repeats every 0.2 radians. An angle of 0.45 gives 3.6, which leaves 0.4 and is a
            // tie; 0.5 gives 4.0, which leaves 0.8 and is a space.
            const bool tie = std::fmod(angle * 8.0f, 1.6f) < 0.45f;
            // The iron and dark bands overlap slightly, between radius 5.0 and 5.1 for example,
            // and the earlier test wins. Ties are tested last so that they never cut through a
            // rail.
            if (std::fabs(radius - 4.5f) < 0.6f || std::fabs(radius - 12.5f) < 0.6f) {
                painter.Set(x, y, Iron);
            } else if (std::fabs(radius - 5.5f) < 0.5f || std::fabs(radius - 11.5f) < 0.5f) {
                painter.Set(x, y, DarkIron);
            } else if (tie && radius > 2.0f && radius < 15.5f) {
                painter.Set(x, y, Wood);
            }
        }
    }
}

void Reed(BlockTexturePainter& painter) {
    const int stalks[3] = {3, 8, 12};
    for (int s = 0; s < 3; s++) {
        const int x = stalks[s];
        const int joint = painter.Between(0, 3);
        for (int y = 0; y < 16; y++) {
            // Knots are 5 texels apart and the random joint shifts them for each stalk: a joint of
            // 2 puts them at y = 3, 8 and 13.
            const bool knot = (y + joint) % 5 == 0;
            painter.Set(x, y, knot ? Rgb(150, 190, 90) : Rgb(112, 168, 70));
            painter.Set(x + 1, y, knot ? Rgb(120, 160, 70) : Rgb(88, 140, 54));
        }
        const int leafY = painter.Between(4, 11);
        // The leaf reaches two texels to the left. The stalk positions leave room for that, so no
        // leaf covers another stalk or leaves the layer.
        painter.Set(x - 1, leafY, Rgb(96, 150, 60));
        painter.Set(x - 2, leafY + 1, Rgb(96, 150, 60));
    }
}

void Wheat(BlockTexturePainter& painter, bool ripe) {
    if (!ripe) {
        painter.Blades({Rgb(70, 150, 40), Rgb(96, 176, 52)}, 9, 2, 6);
        return;
    }
    // Tall blades first, then the ears over them. An ear's position is drawn separately and need
    // not sit on a blade.
    painter.Blades({Rgb(160, 150, 50), Rgb(120, 130, 40)}, 8, 8, 12);
    for (int ear = 0; ear < 6; ear++) {
        const int x = painter.Between(1, 14);
        const int y = painter.Between(9, 13);
        painter.Rectangle(x, y, x, y + 2, Rgb(214, 180, 72));
        // An ear starting at y = 13 has its tip at 16, which Set drops.
        painter.Set(x, y + 3, Rgb(236, 206, 104));
    }
}

void TntSide(BlockTexturePainter& painter) {
    painter.Noise(Rgb(200, 52, 36), 8);
    for (int x = 0; x < 16; x += 4) {
        painter.Rectangle(x, 0, x, 15, Rgb(150, 34, 24));
    }
    // Covers the dark stripes in rows 5 to 10. The letters occupy text rows 6 to 9, which are y =
    // 9 down to 6, so one plain row remains above and below them.
    painter.Rectangle(0, 5, 15, 10, Rgb(226, 222, 210));
    const char* const rows[16] = {
        "................", "................", "................", "................",
        "................", "................", ".kkk.k..k.kkk...", "..k..kk.k..k....",
        "..k..k.kk..k....", "..k..k..k..k....", "................", "................",
        "................", "................", "................", "................",
    };
    painter.Sprite(rows, {{'k', Rgb(30, 26, 24)}});
}

}  // namespace Delvemark::BlockTextureSprites
