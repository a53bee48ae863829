/*
 * Keeps a world's seed as one line of decimal text in the world's folder. Read sorts what it finds
 * into read, missing or damaged, and Write ends the number with the line feed that Read insists
 * on.
 */
#include "persistence/WorldSeedFile.h"

#include <fmt/format.h>

#include "engine/Log.h"
#include "persistence/NumberText.h"

namespace Delvemark {
namespace {

// "-2147483648" and a line feed, with room for white space a hand edit added.
constexpr uint64_t MaxSeedFileBytes = 64;

}  // namespace

std::filesystem::path WorldSeedFile::PathIn(const std::filesystem::path& worldFolder) {
    return worldFolder / FileName;
}

WorldSeedFile::Reading WorldSeedFile::Read(const std::filesystem::path& worldFolder) {
    const std::filesystem::path path = PathIn(worldFolder);
    const Engine::FileRead read = Engine::FileSystem::ReadRegularFile(path, MaxSeedFileBytes);
    Reading reading;
    // A missing file is no damage, so it is neither logged nor copied; the Reading's default
    // outcome already says Missing.
    if (read.outcome == Engine::FileRead::Outcome::Missing) {
        return reading;
    }
    if (read.IsRead()) {
        const std::string_view text(reinterpret_cast<const char*>(read.bytes.data()),
                                    read.bytes.size());
        // The line feed shows that the number is whole: "-1234" cut down to "-12" would still
        // parse as a seed.
        if (const auto seed = NumberText::ParseInt(text); seed && text.ends_with('\n')) {
            reading.outcome = Reading::Outcome::Read;
            reading.seed = *seed;
            return reading;
        }
        reading.failure = "it holds no whole number on a line of its own";
        // Copies the bytes that were just judged rather than reading the file again.
        Engine::FileSystem::KeepDamagedCopy(path, read.bytes);
    } else {
        reading.failure = read.failure;
    }
    reading.outcome = Reading::Outcome::Damaged;
    Engine::Log::Error(
        fmt::format("The world's seed file {} is damaged: {}", path.string(), reading.failure));
    return reading;
}

Engine::FileWrite WorldSeedFile::Write(const std::filesystem::path& worldFolder, int32_t seed) {
    const std::string folderFailure = Engine::FileSystem::TryEnsureDirectory(worldFolder);
    // An empty text means that the folder is there.
    if (!folderFailure.empty()) {
        Engine::Log::Error(folderFailure);
        return Engine::FileWrite{false, folderFailure};
    }
    return Engine::FileSystem::TryWriteTextAtomically(PathIn(worldFolder),
                                                      NumberText::FormatInt(seed) + "\n");
}

}  // namespace Delvemark
