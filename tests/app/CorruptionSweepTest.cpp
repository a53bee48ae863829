// A saved world damaged in every way seen in the field, opened and left again
// as a player would: no damaged file is overwritten without a copy of it kept,
// no world opens with a seed it was not created with, and every case logs a
// line that names the damaged file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>

#include "app/HeadlessWorld.h"
#include "engine/Log.h"
#include "persistence/GameData.h"
#include "persistence/RegionFile.h"
#include "persistence/SavePaths.h"
#include "persistence/WorldSeedFile.h"
#include "support/TempFolder.h"

namespace {

using Delvemark::SlotPaths;
using TestWorld::HeadlessGame;

// The damaged stores below spell this number out as "worldSeed,4242", so a change here has to be
// made there too.
constexpr int32_t Seed = 4242;

std::string ReadBytes(const std::filesystem::path& file) {
    std::ifstream stream(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(stream), {});
}

void WriteBytes(const std::filesystem::path& file, const std::string& bytes) {
    // The temporary stream is closed at the end of the statement, so the bytes are handed to the
    // system before the function returns.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// Uses the region file's own integer writer, so the made-up files below follow its byte order and
// differ from real ones only in their values.
std::string Ints(std::initializer_list<int32_t> values) {
    std::vector<uint8_t> bytes;
    for (const int32_t value : values) {
        Delvemark::RegionFile::AppendIntToByteList(value, bytes);
    }
    return std::string(bytes.begin(), bytes.end());
}

// Whether some "<file>.damaged*" beside the file holds exactly these bytes.
bool CopyKept(const std::filesystem::path& file, const std::string& bytes) {
    for (const auto& entry : std::filesystem::directory_iterator(file.parent_path())) {
        const std::string name = entry.path().filename().string();
        // The name has to begin with the file's name and ".damaged", and whatever follows is
        // accepted, so one of several copies is enough. It is tested first, so that only such
        // copies are read.
        if (name.rfind(file.filename().string() + ".damaged", 0) == 0 &&
            ReadBytes(entry.path()) == bytes) {
            return true;
        }
    }
    return false;
}

// One kind of damage: what it does to which file.
struct Damage {
    const char* name;
    // Bytes, when given, overwrite the file. Without them the file is removed, and the function,
    // if there is one, puts something in its place. With neither, the file is simply missing.
    enum class Target { Store, Region } target;
    // Replaces the file's bytes (regular files) ...
    std::optional<std::string> bytes;
    // ... or puts something else at its path.
    std::function<void(const std::filesystem::path&)> make;
    // False also deletes the seed file in the world's folder. If the store is damaged as well, the
    // seed is then lost and the world must refuse to open.
    bool seedFileKept = true;
};

// Creating a world is done once for the whole suite. Each case works on its own copy of that
// baseline, so damage never reaches the original.
class CorruptionSweepTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        baseline = new TestSupport::TempFolder();
        // The preferences live inside the baseline folder, so they are copied along with the world
        // for each case.
        Engine::PlayerPrefs::UseFile(baseline->path / "preferences.json");
        ASSERT_EQ(TestWorld::ChooseSlot(baseline->path, Seed), 0);
        HeadlessGame game(TestWorld::TinyWorld(baseline->path));
        // Waits until the player is in control before leaving, so that the world was really
        // entered and has its store and region file on disk. OpenDamaged checks that the file it
        // is about to damage exists.
        ASSERT_TRUE(game.RunUntil([&] { return game.Player().IsInControl(); }));
        game.Quit();
    }
    static void TearDownTestSuite() {
        delete baseline;
        baseline = nullptr;
    }
    void TearDown() override { Engine::PlayerPrefs::UseFile(folder.path / "unused.json"); }

