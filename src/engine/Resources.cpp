/*
 * Turns a relative content path into a file on disk and reads it. Load and LoadText go through
 * Resolve, which checks the path first, then tries it in the folders SearchFolders gives, in
 * order, and takes the first regular file. The folder list is rebuilt for each lookup, so a folder
 * added or cleared takes effect at the next call. The added folders are shared state, and the
 * mutex guards them.
 */
#include "engine/Resources.h"

#include <cstdlib>
#include <mutex>

#include <fmt/format.h>

#include "engine/FileSystem.h"
#include "engine/Log.h"

#ifndef DELVEMARK_BUILD_RESOURCES_DIR
#define DELVEMARK_BUILD_RESOURCES_DIR ""
#endif
#ifndef DELVEMARK_INSTALL_RESOURCES_DIR
#define DELVEMARK_INSTALL_RESOURCES_DIR ""
#endif

namespace Engine {
namespace {

std::mutex foldersMutex;
std::vector<std::filesystem::path> addedFolders;

// Judges the text alone, without touching the disk. ".." is refused as a whole path part, so
// "a/../b" fails while "a..b" passes.
std::optional<std::filesystem::path> SafeRelative(std::string_view text) {
    const std::filesystem::path path(text);
    if (text.empty() || path.is_absolute() || path.has_root_name()) {
        return std::nullopt;
    }
    for (const auto& part : path) {
        if (part == "..") {
            return std::nullopt;
        }
    }
    return path;
}

// /proc/self/exe is a Linux link to the running program. Where it can't be read, the empty path
// tells SearchFolders to leave this folder out.
std::filesystem::path ExecutableFolder() {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path() : self.parent_path();
}

}  // namespace

std::filesystem::path Resources::BuildTreeFolder() {
    return DELVEMARK_BUILD_RESOURCES_DIR;
}

std::vector<std::filesystem::path> Resources::SearchFolders() {
    std::vector<std::filesystem::path> folders;
    {
        std::lock_guard lock(foldersMutex);
        // Copying backwards puts the newest first: adding A, then B gives B, A.
        folders.assign(addedFolders.rbegin(), addedFolders.rend());
    }
    if (const char* environment = std::getenv("DELVEMARK_RESOURCES_DIR");
        environment && *environment) {
        folders.emplace_back(environment);
    }
    if (!BuildTreeFolder().empty()) {
        folders.push_back(BuildTreeFolder());
    }
    if (std::string_view(DELVEMARK_INSTALL_RESOURCES_DIR).size() > 0) {
        folders.emplace_back(DELVEMARK_INSTALL_RESOURCES_DIR);
    }
    if (const std::filesystem::path executable = ExecutableFolder(); !executable.empty()) {
        folders.push_back(executable / ".." / "share" / "delvemark" / "resources");
    }
    return folders;
}

std::optional<std::filesystem::path> Resources::Resolve(std::string_view path) {
    const std::optional<std::filesystem::path> relative = SafeRelative(path);
    if (!relative) {
        Log::Error(fmt::format("Resource path {} is not a plain relative path", path));
        return std::nullopt;
    }
    for (const std::filesystem::path& folder : SearchFolders()) {
        // With an error code, a folder that is missing or can't be read counts as no match instead
        // of throwing.
        std::error_code error;
        const std::filesystem::path candidate = folder / *relative;
        if (std::filesystem::is_regular_file(candidate, error)) {
            return candidate;
        }
    }
    return std::nullopt;
}

bool Resources::Exists(std::string_view path) {
    // The check comes first because Resolve logs an error for a refused path, and a mere question
    // should stay quiet.
    return SafeRelative(path) && Resolve(path).has_value();
}

std::optional<std::vector<uint8_t>> Resources::Load(std::string_view path) {
    const std::optional<std::filesystem::path> file = Resolve(path);
    if (!file) {
        // Resolve has already logged a refused path, so this warning is left for well-formed paths
        // that no folder holds.
        if (SafeRelative(path)) {
            Log::Warning(fmt::format("Resource {} was not found", path));
        }
        return std::nullopt;
    }
    return FileSystem::ReadFile(*file);
}

std::optional<std::string> Resources::LoadText(std::string_view path) {
    auto bytes = Load(path);
    if (!bytes) {
        return std::nullopt;
    }
    return std::string(bytes->begin(), bytes->end());
}

void Resources::AddSearchFolder(const std::filesystem::path& folder) {
    std::lock_guard lock(foldersMutex);
    addedFolders.push_back(folder);
}

void Resources::ClearAddedSearchFolders() {
    std::lock_guard lock(foldersMutex);
    addedFolders.clear();
}

}  // namespace Engine
