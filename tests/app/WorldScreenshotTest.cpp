#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "app/GameSceneCapture.h"
#include "app/WorldProgress.h"
#include "app/WorldSession.h"
#include "engine/Camera.h"
#include "gameplay/Player.h"
#include "support/TempFolder.h"
#include "world/Chunk.h"
#include "world/ChunkManager.h"
#include "world/WorldStreaming.h"

namespace {

constexpr int WorldWidth = 320;
constexpr int WorldHeight = 180;

// What the open world still lacks, for a failure message.
std::string Progress() {
    Delvemark::App::WorldSession* session = Delvemark::App::WorldSession::OpenWorld();
    if (session == nullptr) {
        return "no open world";
    }
    std::ostringstream text;
    const glm::vec3 position = session->player->Position();
    text << "player placed " << session->player->inStartingPosition << ", entered "
         << session->player->HasEnteredWorld() << ", pending chunk requests "
         << session->Streaming()->PendingChunkRequests();
    const auto missing = Delvemark::App::MissingColumns(*session->Manager(), position);
    text << ", missing columns " << missing.size();
    for (const auto& chunk :
         Delvemark::App::UnshownReachableChunks(*session->Manager(), position)) {
        text << "; unshown " << chunk->ToString() << " light " << chunk->pipeline.MeshNeedsLight()
             << " lit " << chunk->pipeline.LightingCalculated() << " calculate "
             << chunk->pipeline.MeshNeedsCalculated() << " build "
             << chunk->pipeline.MeshNeedsBuilt() << " builder "
             << (chunk->meshBuilder.load() != nullptr);
    }
    return text.str();
}

// A world of a fixed seed, seen from a fixed pose once everything in view is
// shown and has faded in: sky above, and below the horizon the shore of the
// ocean, with land on one side and water on the other. The picture is kept
// in the build folder for a person to look at.
TEST(WorldScreenshotTest, AFixedSeedAndPoseShowSkyLandAndWaterWhereTheyBelong) {
    TestSupport::TempFolder folder;
    Delvemark::App::CurrentGameWorldOptions().session.viewDistance = 4;
    TestCapture::GameSceneRun run({{150.0f, 100.0f, 150.0f}, 30.0f, 225.0f}, WorldWidth,
                                  WorldHeight, folder.path, 2024);
    Delvemark::App::CurrentGameWorldOptions() = {};
    if (!run.skipReason.empty()) {
        GTEST_SKIP() << run.skipReason;
    }
    ASSERT_TRUE(run.Ready());
    const auto viewShown = [] {
        Delvemark::App::WorldSession* session = Delvemark::App::WorldSession::OpenWorld();
        return session != nullptr && session->player->HasEnteredWorld() &&
               session->Streaming()->PendingChunkRequests() == 0 &&
               Delvemark::App::ViewComplete(*session->Manager(), session->player->Position());
    };
    ASSERT_TRUE(run.RunUntil(viewShown, 120.0)) << "the view was never complete: " << Progress();
    for (int frame = 0; frame < 90; frame++) {  // the fade-in of the last chunks
        run.Frame();
    }
    const Engine::Color sky = Engine::Camera::Main()->backgroundColor;
    const Engine::Image image = run.TakeFrame();
    ASSERT_EQ(image.width, WorldWidth);
    ASSERT_EQ(image.height, WorldHeight);
    const std::filesystem::path artefacts = DELVEMARK_BINARY_DIR "/test-artefacts";
    std::filesystem::create_directories(artefacts);
    Engine::WritePng(image, artefacts / "world-screenshot.png");

    const uint8_t skyBytes[3] = {Engine::ToByte(sky.r), Engine::ToByte(sky.g),
                                 Engine::ToByte(sky.b)};
    using TestCapture::PixelKind;
    using TestCapture::ShareOf;
    EXPECT_GT(ShareOf(image, PixelKind::Sky, skyBytes, 0, 0, WorldWidth, WorldHeight / 4), 0.95f);
    // Below the horizon: no sky shows through, water to the left, land to the right.
    const int lowest = WorldHeight * 3 / 4;
    EXPECT_LT(ShareOf(image, PixelKind::Sky, skyBytes, 0, lowest, WorldWidth, WorldHeight), 0.1f);
    EXPECT_GT(ShareOf(image, PixelKind::Water, skyBytes, 0, lowest, WorldWidth / 3, WorldHeight),
              0.3f);
    EXPECT_GT(ShareOf(image, PixelKind::Terrain, skyBytes, WorldWidth * 2 / 3, lowest, WorldWidth,
                      WorldHeight),
              0.6f);
}

}  // namespace
