#include "engine/FileSystem.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fstream>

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

}  // namespace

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
