/*
 * Builds the HUD atlas and reads its texels back, so that a picture which is absent, overlapping
 * its partner or wrongly transparent is caught without drawing a screen. The sprite names come
 * from HudBars and are looked up in the atlas from HudSprites, which ties what the bars ask for to
 * what the atlas holds. A helper counts solid texels in a sprite's rectangle, and the test
 * compares full icons with empty ones by that count.
 */
#include <gtest/gtest.h>

#include <string_view>

#include "content/HudSprites.h"
#include "engine/Log.h"
#include "screens/HudBars.h"

namespace {

using Delvemark::HudSprites;
using Delvemark::Screens::HudBars;

// Counts texels with an alpha of exactly 255 inside the sprite's own rectangle of the shared
// texture; a half-transparent texel adds nothing.
int OpaqueTexels(const Engine::Sprite& sprite) {
    int count = 0;
    for (int y = 0; y < sprite.size.y; y++) {
        for (int x = 0; x < sprite.size.x; x++) {
            count +=
                sprite.texture->GetPixel(sprite.position.x + x, sprite.position.y + y).a == 255;
        }
    }
    return count;
}

// Every picture the HUD asks for is there, 9 x 9, apart from the others;
// a full icon is mostly solid, its empty backing mostly see-through inside.
TEST(HudSpritesTest, TheAtlasHoldsEveryHudPicture) {
    // Capturing starts before Create, so warnings raised while the atlas is built are counted in
    // the last log check.
    Engine::LogCapture log;
    const auto atlas = HudSprites::Create();
    ASSERT_TRUE(atlas);
    // Four full and empty pairs plus the crosshair make 9.
    EXPECT_EQ(atlas->Count(), 9u);
    struct Pair {
        std::string_view full;
        std::string_view empty;
    };
    const Pair bars[] = {
        {HudBars::HealthFullSprite, HudBars::HealthEmptySprite},
        {HudBars::ArmourFullSprite, HudBars::ArmourEmptySprite},
        {HudBars::HungerFullSprite, HudBars::HungerEmptySprite},
        {HudBars::AirFullSprite, HudBars::AirEmptySprite},
    };
    for (const Pair& bar : bars) {
        const auto full = atlas->Find(bar.full);
        const auto empty = atlas->Find(bar.empty);
        ASSERT_TRUE(full && empty) << bar.full;
        EXPECT_EQ(full->size, glm::ivec2(HudSprites::IconSize));
        EXPECT_EQ(empty->size, glm::ivec2(HudSprites::IconSize));
        EXPECT_NE(full->position, empty->position);
        // A 9 x 9 icon has 81 texels, so more than 40 means at least half are solid.
        EXPECT_GT(OpaqueTexels(*full), 40) << bar.full;
        EXPECT_LT(OpaqueTexels(*empty), OpaqueTexels(*full) - 10) << bar.empty;
    }
    const auto crosshair = atlas->Find(HudBars::CrosshairSprite);
    ASSERT_TRUE(crosshair);
    const Engine::Color32 centre = crosshair->texture->GetPixel(crosshair->position.x + 4, 4);
    EXPECT_EQ(centre, (Engine::Color32{255, 255, 255, 255}));
    EXPECT_EQ(crosshair->texture->GetPixel(crosshair->position.x, 0).a, 0) << "a clear corner";
    EXPECT_EQ(atlas->GetTexture()->filter, Engine::TextureFilter::Point);
    EXPECT_EQ(log.Count(Engine::LogLevel::Warning) + log.Count(Engine::LogLevel::Error), 0u);

    // The same pixels every time.
    EXPECT_EQ(HudSprites::Create()->GetTexture()->Pixels(), atlas->GetTexture()->Pixels());
}

}  // namespace