    // The baseline world copied, damaged, opened and left. Whether it opened.
    bool OpenDamaged(const Damage& damage, std::filesystem::path& damagedFile,
                     std::string& before) {
        std::filesystem::copy(baseline->path, folder.path,
                              std::filesystem::copy_options::recursive |
                                  std::filesystem::copy_options::overwrite_existing);
        Engine::PlayerPrefs::UseFile(folder.path / "preferences.json");
        const SlotPaths paths = SlotPaths::For(folder.path, 0);
        if (!damage.seedFileKept) {
            std::filesystem::remove(Delvemark::WorldSeedFile::PathIn(paths.worldFolder));
        }
        damagedFile = damage.target == Damage::Target::Store
                          ? paths.saveFile
                          : paths.RegionFile(Delvemark::Index(0, 0, 0));
        EXPECT_TRUE(std::filesystem::exists(damagedFile));
        if (damage.bytes) {
            WriteBytes(damagedFile, *damage.bytes);
            before = *damage.bytes;
        } else {
            // The good file has to go first, since a folder, pipe or link can't be created at a
            // path that is taken.
            std::filesystem::remove(damagedFile);
            if (damage.make) {
                damage.make(damagedFile);
            }
        }
        // No seed is passed this time, only slot 0, so the seed compared below has to come from
        // the world's own files.
        EXPECT_EQ(TestWorld::ChooseSlot(folder.path, std::nullopt, 0), 0);
        HeadlessGame game(TestWorld::TinyWorld(folder.path));
        game.Frame();
        // A world that refuses to open ends the game, and the scene with it.
        auto* session =
            Engine::SceneManager::ActiveScene().FindObjectOfType<Delvemark::App::WorldSession>();
        // The session is looked up anew after the frame, and null counts as not opened, because a
        // refusal takes the scene and the session away.
        const bool opened = session != nullptr && session->IsOpen();
        if (opened) {
            EXPECT_EQ(session->Data()->worldSeed, Seed) << "the world became another world";
            EXPECT_TRUE(game.RunUntil([&] { return game.Player().IsInControl(); }));
        }
        // Leaving is part of the test for refused worlds too, since a file could also be
        // overwritten on the way out.
        game.Quit();
        return opened;
    }

    static TestSupport::TempFolder* baseline;
    TestSupport::TempFolder folder;
};

TestSupport::TempFolder* CorruptionSweepTest::baseline = nullptr;

