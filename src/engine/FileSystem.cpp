/*
 * Reads and writes whole files so that a failed or interrupted save leaves the old content in
 * place. A save goes to a uniquely named temporary file in the target's folder, is synced and then
 * renamed over the target, after which the folder is synced too. Reads accept only regular files
 * within a size limit and tell a missing file from an unreadable one. Damaged content is kept
 * under numbered names by way of the same temporary files, and leftovers of ended processes are
 * found by the process id in their names.
 */
#include "engine/FileSystem.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <optional>
#include <string>

#include <fmt/format.h>

#include "engine/Log.h"

namespace Engine {
namespace {

// Together with the process id this keeps temporary names apart, even when two threads save the
// same file at once.
std::atomic<uint64_t> temporaryCounter{0};

bool WriteAll(int descriptor, const uint8_t* data, size_t size) {
    while (size > 0) {
        // A write may take fewer bytes than asked, so the loop advances by what was taken. A
        // signal that arrives before any byte is written gives EINTR, and the same piece is tried
        // again.
        const ssize_t written = ::write(descriptor, data, size);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        data += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

// Syncing a file does not cover its name: a new or renamed entry is sure to outlast a power cut
// only once the folder is synced as well. This is best effort, and a failure is not reported. An
// empty path stands for the working folder.
void SyncDirectory(const std::filesystem::path& folder) {
    const int descriptor = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (descriptor >= 0) {
        ::fsync(descriptor);
        ::close(descriptor);
    }
}

// The process id in a temporary file name written by WriteFileAtomically,
// none when the name is not one of ours.
std::optional<pid_t> TemporaryFileOwner(const std::string& name) {
    // The last marker counts, so a target whose own name contains .tmp still parses. A marker at
    // the very start leaves no target name and is refused.
    const size_t marker = name.rfind(".tmp");
    if (marker == std::string::npos || marker == 0) {
        return std::nullopt;
    }
    const size_t dash = name.find('-', marker + 4);
    if (dash == std::string::npos || dash == marker + 4 || dash + 1 == name.size()) {
        return std::nullopt;
    }
    const auto allDigits = [&](size_t from, size_t to) {
        for (size_t i = from; i < to; i++) {
            if (name[i] < '0' || name[i] > '9') {
                return false;
            }
        }
        return true;
    };
    // At most 14 characters from marker to dash leave ten digits for the process id, which stoll
    // can hold. In world.dat.tmp123-4 the marker is at 9 and the dash at 16, so three digits are
    // read from 13 and the owner is 123.
    if (!allDigits(marker + 4, dash) || !allDigits(dash + 1, name.size()) || dash - marker > 14) {
        return std::nullopt;
    }
    return static_cast<pid_t>(std::stoll(name.substr(marker + 4, dash - marker - 4)));
}

// Signal 0 sends nothing and only checks that the process exists. ESRCH alone proves it gone;
// EPERM means it runs under another user. Zero and negative ids address process groups, so they
// never count as gone.
bool ProcessIsGone(pid_t pid) {
    return pid > 0 && ::kill(pid, 0) != 0 && errno == ESRCH;
}

}  // namespace

int32_t FileSystem::RemoveAbandonedTemporaryFiles(const std::filesystem::path& folder) {
    std::error_code error;
    std::filesystem::directory_iterator entries(folder, error);
    // A folder that does not exist or cannot be opened gives nothing to remove, not an error.
    if (error) {
        return 0;
    }
    int32_t removed = 0;
    for (const std::filesystem::directory_entry& entry : entries) {
        if (!entry.is_regular_file(error)) {
            continue;
        }
        const std::optional<pid_t> owner = TemporaryFileOwner(entry.path().filename().string());
        // A file of this process or of another live one may still be in use by a save, so it
        // stays.
        if (!owner || *owner == ::getpid() || !ProcessIsGone(*owner)) {
            continue;
        }
        if (std::filesystem::remove(entry.path(), error)) {
            removed++;
            Log::Info(fmt::format("Removed an unfinished save file: {}", entry.path().string()));
        }
    }
    return removed;
}

namespace {

// Writes bytes into a new temporary file beside path and syncs it. Its path,
// or none with the failing step in `failure`.
std::optional<std::filesystem::path> WriteTemporaryFile(const std::filesystem::path& path,
                                                        std::span<const uint8_t> bytes,
                                                        std::string& failure) {
    // Saving world.dat as process 123 with the counter at 4 gives world.dat.tmp123-4, the form
    // TemporaryFileOwner takes apart.
    const std::string temporaryName =
        fmt::format("{}.tmp{}-{}", path.filename().string(), ::getpid(),
                    temporaryCounter.fetch_add(1, std::memory_order_relaxed));
    // It must lie in the target's folder, because rename and link do not work across file systems.
    const std::filesystem::path temporary = path.parent_path() / temporaryName;

    const int descriptor =
        ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (descriptor < 0) {
        failure = fmt::format("creating the temporary file: {}", std::strerror(errno));
        return std::nullopt;
    }
    // A write past the file size limit fails with EFBIG once SIGXFSZ is
    // ignored; like a full disk, it is a failed write.
    const bool written = WriteAll(descriptor, bytes.data(), bytes.size());
    // Kept at once, as the calls that follow may overwrite errno before the message is made.
    const int writeError = errno;
    // The data must be on disk before the rename; otherwise a crash could leave the final name on
    // an incomplete file.
    const bool synced = written && ::fsync(descriptor) == 0;
    const int syncError = errno;
    const bool closed = ::close(descriptor) == 0;
    if (!written || !synced || !closed) {
        failure = fmt::format("{} the temporary file: {}",
                              !written ? "writing" : (!synced ? "flushing" : "closing"),
                              std::strerror(!written ? writeError : (!synced ? syncError : errno)));
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        return std::nullopt;
    }
    return temporary;
}

bool SameBytes(const std::filesystem::path& path, std::span<const uint8_t> bytes) {
    // The expected size is the limit, so a longer file is refused unread; a shorter one fails the
    // comparison, which checks lengths too.
    const FileRead read = FileSystem::ReadRegularFile(path, bytes.size());
    return read.IsRead() &&
           std::equal(read.bytes.begin(), read.bytes.end(), bytes.begin(), bytes.end());
}

std::string FileKind(mode_t mode) {
    if (S_ISDIR(mode)) {
        return "it is a folder, not a file";
    }
    if (S_ISFIFO(mode)) {
        return "it is a pipe, not a file";
    }
    if (S_ISCHR(mode) || S_ISBLK(mode)) {
        return "it is a device, not a file";
    }
    if (S_ISSOCK(mode)) {
        return "it is a socket, not a file";
    }
    return "it is not a regular file";
}

// The names tried run from .damaged and .damaged2 up to .damaged20.
constexpr int MaxDamagedCopies = 20;

}  // namespace

FileWrite FileSystem::TryWriteFileAtomically(const std::filesystem::path& path,
                                             std::span<const uint8_t> bytes) {
    FileWrite result;
    std::string step;
    const auto fail = [&](const std::string& what) {
        result.failure = fmt::format("{}: {}", path.string(), what);
        Log::Error("Failed to save " + result.failure);
        return result;
    };
    const std::optional<std::filesystem::path> temporary = WriteTemporaryFile(path, bytes, step);
    if (!temporary) {
        return fail(step);
    }
    // The rename replaces the target in one step, so a reader finds either the old file or the new
    // one, never a part. Up to here a failure has not touched the target.
    if (::rename(temporary->c_str(), path.c_str()) != 0) {
        const int renameError = errno;
        std::error_code ignored;
        std::filesystem::remove(*temporary, ignored);
        return fail(
            fmt::format("renaming the temporary file into place: {}", std::strerror(renameError)));
    }
    SyncDirectory(path.parent_path());
    result.written = true;
    return result;
}

FileWrite FileSystem::TryWriteTextAtomically(const std::filesystem::path& path,
                                             std::string_view text) {
    return TryWriteFileAtomically(
        path, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

bool FileSystem::WriteFileAtomically(const std::filesystem::path& path,
                                     std::span<const uint8_t> bytes) {
    // The reason is dropped from the result, but it has been logged by then.
    return TryWriteFileAtomically(path, bytes).written;
}

bool FileSystem::WriteTextAtomically(const std::filesystem::path& path, std::string_view text) {
    return TryWriteTextAtomically(path, text).written;
}

FileRead FileSystem::ReadRegularFile(const std::filesystem::path& path, uint64_t maxBytes) {
    FileRead result;
    const auto fail = [&result](std::string why) {
        result.outcome = FileRead::Outcome::Failed;
        result.failure = std::move(why);
        // A failed read hands out no bytes, even if some had arrived.
        result.bytes.clear();
        // The result is captured by reference, so a plain return would copy it.
        return std::move(result);
    };
    // The link itself is looked at first: a link that leads nowhere or in a
    // loop is something that cannot be read, not a missing file.
    struct stat linkStatus {};
    if (::lstat(path.c_str(), &linkStatus) != 0) {
        // ENOTDIR means that a parent in the path is not a folder, so the file cannot exist
        // either.
        if (errno == ENOENT || errno == ENOTDIR) {
            result.outcome = FileRead::Outcome::Missing;
            return result;
        }
        return fail(std::strerror(errno));
    }
    // Non-blocking, so that opening a pipe does not wait for a writer.
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (descriptor < 0) {
        return fail(std::strerror(errno));
    }
    struct stat status {};
    // Type and size are taken from the open descriptor, so they belong to the file being read even
    // if the path is replaced meanwhile.
    if (::fstat(descriptor, &status) != 0) {
        const int statError = errno;
        ::close(descriptor);
        return fail(std::strerror(statError));
    }
    if (!S_ISREG(status.st_mode)) {
        ::close(descriptor);
        return fail(FileKind(status.st_mode));
    }
    const auto size = static_cast<uint64_t>(status.st_size);
    // Checked before the buffer is sized, so an oversized file costs no memory. A file of exactly
    // the limit is accepted.
    if (size > maxBytes) {
        ::close(descriptor);
        return fail(fmt::format("it is {} bytes long, more than the {} it can be", size, maxBytes));
    }
    // One read of the whole size: region files run to megabytes, and reading
    // them in small pieces took most of the time of loading a region.
    result.bytes.resize(static_cast<size_t>(size));
    size_t done = 0;
    while (done < result.bytes.size()) {
        const ssize_t got =
            ::read(descriptor, result.bytes.data() + done, result.bytes.size() - done);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            const int readError = errno;
            ::close(descriptor);
            return fail(std::strerror(readError));
        }
        // The file shrank after its size was taken. Returning the buffer would pass off its
        // zero-filled tail as content.
        if (got == 0) {
            ::close(descriptor);
            return fail(fmt::format("it ended after {} of its {} bytes", done, size));
        }
        done += static_cast<size_t>(got);
    }
    ::close(descriptor);
    result.outcome = FileRead::Outcome::Read;
    return result;
}

std::optional<std::vector<uint8_t>> FileSystem::ReadFile(const std::filesystem::path& path,
                                                         uint64_t maxBytes) {
    FileRead read = ReadRegularFile(path, maxBytes);
    // A missing file gives none without a warning. Callers that must tell it from a failed read
    // need ReadRegularFile.
    if (read.outcome == FileRead::Outcome::Failed) {
        Log::Warning(fmt::format("Failed to read {}: {}", path.string(), read.failure));
    }
    if (!read.IsRead()) {
        return std::nullopt;
    }
    return std::move(read.bytes);
}

std::optional<std::string> FileSystem::ReadText(const std::filesystem::path& path,
                                                uint64_t maxBytes) {
    auto bytes = ReadFile(path, maxBytes);
    if (!bytes) {
        return std::nullopt;
    }
    return std::string(bytes->begin(), bytes->end());
}

// Tries the numbered names in order until one is free or already holds the same bytes, so keeping
// the same damage twice leaves one copy. The file at path itself is neither read nor changed.
std::optional<std::filesystem::path> FileSystem::KeepDamagedCopy(const std::filesystem::path& path,
                                                                 std::span<const uint8_t> bytes) {
    std::string step;
    std::optional<std::filesystem::path> temporary;
    for (int n = 1; n <= MaxDamagedCopies; n++) {
        std::filesystem::path copy = path;
        copy += n == 1 ? std::string(".damaged") : fmt::format(".damaged{}", n);
        struct stat existing {};
        // Looks at the link itself, so a link that leads nowhere still counts as a taken name.
        if (::lstat(copy.c_str(), &existing) == 0) {
            if (SameBytes(copy, bytes)) {
                if (temporary) {
                    std::error_code ignored;
                    std::filesystem::remove(*temporary, ignored);
                }
                return copy;
            }
            continue;
        }
        // Written only once a name looks free, then reused for later names if that one is taken
        // first.
        if (!temporary) {
            temporary = WriteTemporaryFile(path, bytes, step);
            if (!temporary) {
                break;
            }
        }
        // A hard link is made only where nothing is: unlike a rename it can
        // never replace a copy made meanwhile.
        if (::link(temporary->c_str(), copy.c_str()) == 0) {
            std::error_code ignored;
            // The data now has two names; removing the temporary one leaves the copy whole.
            std::filesystem::remove(*temporary, ignored);
            SyncDirectory(path.parent_path());
            return copy;
        }
        // EEXIST means the name was taken after the check above, so the next number is tried.
        // Other errors end the search.
        if (errno != EEXIST) {
            step = fmt::format("naming the copy {}: {}", copy.string(), std::strerror(errno));
            break;
        }
    }
    if (temporary) {
        std::error_code ignored;
        std::filesystem::remove(*temporary, ignored);
    }
    // Each break above leaves a reason in step, so an empty one means that the names ran out.
    if (step.empty()) {
        step = fmt::format("{} copies are kept already", MaxDamagedCopies);
    }
    Log::Error(
        fmt::format("Could not keep a copy of the damaged file {}: {}", path.string(), step));
    return std::nullopt;
}

std::string FileSystem::TryEnsureDirectory(const std::filesystem::path& path) {
    std::error_code error;
    // A folder that exists already is not an error, so this can be called before every save.
    std::filesystem::create_directories(path, error);
    if (error) {
        return fmt::format("Failed to create folder {}: {}", path.string(), error.message());
    }
    // Empty means success; EnsureDirectory relies on it.
    return {};
}

bool FileSystem::EnsureDirectory(const std::filesystem::path& path) {
    const std::string failure = TryEnsureDirectory(path);
    if (!failure.empty()) {
        Log::Error(failure);
        return false;
    }
    return true;
}

}  // namespace Engine
