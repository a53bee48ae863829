#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

// Whole-file reads and crash-safe writes. Every file the game writes goes
// through WriteFileAtomically: a temporary file in the same folder is written,
// flushed and synced, then renamed over the old one, so a crash or a failed
// write leaves either the old or the new file, never a mix.
class FileSystem {
public:
    static bool WriteFileAtomically(const std::filesystem::path& path,
                                    std::span<const uint8_t> bytes);
    static bool WriteTextAtomically(const std::filesystem::path& path, std::string_view text);

    // No value when the file is missing or cannot be read (the reason is logged
    // as a warning unless the file is simply absent).
    static std::optional<std::vector<uint8_t>> ReadFile(const std::filesystem::path& path);
    static std::optional<std::string> ReadText(const std::filesystem::path& path);

    // Creates the folder and its parents; logs and returns false on failure.
    static bool EnsureDirectory(const std::filesystem::path& path);

    // Removes the temporary files that writes in `folder` left behind when
    // their process died between writing and renaming ("<name>.tmp<pid>-<n>"
    // whose process is gone). Files of running processes are kept. Returns
    // the number removed.
    static int32_t RemoveAbandonedTemporaryFiles(const std::filesystem::path& folder);
};

}  // namespace Engine