TEST_F(CorruptionSweepTest, NoDamageOverwritesAFileOrChangesTheWorldsSeed) {
    const auto folderAt = [](const std::filesystem::path& path) {
        std::filesystem::create_directories(path);
    };
    // Opening a pipe for reading normally blocks until someone writes to it, so a loader that
    // doesn't look at the file type first would hang here.
    const auto pipeAt = [](const std::filesystem::path& path) { ::mkfifo(path.c_str(), 0644); };
    const auto zerosAt = [](const std::filesystem::path& path) {
        // This device never reaches an end, so reading the whole file would never finish.
        std::filesystem::create_symlink("/dev/zero", path);
    };
    const auto loopAt = [](const std::filesystem::path& path) {
        // A link to itself can't be resolved: opening it fails, although something does exist at
        // the path.
        std::filesystem::create_symlink(path, path);
    };
    const auto hugeAt = [](const std::filesystem::path& path) {
        // Setting the length without writing gives a file of 2^32 bytes, 4 GiB, that takes up
        // almost no disk space but would fill memory if read whole.
        const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT, 0644);
        (void)::ftruncate(descriptor, off_t{1} << 32);
        ::close(descriptor);
    };
    std::string noise(3000, '\0');
    for (size_t i = 0; i < noise.size(); i++) {
        // Computed rather than random, so a failure repeats with the same bytes. The first is 0;
        // the second is 2654435761 shifted right by 11, 1296111, whose low eight bits are 239.
        noise[i] = static_cast<char>((i * 2654435761u) >> 11);
    }
    using T = Damage::Target;
    // The seed cut short is the sly one: "42" is a valid number, so trusting it would open a
    // different world without any parse error.
    std::vector<Damage> cases = {
        {"store: empty", T::Store, "", nullptr},
        {"store: junk", T::Store, noise, nullptr},
        {"store: no section lines", T::Store, "worldSeed,4242\nplayerPosition,x\n", nullptr},
        {"store: a seed that does not parse", T::Store, "I\nworldSeed,42x\nF\nS\n", nullptr},
        {"store: two seeds", T::Store, "I\nworldSeed,4242\nworldSeed,666\nF\nS\n", nullptr},
        {"store: cut short in the seed", T::Store, "I\nworldSeed,42", nullptr},
        {"store: missing", T::Store, std::nullopt, nullptr},
        {"store: a folder", T::Store, std::nullopt, folderAt},
        {"region: zero length", T::Region, "", nullptr},
        {"region: random bytes", T::Region, noise, nullptr},
        {"region: a count of -1", T::Region, Ints({-1, 0, 0, 0, 2, 2}), nullptr},
        {"region: a count of -2^31", T::Region, Ints({INT32_MIN, 5, 5}), nullptr},
        {"region: a count of 0 before records", T::Region, Ints({0, 1, 0, 1, 2, 2}), nullptr},
        {"region: a record cut short", T::Region, Ints({3, 1, 0, 1, 2, 2, 128}), nullptr},
        {"region: stray bytes", T::Region, Ints({0}) + "xy", nullptr},
        {"region: a folder", T::Region, std::nullopt, folderAt},
        {"region: a pipe", T::Region, std::nullopt, pipeAt},
        {"region: a link to /dev/zero", T::Region, std::nullopt, zerosAt},
        {"region: a link loop", T::Region, std::nullopt, loopAt},
        {"region: 4 GiB of nothing", T::Region, std::nullopt, hugeAt},
    };
    // The store's damage once more without the seed kept in the world's folder.
    for (size_t i = 0, stores = cases.size(); i < stores; i++) {
        if (cases[i].target == T::Store) {
            // Copied before the push, which may move the vector's storage. The loop's end was
            // fixed beforehand, so the added cases aren't doubled again: 20 cases with 8 for the
            // store become 28.
            Damage without = cases[i];
            without.seedFileKept = false;
            cases.push_back(without);
        }
    }
    for (const Damage& damage : cases) {
        SCOPED_TRACE(std::string(damage.name) + (damage.seedFileKept ? "" : ", no seed file"));
        // Clears the previous case completely. A ".damaged" copy left behind could otherwise pass
        // for one made by this case.
        std::filesystem::remove_all(folder.path);
        // Capturing starts anew for each case and before the world opens, so a line from an
        // earlier case can't satisfy the check.
        Engine::LogCapture capture;
        std::filesystem::path file;
        std::string before;
        struct stat original {};
        const bool opened = OpenDamaged(damage, file, before);
        // The lambda runs only when the check fails, and then adds the whole captured log to the
        // message.
        EXPECT_TRUE(capture.Contains(file.string())) << "no line names " << file << [&] {
            std::string all;
            for (const auto& line : capture.Lines()) {
                all += line.text + "\n";
            }
            return all;
        }();
        // Only a store damaged with no seed file beside it may keep the world shut. Damaged
        // regions, and stores whose seed is still kept in the folder, must not.
        if (damage.target == T::Store && !damage.seedFileKept) {
            EXPECT_FALSE(opened) << "a world whose seed is lost opened";
            EXPECT_TRUE(capture.Contains(Engine::LogLevel::Error, "cannot be opened"));
        } else {
            EXPECT_TRUE(opened);
        }
        if (damage.bytes) {
            // Unchanged, or rewritten only with its damaged self kept beside it.
            EXPECT_TRUE(ReadBytes(file) == before || CopyKept(file, before));
            if (!opened) {
                EXPECT_EQ(ReadBytes(file), before) << "a refused world was changed";
            }
        } else if (damage.make) {
            // What could not be read is still there, as it was.
            EXPECT_EQ(::lstat(file.c_str(), &original), 0);
            // A regular file of less than 4 GiB here would mean that the obstacle had been
            // replaced by a newly saved file. Folders, pipes and links aren't regular, and the
            // huge file passes by its size.
            EXPECT_FALSE(S_ISREG(original.st_mode) && original.st_size < (off_t{1} << 32));
        }
    }
}

}  // namespace
