/*
 * Checks which block column each pixel of the MiniMap shows and how the picture turns with the
 * player's heading. The fixture loads a square of chunks whose top blocks form a
 * position-dependent colour pattern. Tests set the zoom and player position, call Refresh to fill
 * blockData, and compare pixels with that pattern. Turn then makes the shown texture from the
 * refreshed picture, so it needs a Refresh first.
 */
#include <gtest/gtest.h>

#include <string>

#include "meshing/MiniMap.h"
#include "world/WorldFixture.h"

namespace Delvemark::Testing {
namespace {

// Chunks of 4 x 8 x 4 over x and z in -16...15; every column's top block (row
// 2) is one of four kinds with distinct map colours, picked by its position,
// so that every pixel says which column it shows.
class MiniMapTest : public WorldTest {
protected:
    static constexpr BlockType Palette[] = {BlockType::Stone, BlockType::Grass, BlockType::Sand,
                                            BlockType::Dirt};

    static BlockType TopAt(int32_t x, int32_t z) {
        // The second remainder keeps the index in 0 to 3 for negative positions: -5 % 4 is -1,
        // plus 4 gives 3. A step in x adds 1 and a step in z adds 3, so columns next to each other
        // differ.
        const int32_t pick = ((x + 3 * z) % 4 + 4) % 4;
        return Palette[pick];
    }

    void SetUp() override {
        WorldTest::SetUp();
        terrain.groundRow = 1;
        for (int32_t cz = -4; cz < 4; cz++) {
            for (int32_t cx = -4; cx < 4; cx++) {
                std::shared_ptr<Chunk> chunk = Generated(cx, 0, cz);
                for (int32_t z = 0; z < W; z++) {
                    for (int32_t x = 0; x < W; x++) {
                        // The pattern takes world positions: cx -4 with x 0 is column -16.
                        chunk->SetBlockRaw(x, 2, z, TopAt(cx * W + x, cz * W + z), true);
                    }
                }
            }
        }
        map.chunkManager = manager.get();
        // Reads playerAt at each call, so a test can move the player between refreshes.
        map.playerPosition = [this] { return playerAt; };
    }

    static Engine::Color32 ColourOf(BlockType type) {
        const glm::vec4 c = BlockDatabase::Find(type).mapPreviewColour;
        // Rounds to the nearest byte, so 0.5 gives 128.
        const auto channel = [](float v) { return static_cast<uint8_t>(std::lround(v * 255.0f)); };
        return {channel(c.r), channel(c.g), channel(c.b), channel(c.a)};
    }

    Engine::Color32 Pixel(int32_t x, int32_t y) const {
        // Pixels are stored row by row; x follows the world's x and y its z.
        return map.blockData[static_cast<size_t>(y * map.width + x)];
    }

    MiniMap map;
    glm::vec3 playerAt{0.0f};
};

TEST_F(MiniMapTest, EveryPixelShowsItsColumnForOddWidthsAndNegativePositions) {
    struct Case {
        float zoom;
        glm::vec3 player;
        // Rounded to the nearest integer, as blocks are centred on whole numbers: 6.7 is column 7
        // and -0.6 is -1.
        glm::ivec2 column;  // the player's block column
        // Four columns per unit of zoom in these cases, so 1.25 gives 5.
        int32_t width;
    };
    const Case cases[] = {
        {2.0f, {5.2f, 3.0f, 6.7f}, {5, 7}, 8},     {1.25f, {5.2f, 3.0f, 6.7f}, {5, 7}, 5},
        {1.25f, {-0.4f, 3.0f, -3.0f}, {0, -3}, 5}, {1.75f, {-6.3f, 3.0f, -0.6f}, {-6, -1}, 7},
        {2.0f, {-1.0f, 3.0f, -4.2f}, {-1, -4}, 8},
    };
    for (const Case& c : cases) {
        map.zoomLevel = c.zoom;
        playerAt = c.player;
        map.Refresh();
        ASSERT_EQ(map.width, c.width);
        ASSERT_EQ(map.blockData.size(), static_cast<size_t>(c.width * c.width));
        for (int32_t y = 0; y < map.width; y++) {
            for (int32_t x = 0; x < map.width; x++) {
                const int32_t wx = c.column.x - map.halfWidth + x;
                const int32_t wz = c.column.y - map.halfWidth + y;
                ASSERT_EQ(Pixel(x, y), ColourOf(TopAt(wx, wz)))
                    << "zoom " << c.zoom << " pixel " << x << "," << y;
            }
        }
        EXPECT_EQ(Pixel(map.halfWidth, map.halfWidth), ColourOf(TopAt(c.column.x, c.column.y)));
    }
}

TEST_F(MiniMapTest, UnloadedColumnsAreClearAndAnUnloadedPlayerChunkKeepsThePicture) {
    map.zoomLevel = 2.0f;
    playerAt = glm::vec3(14.0f, 3.0f, 0.0f);  // the last loaded chunk column ends at 15
    map.Refresh();
    EXPECT_EQ(Pixel(map.halfWidth + 1, map.halfWidth).a, 255);              // x 15
    EXPECT_EQ(Pixel(map.halfWidth + 2, map.halfWidth), Engine::Color32{});  // x 16
    const auto before = map.blockData;
    playerAt = glm::vec3(40.0f, 3.0f, 0.0f);
    map.Refresh();
    EXPECT_EQ(map.blockData, before);
    map.zoomLevel = 0.0f;
    // Back in a loaded chunk, so the zoom of 0 is the only reason left to keep the picture.
    playerAt = glm::vec3(1.0f, 3.0f, 1.0f);
    map.Refresh();
    EXPECT_EQ(map.blockData, before);
}

TEST_F(MiniMapTest, TheShownPictureTurnsAboutThePlayersPixel) {
    map.zoomLevel = 1.25f;  // 5 x 5, the player at (2, 2)
    playerAt = glm::vec3(1.0f, 3.0f, 1.0f);
    map.Refresh();
    const auto source = [&](int32_t x, int32_t y) { return map.texture->GetPixel(x, y); };
    const auto shown = [&](int32_t x, int32_t y) { return map.turnedTexture->GetPixel(x, y); };
    struct Case {
        // Degrees. At 90 an offset (1, 0) from the player's pixel moves to (0, 1), so (3, 2) shows
        // at (2, 3).
        float heading;
        glm::ivec2 from;  // picture pixel
        glm::ivec2 to;    // where it is shown
    };
    const Case cases[] = {
        {0.0f, {3, 2}, {3, 2}},   {90.0f, {3, 2}, {2, 3}},  // facing +x: +x points up
        {180.0f, {3, 2}, {1, 2}}, {-90.0f, {2, 4}, {4, 2}}, {90.0f, {2, 2}, {2, 2}},
    };
    for (const Case& c : cases) {
        map.rotation = c.heading;
        // Starts from the unturned picture each time, so headings do not add up from case to case.
        map.Turn();
        EXPECT_EQ(shown(c.to.x, c.to.y), source(c.from.x, c.from.y)) << c.heading;
    }
}

}  // namespace
}  // namespace Delvemark::Testing
