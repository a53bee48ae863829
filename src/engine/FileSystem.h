#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

// What reading one file gave.
struct FileRead {
    enum class Outcome {
        Read,     // bytes holds the whole file
        Missing,  // nothing at that path
        Failed,   // something is there but could not be read; failure says why
    };
    Outcome outcome = Outcome::Missing;
    std::vector<uint8_t> bytes;
    std::string failure;

    bool IsRead() const { return outcome == Outcome::Read; }
};

// What writing one file gave.
struct FileWrite {
    bool written = false;
    // When not written: the file, the step and the system's reason
    // ("/data/Worlds/Save0.sav: writing the temporary file: No space left on device").
    std::string failure;
};

// Whole-file reads and crash-safe writes. Every file the game writes goes
// through WriteFileAtomically: a temporary file in the same folder is written,
// flushed and synced, then renamed over the old one, so a crash or a failed
// write leaves either the old or the new file, never a mix.
class FileSystem {
public:
    // Reads below this without saying otherwise: far above any file the game
    // writes, far below what would exhaust memory.
    static constexpr uint64_t DefaultReadLimit = uint64_t{256} << 20;

    static bool WriteFileAtomically(const std::filesystem::path& path,
                                    std::span<const uint8_t> bytes);
    static bool WriteTextAtomically(const std::filesystem::path& path, std::string_view text);
    // The same, saying why a write failed (the failure is logged as well).
    static FileWrite TryWriteFileAtomically(const std::filesystem::path& path,
                                            std::span<const uint8_t> bytes);
    static FileWrite TryWriteTextAtomically(const std::filesystem::path& path,
                                            std::string_view text);

    // Reads a regular file of at most maxBytes. Anything else found at the
    // path (a directory, a device, a pipe, a link that leads nowhere or in a
    // loop), a larger file and a read that fails or ends early are Failed;
    // nothing is logged. A pipe is never waited on.
    static FileRead ReadRegularFile(const std::filesystem::path& path, uint64_t maxBytes);

    // No value when the file is missing or cannot be read (the reason and the
    // path are logged as a warning unless the file is simply absent).
    static std::optional<std::vector<uint8_t>> ReadFile(const std::filesystem::path& path,
                                                        uint64_t maxBytes = DefaultReadLimit);
    static std::optional<std::string> ReadText(const std::filesystem::path& path,
                                               uint64_t maxBytes = DefaultReadLimit);

    // Keeps bytes read from a damaged file beside it, as "<name>.damaged" (then
    // "<name>.damaged2", ...), before anything rewrites the file. An existing
    // copy is never overwritten; one that already holds these bytes is
    // reused. The copy's path, or none (logged) when no copy could be made.
    static std::optional<std::filesystem::path> KeepDamagedCopy(const std::filesystem::path& path,
                                                                std::span<const uint8_t> bytes);

    // Creates the folder and its parents; logs and returns false on failure.
    static bool EnsureDirectory(const std::filesystem::path& path);
    // The same, giving the reason instead of logging it; empty on success.
    static std::string TryEnsureDirectory(const std::filesystem::path& path);

    // Removes the temporary files that writes in `folder` left behind when
    // their process died between writing and renaming ("<name>.tmp<pid>-<n>"
    // whose process is gone). Files of running processes are kept. Returns
    // the number removed.
    static int32_t RemoveAbandonedTemporaryFiles(const std::filesystem::path& folder);
};

}  // namespace Engine
