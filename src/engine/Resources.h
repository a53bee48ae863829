#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

// Read-only game content (structure templates and the like) loaded by a
// relative path such as "Structures/Well.bytes". Folders searched, first match
// wins: those added with AddSearchFolder (newest first), $DELVEMARK_RESOURCES_DIR,
// the build tree's resources folder, the installed one, and
// <executable folder>/../share/delvemark/resources.
// Paths must stay inside the folder: absolute paths and ".." are refused.
class Resources {
public:
    static std::optional<std::vector<uint8_t>> Load(std::string_view path);
    static std::optional<std::string> LoadText(std::string_view path);
    static bool Exists(std::string_view path);
    // The file a path resolves to, if any.
    static std::optional<std::filesystem::path> Resolve(std::string_view path);

    static void AddSearchFolder(const std::filesystem::path& folder);
    static void ClearAddedSearchFolders();
    static std::vector<std::filesystem::path> SearchFolders();
    // The build tree's resources folder, where generated content is written.
    static std::filesystem::path BuildTreeFolder();
};

}  // namespace Engine
