/*
 * Carries out the two worlds commands of the command line and registers them with the parser.
 * Parsing does no work on the saves: it only stores a function in the options, and the listing or
 * deletion happens when that function is run. Both commands open the shared save data and start
 * the slots before asking them anything. Listing merges the slots the store knows with the world
 * folders found on disk; deleting first looks for traces of a world, then asks, then leaves the
 * removal to WorldSlots.
 */
#include "app/WorldsCommand.h"

#include <algorithm>
#include <charconv>
#include <iostream>
#include <limits>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include <fmt/format.h>

#include "app/OptionChecks.h"
#include "engine/DataFolders.h"
#include "persistence/SavePaths.h"
#include "persistence/Saving.h"
#include "persistence/WorldSlots.h"

namespace Delvemark::App {
namespace {

// Every slot whose world folder exists, in order. Folders may exist beyond
// the recorded highest slot when the shared file was lost, and beyond the
// slots the menu lists when they were made by hand or by an older game.
std::vector<int32_t> WorldFolderSlots(const std::filesystem::path& dataFolder) {
    std::vector<int32_t> slots;
    std::error_code error;
    const auto worldsFolder = SlotPaths::For(dataFolder, 0).worldsFolder;
    // The error-code overloads keep a missing or unreadable folder from throwing: the loop then
    // does not run and the list stays empty. An error halfway ends the scan but keeps the slots
    // found so far.
    for (std::filesystem::directory_iterator entry(worldsFolder, error), end;
         !error && entry != end; entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        // Kept apart from the loop's own error, so an entry whose kind cannot be read is skipped
        // without ending the scan.
        std::error_code kindError;
        if (name.rfind("world", 0) != 0 || !entry->is_directory(kindError)) {
            continue;
        }
        int32_t slot = -1;
        // Skips the 5 characters of "world"; the rest of the name must be the slot number.
        const char* first = name.data() + 5;
        const char* last = name.data() + name.size();
        const auto [parsedEnd, parseError] = std::from_chars(first, last, slot);
        // Only the exact spelling of a number counts. "world7" gives 7, while "world" has no
        // digits, "world7x" leaves a rest, and "world07" parses as 7 but fails the comparison with
        // "7", so one slot cannot appear twice.
        if (parseError == std::errc() && parsedEnd == last && first != last && slot >= 0 &&
            std::to_string(slot) == std::string(first, last)) {
            slots.push_back(slot);
        }
    }
    // Directory entries come in no particular order, and ListWorlds relies on ascending slots when
    // it appends rows.
    std::sort(slots.begin(), slots.end());
    return slots;
}

std::string OrDash(const std::string& text) {
    return text.empty() ? "-" : text;
}

}  // namespace

int ListWorlds(const std::filesystem::path& dataFolder, std::ostream& out) {
    Saving shared(dataFolder);
    WorldSlots slots(shared);
    slots.Start();
    const std::vector<int32_t> folders = WorldFolderSlots(dataFolder);
    for (const int32_t slot : folders) {
        // Widens the range before Show is called, so that it covers folders the shared file does
        // not record. With folders 0 and 4, at least 5 slots are shown, provided 4 is below
        // MaxListedSlots.
        if (slot < WorldSlots::MaxListedSlots) {
            slots.minFilesToShow = std::max(slots.minFilesToShow, slot + 1);
        }
    }
    std::vector<SaveFileEntry> entries = slots.Show();
    // Folders beyond that range get rows of their own, appended after those from Show.
    for (const int32_t slot : folders) {
        if (slot >= slots.minFilesToShow) {
            entries.emplace_back().Initialise(shared, slot, false);
        }
    }
    // Also true for a list without entries, so no header is printed above nothing. Having no
    // worlds still counts as success.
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
        // A seed known nowhere is not made up here either.
        const std::optional<WorldSeed> seed = slots.StoredWorldSeed(entry.fileIndex);
        // The widths are minimums: a longer name pushes the later columns right instead of being
        // cut.
        out << fmt::format("{:<6}{:<28}{:<14}{}\n", entry.fileIndex,
                           entry.worldName.empty() ? "(unnamed)" : entry.worldName,
                           seed ? std::to_string(seed->value) : std::string("-"),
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
    // One trace is enough to go on: a slot that counts as used, a save file, or a remembered name.
    // So the remains of a half-lost world can still be deleted. A failed file check counts as no
    // save file.
    if (slot < 0 || (slots.IsSlotEmpty(slot) && !hasSaveFile && !shared.HasKey(nameKey))) {
        out << "Slot " << slot << " holds no world\n";
        return WorldsNoSuchWorld;
    }
    if (!confirmed) {
        const std::string name = shared.GetString(nameKey);
        out << "Delete world " << slot << (name.empty() ? "" : " (" + name + ")")
            << " and all its files? [y/N] " << std::flush;
        // At the end of the input the answer stays empty, which cancels, so a script without --yes
        // deletes nothing by accident.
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
    remove
        ->add_option_function<std::string>(
            "N",
            [slot](const std::string& text) {
                // The upper limit is that of int32_t, so the cast below cannot change the value.
                const auto value =
                    OptionChecks::WholeNumber(text, 0, std::numeric_limits<int32_t>::max());
                if (!value) {
                    throw CLI::ValidationError(
                        "The slot N of worlds delete must be a whole number of at least 0");
                }
                *slot = static_cast<int32_t>(*value);
            },
            "Slot number")
        ->required();
    // The parser writes through a reference to this bool; the callback below holds a share of it,
    // which keeps it alive during the parse.
    remove->add_flag("-y,--yes", *confirmed, "Do not ask for confirmation");
    remove->fallthrough();
    // The options are captured by reference and must outlive the parse. The inner function copies
    // the two pointers and asks for the data folder only when it runs.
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
