#include "engine/FileSystem.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>

#include <fmt/format.h>

#include "engine/Log.h"

namespace Engine {
namespace {

std::atomic<uint64_t> temporaryCounter{0};

bool WriteAll(int descriptor, const uint8_t* data, size_t size) {
    while (size > 0) {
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
    if (!allDigits(marker + 4, dash) || !allDigits(dash + 1, name.size()) || dash - marker > 14) {
        return std::nullopt;
    }
    return static_cast<pid_t>(std::stoll(name.substr(marker + 4, dash - marker - 4)));
}

bool ProcessIsGone(pid_t pid) {
    return pid > 0 && ::kill(pid, 0) != 0 && errno == ESRCH;
}

}  // namespace

int32_t FileSystem::RemoveAbandonedTemporaryFiles(const std::filesystem::path& folder) {
    std::error_code error;
    std::filesystem::directory_iterator entries(folder, error);
    if (error) {
        return 0;
    }
    int32_t removed = 0;
    for (const std::filesystem::directory_entry& entry : entries) {
        if (!entry.is_regular_file(error)) {
            continue;
        }
        const std::optional<pid_t> owner = TemporaryFileOwner(entry.path().filename().string());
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

bool FileSystem::WriteFileAtomically(const std::filesystem::path& path,
                                     std::span<const uint8_t> bytes) {
    const std::filesystem::path folder = path.parent_path();
    const std::string temporaryName =
        fmt::format("{}.tmp{}-{}", path.filename().string(), ::getpid(),
                    temporaryCounter.fetch_add(1, std::memory_order_relaxed));
    const std::filesystem::path temporary = folder / temporaryName;

    const int descriptor =
        ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (descriptor < 0) {
        Log::Error(fmt::format("Failed to save {}: creating the temporary file: {}", path.string(),
                               std::strerror(errno)));
        return false;
    }
    const bool written = WriteAll(descriptor, bytes.data(), bytes.size());
    const int writeError = errno;
    const bool synced = written && ::fsync(descriptor) == 0;
    const bool closed = ::close(descriptor) == 0;
    if (!written || !synced || !closed) {
        Log::Error(fmt::format("Failed to save {}: {} the temporary file: {}", path.string(),
                               !written ? "writing" : (!synced ? "flushing" : "closing"),
                               std::strerror(written ? errno : writeError)));
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        return false;
    }
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        Log::Error(fmt::format("Failed to save {}: renaming the temporary file into place: {}",
                               path.string(), std::strerror(errno)));
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        return false;
    }
    SyncDirectory(folder);
    return true;
}

bool FileSystem::WriteTextAtomically(const std::filesystem::path& path, std::string_view text) {
    return WriteFileAtomically(
        path, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

std::optional<std::vector<uint8_t>> FileSystem::ReadFile(const std::filesystem::path& path) {
    std::error_code error;
    if (!std::filesystem::exists(path, error)) {
        return std::nullopt;
    }
    std::ifstream stream(path, std::ios::binary);
    if (!stream) {
        Log::Warning(fmt::format("Failed to read {}: opening the file", path.string()));
        return std::nullopt;
    }
    // One read of the whole size: region files run to megabytes, and reading
    // them character by character took most of the time of loading a region.
    stream.seekg(0, std::ios::end);
    const std::streamoff size = stream.tellg();
    stream.seekg(0, std::ios::beg);
    std::vector<uint8_t> bytes(size > 0 ? static_cast<size_t>(size) : 0);
    if (!bytes.empty()) {
        stream.read(reinterpret_cast<char*>(bytes.data()),
                    static_cast<std::streamsize>(bytes.size()));
        bytes.resize(static_cast<size_t>(stream.gcount()));
    }
    if (stream.bad()) {
        Log::Warning(fmt::format("Failed to read {}: reading the file", path.string()));
        return std::nullopt;
    }
    return bytes;
}

std::optional<std::string> FileSystem::ReadText(const std::filesystem::path& path) {
    auto bytes = ReadFile(path);
    if (!bytes) {
        return std::nullopt;
    }
    return std::string(bytes->begin(), bytes->end());
}

bool FileSystem::EnsureDirectory(const std::filesystem::path& path) {
    std::error_code error;
    std::filesystem::create_directories(path, error);
    if (error) {
        Log::Error(fmt::format("Failed to create folder {}: {}", path.string(), error.message()));
        return false;
    }
    return true;
}

}  // namespace Engine
