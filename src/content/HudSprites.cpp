/*
 * Turns small character pictures into coloured texels of one shared texture and registers each as
 * a named sprite. Create walks a table of bar icons from left to right, picks the colours for each
 * and has Paint write them, then adds the crosshair in the next free place. The same drawing
 * serves a full icon and its empty backing; only the palette differs.
 */
#include "content/HudSprites.h"

#include <initializer_list>
#include <string_view>
#include <utility>

#include "content/BlockTexturePainter.h"
#include "screens/HudBars.h"

namespace Delvemark {

using Engine::Color32;
using Screens::HudBars;

namespace {

using Rows = const char* const (&)[HudSprites::IconSize];
using Palette = std::initializer_list<std::pair<char, Color32>>;

// Sprites sit side by side with a clear texel between them, so that no
// sprite's edge picks up its neighbour when the atlas is sampled.
constexpr int Spacing = HudSprites::IconSize + 1;
// Eight bar icons and the crosshair start 10 texels apart, at 0, 10 and so on up to 80, so the
// last covers columns 80 to 88 of 128. A wider set must still fit this width.
constexpr int AtlasWidth = 128;
constexpr int AtlasHeight = 16;

const Color32 Outline = Rgb(24, 16, 16);
const Color32 EmptyFill = Rgb(44, 40, 40, 200);
const Color32 Shine = Rgb(255, 255, 255);

// In the icons O is the outline, F the fill, H the highlight and B a second colour. A dot has no
// palette entry, so its texel is left as it was. Every string must be nine characters long; the
// compiler checks only the number of rows.
const char* const Heart[] = {
    ".OO...OO.", "OHHO.OFFO", "OHFFOFFFO", "OFFFFFFFO", "OFFFFFFFO",
    ".OFFFFFO.", "..OFFFO..", "...OFO...", "....O....",
};
const char* const Chestplate[] = {
    "OOO...OOO", "OHFOOOFFO", "OFFFFFFFO", "OOFFFFFOO", ".OFFFFFO.",
    ".OFFFFFO.", ".OFFFFFO.", ".OFFFFFO.", ".OOOOOOO.",
};
// The one icon that uses B: the bone is drawn in the secondary colour and the meat in the fill
// colour.
const char* const Drumstick[] = {
    ".....OOO.", "....OFFFO", "...OFHFFO", "..OFFFFFO", "..OFFFFO.",
    ".OBOFFO..", "OBBOOO...", "OBBO.....", ".OO......",
};
const char* const Bubble[] = {
    "..OOOOO..", ".OFFFFFO.", "OFHHFFFFO", "OFHFFFFFO", "OFFFFFFFO",
    "OFFFFFFFO", "OFFFFFFFO", ".OFFFFFO.", "..OOOOO..",
};
// The crosshair has a palette of its own, with W for the bright lines and O for the rim.
const char* const Cross[] = {
    "...OWO...", "...OWO...", "...OWO...", "OOOOWOOOO", "WWWWWWWWW",
    "OOOOWOOOO", "...OWO...", "...OWO...", "...OWO...",
};

// Rows are given top first; texture rows run bottom to top.
void Paint(Engine::Texture& texture, int left, Rows rows, Palette palette) {
    for (int row = 0; row < HudSprites::IconSize; row++) {
        const std::string_view line = rows[row];
        for (int column = 0; column < HudSprites::IconSize; column++) {
            for (const auto& [key, colour] : palette) {
                if (line[static_cast<size_t>(column)] == key) {
                    // The row is flipped here: row 0 of the drawing lands at y = 8 and row 8 at y
                    // = 0.
                    texture.SetPixel(left + column, HudSprites::IconSize - 1 - row, colour);
                }
            }
        }
    }
}

// Holds the rows by reference, so a picture must name an array of exactly IconSize strings that
// outlives it.
struct Picture {
    std::string_view name;
    Rows rows;
    Color32 fill;
    Color32 secondary;
    bool empty;
};

}  // namespace

std::shared_ptr<Engine::SpriteAtlas> HudSprites::Create() {
    const Color32 heartRed = Rgb(214, 30, 36);
    const Color32 armourGrey = Rgb(196, 200, 206);
    const Color32 meatBrown = Rgb(176, 98, 48);
    const Color32 bone = Rgb(232, 224, 204);
    const Color32 airBlue = Rgb(96, 170, 255);
    const Picture pictures[] = {
        {HudBars::HealthFullSprite, Heart, heartRed, heartRed, false},
        {HudBars::HealthEmptySprite, Heart, heartRed, heartRed, true},
        {HudBars::ArmourFullSprite, Chestplate, armourGrey, armourGrey, false},
        {HudBars::ArmourEmptySprite, Chestplate, armourGrey, armourGrey, true},
        {HudBars::HungerFullSprite, Drumstick, meatBrown, bone, false},
        {HudBars::HungerEmptySprite, Drumstick, meatBrown, bone, true},
        {HudBars::AirFullSprite, Bubble, airBlue, airBlue, false},
        {HudBars::AirEmptySprite, Bubble, airBlue, airBlue, true},
    };
    auto texture = std::make_shared<Engine::Texture>(AtlasWidth, AtlasHeight, Color32{});
    texture->filter = Engine::TextureFilter::Point;
    auto atlas = std::make_shared<Engine::SpriteAtlas>(texture);
    int left = 0;
    for (const Picture& picture : pictures) {
        // An empty backing keeps the outline and shows a dark, see-through
        // inside, so the row's length reads at a glance.
        const Color32 fill = picture.empty ? EmptyFill : picture.fill;
        // The secondary and shine colours are replaced along with the fill, or an empty drumstick
        // would still show its bone and every empty icon a white glint.
        const Color32 secondary = picture.empty ? EmptyFill : picture.secondary;
        const Color32 shine = picture.empty ? EmptyFill : Shine;
        Paint(*texture, left, picture.rows,
              {{'O', Outline}, {'F', fill}, {'H', shine}, {'B', secondary}});
        atlas->Add(std::string(picture.name), {left, 0}, {IconSize, IconSize});
        left += Spacing;
    }
    // White with a dark, half-clear rim: it shows against sky and ground.
    Paint(*texture, left, Cross, {{'W', Rgb(255, 255, 255)}, {'O', Rgb(0, 0, 0, 110)}});
    atlas->Add(std::string(HudBars::CrosshairSprite), {left, 0}, {IconSize, IconSize});
    texture->MarkChanged();
    return atlas;
}

}  // namespace Delvemark
