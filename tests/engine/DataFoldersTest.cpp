/*
 * Checks the order in which DataFolders picks its folders: an override set in code, then
 * DELVEMARK_DATA_DIR, then absolute XDG paths, then defaults under HOME. Environment changes
 * variables for the length of a scope, and the tests query DataFolders while it is alive.
 * Variables and override belong to the whole process, so whatever a test changes has to be put
 * back before the next one runs.
 */
#include <cstdlib>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "engine/DataFolders.h"

namespace {

using Engine::DataFolders;

// Sets environment variables for one test and restores them afterwards.
class Environment {
public:
    void Set(const char* name, std::optional<std::string> value) {
        const char* old = std::getenv(name);
        // The old value is copied into a string because the pointer from getenv may no longer be
        // valid after setenv. An unset variable is saved as nullopt, so it is later removed rather
        // than left empty.
        saved.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
        Apply(name, value);
    }
    ~Environment() {
        // Undone newest first, so a name that was set several times ends with the value it had
        // before the first Set.
        for (auto it = saved.rbegin(); it != saved.rend(); ++it) {
            Apply(it->first.c_str(), it->second);
        }
    }

private:
    static void Apply(const char* name, const std::optional<std::string>& value) {
        if (value) {
            ::setenv(name, value->c_str(), 1);
        } else {
            ::unsetenv(name);
        }
    }
    std::vector<std::pair<std::string, std::optional<std::string>>> saved;
};

TEST(DataFoldersTest, TheFirstChoiceThatIsSetWins) {
    struct Case {
        const char* name;
        std::optional<std::string> override;
        std::optional<std::string> dataDir;
        std::optional<std::string> xdgData;
        std::optional<std::string> xdgConfig;
        std::string expectedData;
        std::string expectedConfig;
    };
    const Case cases[] = {
        {"override", "/o", "/env", "/xdg", "/xdgc", "/o", "/o"},
        {"environment", std::nullopt, "/env", "/xdg", "/xdgc", "/env", "/env"},
        {"xdg", std::nullopt, std::nullopt, "/xdg", "/xdgc", "/xdg/delvemark", "/xdgc/delvemark"},
        {"relative xdg is ignored", std::nullopt, std::nullopt, "rel", "rel",
         "/home/player/.local/share/delvemark", "/home/player/.config/delvemark"},
        {"home", std::nullopt, std::nullopt, std::nullopt, std::nullopt,
         "/home/player/.local/share/delvemark", "/home/player/.config/delvemark"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Built anew for each case, so the variables are restored before the next case sets its
        // own.
        Environment environment;
        environment.Set("HOME", "/home/player");
        environment.Set("DELVEMARK_DATA_DIR", c.dataDir);
        environment.Set("XDG_DATA_HOME", c.xdgData);
        environment.Set("XDG_CONFIG_HOME", c.xdgConfig);
        DataFolders::SetDataFolderOverride(c.override);
        EXPECT_EQ(DataFolders::PersistentDataFolder(), c.expectedData);
        EXPECT_EQ(DataFolders::ConfigFolder(), c.expectedConfig);
        EXPECT_EQ(DataFolders::PreferencesFile(),
                  std::filesystem::path(c.expectedConfig) / "preferences.json");
        EXPECT_EQ(DataFolders::IsDataFolderChosen(), c.override || c.dataDir);
        // Environment does not cover the override; left in place it would win over the variables
        // in the next case.
        DataFolders::SetDataFolderOverride(std::nullopt);
    }
}

TEST(DataFoldersTest, ATemporaryFolderThatIsNotThereFallsBackToTmp) {
    Environment environment;
    // Absolute but absent, then relative, then an existing absolute folder: only the last is
    // accepted.
    environment.Set("TMPDIR", "/nonexistent/tmp");
    EXPECT_EQ(DataFolders::TemporaryFolder(), "/tmp");
    environment.Set("TMPDIR", "relative");
    EXPECT_EQ(DataFolders::TemporaryFolder(), "/tmp");
    environment.Set("TMPDIR", "/");
    EXPECT_EQ(DataFolders::TemporaryFolder(), "/");
}

}  // namespace
