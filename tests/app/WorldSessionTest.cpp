/*
 * Follows a world session through its life in small headless games: opening, running, stopping its
 * threads, saving and tearing down. A slot is chosen first, then the game is built on the same
 * folder and run frame by frame until the player is in control. Leaving or quitting has to stop
 * the threads before it saves, and several tests then read the saved files through a separate
 * store or a second game. The open world, the save failure flag and the scene settings are
 * process-wide, so tests that change them have to mind what they leave behind.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include <fstream>

#include "app/HeadlessWorld.h"
#include "engine/Log.h"
#include "engine/SceneManager.h"
#include "persistence/GameData.h"
#include "persistence/SavePaths.h"
#include "persistence/Saving.h"
#include "screens/ConfirmPopUp.h"
#include "screens/OptionsScreen.h"
#include "support/TempFolder.h"
#include "world/Chunk.h"
#include "world/ChunkWorkers.h"
#include "world/Threading.h"
#include "world/WorldStreaming.h"

namespace {

using Delvemark::App::WorldSession;
using TestWorld::HeadlessGame;
using TestWorld::ThreadCount;
using TestWorld::TinyWorld;

// Gives each test its own folder for saves and preferences, so that no test reads or changes what
// another one stored.
class WorldSessionTest : public ::testing::Test {
protected:
    void SetUp() override { Engine::PlayerPrefs::UseFile(folder.path / "preferences.json"); }
    // This runs before the folder member is destroyed, so the preferences move off the tested file
    // while its folder still exists.
    void TearDown() override { Engine::PlayerPrefs::UseFile(folder.path / "unused.json"); }

    // Runs frames until the player can be controlled. The result is false if the run gives up
    // first, so callers assert on it before they touch the world.
    bool InControl(HeadlessGame& game) {
        return game.RunUntil([&] { return game.Player().IsInControl(); });
    }

    TestSupport::TempFolder folder;
};

TEST_F(WorldSessionTest, LeavingStopsEveryThreadThenSavesThenTearsDown) {
    // The baseline has to be taken before the game exists; the counts below are compared with it,
    // not with a fixed number, because the test process may have threads of its own.
    const int before = TestWorld::ThreadsBeforeAWorld();
    ASSERT_EQ(TestWorld::ChooseSlot(folder.path, 77), 0);
    HeadlessGame game(TinyWorld(folder.path));
    ASSERT_TRUE(game.loaded);
    ASSERT_TRUE(InControl(game));
    WorldSession& session = game.Session();
    // Generation, lighting, mesh calculation and world expansion.
    EXPECT_EQ(TestWorld::ThreadCountSettlingAt(before + 4), before + 4);
    // Weak pointers let the test see whether the chunks are freed. Shared ones would keep them
    // alive and make the check after the teardown fail.
    std::vector<std::weak_ptr<Delvemark::Chunk>> chunks;
    for (const auto& chunk : game.Manager().AllChunks()) {
        chunks.push_back(chunk);
    }
    ASSERT_FALSE(chunks.empty());

    // The three steps of leaving are called one by one, so that the state between them can be
    // checked. Stopping the threads and saving both leave the session open; only the teardown
    // closes it.
    session.StopWorldThreads(false);
    EXPECT_EQ(TestWorld::ThreadCountSettlingAt(before), before);
    EXPECT_EQ(session.Threads()->StartedThreadCount(), 0u);
    EXPECT_FALSE(session.Workers()->Running());
    EXPECT_TRUE(session.IsOpen());

    const Delvemark::SlotPaths paths = Delvemark::SlotPaths::For(folder.path, 0);
    session.SaveWorld(false);
    EXPECT_TRUE(std::filesystem::exists(paths.saveFile));
    EXPECT_FALSE(std::filesystem::is_empty(paths.worldFolder));
    EXPECT_TRUE(session.IsOpen());

    session.TearDown();
    EXPECT_FALSE(session.IsOpen());
    EXPECT_EQ(WorldSession::OpenWorld(), nullptr);
    for (const auto& chunk : chunks) {
        EXPECT_TRUE(chunk.expired());
    }
    // Returning to the menu keeps the player's keys as quitting does.
    Delvemark::Saving store(folder.path);
    // A fresh store has to be pointed at the slot before its keys are read. It shows what reached
    // the disk, not what the closed session held in memory.
    store.SetSaveFileNumber(0);
    EXPECT_TRUE(store.HasKey(Delvemark::Player::PositionTag));
    EXPECT_TRUE(store.HasKey(Delvemark::Player::HealthTag));
    EXPECT_EQ(store.GetInt(Delvemark::Player::FlyingTag), 0);
    EXPECT_EQ(store.GetInt("worldSeed"), 77);
}

TEST_F(WorldSessionTest, LeavingTheWorldStopsItsThreadsBeforeItSaves) {
    ASSERT_EQ(TestWorld::ChooseSlot(folder.path, 76), 0);
    HeadlessGame game(TinyWorld(folder.path));
    ASSERT_TRUE(InControl(game));
    // The capture must exist before the world leaves, or an error logged on the way out would be
    // missed.
    Engine::LogCapture log;
    game.Session().Leave(false);
    EXPECT_FALSE(game.Session().SavedWithThreadsRunning());
    EXPECT_FALSE(log.Contains(Engine::LogLevel::Error, "while its threads still run"));
}

// Placed high above the terrain (over rows that hold nothing and are never
// shown), the player still enters the world and stays where it was put.
TEST_F(WorldSessionTest, APlayerStartingHighInTheAirEntersTheWorld) {
    ASSERT_EQ(TestWorld::ChooseSlot(folder.path, 75), 0);
    auto options = TinyWorld(folder.path);
    const glm::vec3 high(30.5f, 60.0f, 30.5f);
    options.session.startPose = Delvemark::App::StartPose{high, 80.0f, 0.0f};
    HeadlessGame game(options);
    ASSERT_TRUE(InControl(game));
    // The pose places the eyes; the player's position is a little below them.
    const glm::vec3 at = game.Player().Position();
    // Across the ground the pose is kept exactly, while the height may differ by up to 2. Any
    // result from 58 to 62 passes, but a player that had dropped to the terrain would not.
    EXPECT_EQ(at.x, high.x);
    EXPECT_EQ(at.z, high.z);
    EXPECT_NEAR(at.y, high.y, 2.0f);
}

TEST_F(WorldSessionTest, QuittingStopsTheThreadsAndSavesThePlayersPlace) {
    const int before = TestWorld::ThreadsBeforeAWorld();
    ASSERT_EQ(TestWorld::ChooseSlot(folder.path, 78), 0);
    // Declared outside the block because the game is destroyed at its end, and the position is
    // needed for both comparisons afterwards.
    glm::vec3 placed{0.0f};
    {
        HeadlessGame game(TinyWorld(folder.path));
        ASSERT_TRUE(InControl(game));
        // No frame runs between this reading and the quit, so the player can't move in between and
        // the saved position can be compared exactly.
        placed = game.Player().Position();
        Engine::LogCapture log;
        game.Quit();
        EXPECT_EQ(TestWorld::ThreadCountSettlingAt(before), before);
        EXPECT_FALSE(log.Contains(Engine::LogLevel::Error, "while its threads still run"));
        EXPECT_EQ(WorldSession::OpenWorld(), nullptr);
    }
    Delvemark::Saving store(folder.path);
    store.SetSaveFileNumber(0);
    ASSERT_TRUE(store.HasKey(Delvemark::Player::PositionTag));
    EXPECT_EQ(store.GetVector3(Delvemark::Player::PositionTag), placed);
    EXPECT_TRUE(store.HasKey(Delvemark::Player::ChunkTag));

    // Opened again (`--world 0`), the player stands where it left.
    ASSERT_EQ(TestWorld::ChooseSlot(folder.path, std::nullopt, 0), 0);
    HeadlessGame again(TinyWorld(folder.path));
    ASSERT_TRUE(InControl(again));
    EXPECT_EQ(again.Player().Position(), placed);
    // A restored player stands at its saved position at once and must not search for ground, which
    // could move it.
    EXPECT_FALSE(again.Player().lookingForGround);
    EXPECT_EQ(again.Session().Data()->worldSeed, 78);
}

TEST_F(WorldSessionTest, ASecondWorldOpensOnlyOnceTheFirstHasLeft) {
    ASSERT_EQ(TestWorld::ChooseSlot(folder.path, 79), 0);
    HeadlessGame game(TinyWorld(folder.path));
    // One frame is enough to open the world; the player need not have entered it for a second
    // session to be refused.
    game.Frame();
    WorldSession& first = game.Session();
    ASSERT_TRUE(first.IsOpen());

    Engine::GameObject& other = Engine::GameObject::Create("Other World");
    // The second session shares the first one's folder settings and player, so the open world is
    // what stands in its way.
    WorldSession& second = other.AddComponent<WorldSession>();
    second.settings = TinyWorld(folder.path).session;
    second.player = &game.Player();
    Engine::LogCapture log;
    EXPECT_FALSE(second.Open());
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "A world is still open"));

    first.Leave(false);
    // The same session that was refused now opens, so a refusal leaves it fit for another try.
    EXPECT_TRUE(second.Open());
    EXPECT_EQ(WorldSession::OpenWorld(), &second);
    // Leaving here keeps the process-wide open world from pointing at a session that is about to
    // go away with the game.
    second.Leave(false);
}

TEST_F(WorldSessionTest, TheStartingAreaHasNoRowsBelowTheWorld) {
    // Sea level 4 puts the starting chunk in row 0; the area reaches one row lower.
    ASSERT_EQ(TestWorld::ChooseSlot(folder.path, 80), 0);
    Delvemark::App::GameWorldOptions options = TinyWorld(folder.path);
    options.session.world.seaLevel = 4;
    HeadlessGame game(options);
    // The streaming object may not exist in the first frames, so it is tested before it is asked
    // about the starting area.
    ASSERT_TRUE(game.RunUntil([&] {
        return game.Session().Streaming() && !game.Session().Streaming()->MakingStartingArea();
    }));
    const auto chunks = game.Manager().AllChunks();
    // Six by six columns with two rows each make 72 chunks. A row below the world would add
    // another 36.
    EXPECT_EQ(chunks.size(), 6u * 6u * 2u);
    for (const auto& chunk : chunks) {
        EXPECT_GE(chunk->chunkIndex.y, 0) << chunk->ToString();
    }
}

// A hand-edited or damaged preferences file must not give the world a view
// distance the options screen never offers.
TEST_F(WorldSessionTest, TheStoredViewDistanceIsKeptToTheRangeTheOptionsOffer) {
    // Pairs of the stored value and the one used: 500 and 31 both come down to 30, -5 goes up to
    // 2, and 12 lies within the range and stays as it is.
    const std::pair<int, int32_t> cases[] = {{500, 30}, {31, 30}, {-5, 2}, {12, 12}};
    for (const auto& [stored, used] : cases) {
        SCOPED_TRACE(stored);
        Engine::PlayerPrefs::SetInt("DelvemarkChunkRange", stored);
        ASSERT_EQ(TestWorld::ChooseSlot(folder.path, 81), 0);
        Delvemark::App::GameWorldOptions options = TinyWorld(folder.path);
        // The tiny world's options set a view distance of their own; it has to be cleared for the
        // stored preference to be used.
        options.session.viewDistance.reset();
        HeadlessGame game(options);
        game.Frame();
        ASSERT_TRUE(game.Session().IsOpen());
        EXPECT_EQ(game.Manager().MaxSpawnRange(), used);
        // The world leaves before its files are deleted, so the save can't bring them back. With
        // the folder gone, the next case gets slot 0 again, as its assertion expects.
        game.Session().Leave(false);
        std::filesystem::remove_all(folder.path / "Worlds");
    }
}

}  // namespace

namespace {

// Leaving from the pause screen in a window: a save that fails keeps the
// world and shows the message with a retry; the retry that succeeds leaves
// for the menu and the run no longer ends as a failed save.
TEST_F(WorldSessionTest, AFailedSaveInAWindowOffersARetryThatCanSucceed) {
    ASSERT_EQ(TestWorld::ChooseSlot(folder.path, 82), 0);
    Delvemark::App::CurrentGameSceneSettings().windowed = true;
    HeadlessGame game(TinyWorld(folder.path));
    ASSERT_TRUE(InControl(game));
    // The failure flag belongs to the process, not to one session, so a failure from an earlier
    // test could otherwise pass for this one.
    WorldSession::ResetFailures();
    // The world's folder becomes a file: no region can be written.
    const std::filesystem::path world = Delvemark::SlotPaths::For(folder.path, 0).worldFolder;
    const std::filesystem::path aside = folder.path / "aside";
    // The folder is moved, not deleted, so that the fault can be undone later. A plain file in its
    // place stops anything from being written beneath that path.
    std::filesystem::rename(world, aside);
    std::ofstream(world) << "not a folder";

    Delvemark::Screens::OptionsScreen::Instance->ReturnToMainMenu();
    Delvemark::Screens::ConfirmPopUp* popUp = Delvemark::Screens::ConfirmPopUp::Instance;
    ASSERT_NE(popUp, nullptr);
    EXPECT_TRUE(popUp->IsShown());
    EXPECT_NE(popUp->Message().find("Could not save world 0:"), std::string::npos)
        << popUp->Message();
    EXPECT_TRUE(WorldSession::SaveFailed());
    EXPECT_TRUE(game.Session().IsOpen()) << "the world waits for the retry";
    // A scene load would destroy the unsaved world, so none may be waiting while the message is
    // shown.
    EXPECT_FALSE(Engine::SceneManager::HasPendingLoad());

    // A retry while the fault lasts asks again; once it is gone it succeeds.
    popUp->HitConfirm();
    EXPECT_TRUE(popUp->IsShown());
    // The file has to go first, because a folder can't be renamed onto an existing file.
    std::filesystem::remove(world);
    std::filesystem::rename(aside, world);
    popUp->HitConfirm();
    EXPECT_FALSE(popUp->IsShown());
    // The successful retry also clears the failure that the first attempt recorded.
    EXPECT_FALSE(WorldSession::SaveFailed());
    EXPECT_FALSE(game.Session().IsOpen());
    EXPECT_TRUE(Engine::SceneManager::HasPendingLoad()) << "on its way to the menu";
    Delvemark::App::CurrentGameSceneSettings().windowed = false;
}

}  // namespace
