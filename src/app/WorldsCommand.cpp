#include "app/WorldsCommand.h"

#include <algorithm>
#include <charconv>
#include <iostream>
#include <memory>
#include <string>
#include <system_error>

#include <fmt/format.h>

#include "engine/DataFolders.h"
#include "persistence/GameData.h"
#include "persistence/SavePaths.h"
#include "persistence/Saving.h"
#include "persistence/WorldSlots.h"

namespace Delvemark::App {
namespace {

// The highest slot whose world folder exists, or -1. Folders may exist beyond
// the recorded highest slot when the shared file was lost.
int32_t HighestWorldFolder(const std::filesystem::path& dataFolder) {
    int32_t highest = -1;
    std::error_code error;
    const auto worldsFolder = SlotPaths::For(dataFolder, 0).worldsFolder;
    for (std::filesystem::directory_iterator entry(worldsFolder, error), end;
         !error && entry != end; entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        if (name.rfind("world", 0) != 0 || !entry->is_directory(error)) {
            continue;
        }
        int32_t slot = -1;
        const char* first = name.data() + 5;
        const char* last = name.data() + name.size();
        const auto [parsedEnd, parseError] = std::from_chars(first, last, slot);
        if (parseError == std::errc() && parsedEnd == last && first != last && slot >= 0 &&
            slot < WorldSlots::MaxListedSlots) {
            highest = std::max(highest, slot);
        }
    }
    return highest;
}

std::string OrDash(const std::string& text) {
    return text.empty() ? "-" : text;
}

}  // namespace

int ListWorlds(const std::filesystem::path& dataFolder, std::ostream& out) {
    Saving shared(dataFolder);
    WorldSlots slots(shared);
    slots.Start();
    slots.minFilesToShow = std::max(slots.minFilesToShow, HighestWorldFolder(dataFolder) + 1);
    const auto entries = slots.Show();
    if (std::none_of(entries.begin(), entries.end(), [](const auto& e) { return !e.empty; })) {
        out << "No worlds yet in " << SlotPaths::For(dataFolder, 0).worldsFolder.string() << "\n";
        return WorldsOk;
    }
    out << fmt::format("{:<6}{:<28}{:<14}{}\n", "Slot", "Name", "Seed", "Last played");
    for (const SaveFileEntry& entry : entries) {
        if (entry.empty) {
            out << fmt::format("{:<6}{}\n", entry.fileIndex, "(empty)");
            continue;
        }
        const int32_t seed =
            slots.StoredWorldSeed(entry.fileIndex).value_or(GameData::DefaultWorldSeed);
        out << fmt::format("{:<6}{:<28}{:<14}{}\n", entry.fileIndex,
                           entry.worldName.empty() ? "(unnamed)" : entry.worldName, seed,
                           OrDash(entry.lastPlayedDateLabel));
    }
    return WorldsOk;
}

int DeleteWorld(const std::filesystem::path& dataFolder, int32_t slot, bool confirmed,
                std::istream& in, std::ostream& out) {
    Saving shared(dataFolder);
    WorldSlots slots(shared);
    slots.Start();
    const SlotPaths paths = SlotPaths::For(dataFolder, slot);
    std::error_code error;
    const bool hasSaveFile = std::filesystem::exists(paths.saveFile, error);
    const std::string nameKey = SaveFileEntry::WorldNameKey(slot);
    if (slot < 0 || (slots.IsSlotEmpty(slot) && !hasSaveFile && !shared.HasKey(nameKey))) {
        out << "Slot " << slot << " holds no world\n";
        return WorldsNoSuchWorld;
    }
    if (!confirmed) {
        const std::string name = shared.GetString(nameKey);
        out << "Delete world " << slot << (name.empty() ? "" : " (" + name + ")")
            << " and all its files? [y/N] " << std::flush;
        std::string answer;
        std::getline(in, answer);
        if (answer != "y" && answer != "Y" && answer != "yes") {
            out << "Nothing deleted\n";
            return WorldsDeleteCancelled;
        }
    }
    if (!slots.DeleteWorldFile(slot)) {
        out << "Could not delete world " << slot << "; see the log\n";
        return WorldsDeleteFailed;
    }
    out << "Deleted world " << slot << "\n";
    return WorldsOk;
}

void RegisterWorldsCommand(CLI::App& app, AppOptions& options) {
    CLI::App* worlds = app.add_subcommand(
        "worlds", "List the save slots: name, seed and last play time of each world");
    // Options of the whole program (--data-dir) may follow the subcommand.
    worlds->fallthrough();

    // Shared by the parse and the command that runs afterwards.
    auto slot = std::make_shared<int32_t>(0);
    auto confirmed = std::make_shared<bool>(false);
    CLI::App* remove =
        worlds->add_subcommand("delete", "Delete the world in slot N (as listed) with its files");
    remove->add_option("N", *slot, "Slot number")->required()->check(CLI::NonNegativeNumber);
    remove->add_flag("-y,--yes", *confirmed, "Do not ask for confirmation");
    remove->fallthrough();
    remove->callback([&options, slot, confirmed] {
        options.command = [slot, confirmed] {
            return DeleteWorld(Engine::DataFolders::PersistentDataFolder(), *slot, *confirmed,
                               std::cin, std::cout);
        };
    });
    // Runs after the callback of "delete", so it must not replace that command.
    worlds->callback([&options, remove] {
        if (remove->count() == 0) {
            options.command = [] {
                return ListWorlds(Engine::DataFolders::PersistentDataFolder(), std::cout);
            };
        }
    });
}

}  // namespace Delvemark::App
