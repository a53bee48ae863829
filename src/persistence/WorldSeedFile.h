#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "engine/FileSystem.h"

namespace Delvemark {

// The seed a world was created with, kept a second time in its world folder,
// so that a damaged or lost save store never turns the world into another
// one. Written when the world is first opened; read whenever the store cannot
// be trusted about the seed.
class WorldSeedFile {
public:
    static constexpr std::string_view FileName = "worldSeed.txt";

    struct Reading {
        enum class Outcome { Read, Missing, Damaged };
        Outcome outcome = Outcome::Missing;
        int32_t seed = 0;
        // Damaged: what is wrong with it.
        std::string failure;
    };

    static std::filesystem::path PathIn(const std::filesystem::path& worldFolder);
    // A damaged file is kept aside (Engine::FileSystem::KeepDamagedCopy) and logged.
    static Reading Read(const std::filesystem::path& worldFolder);
    // Creates the folder when missing.
    static Engine::FileWrite Write(const std::filesystem::path& worldFolder, int32_t seed);
};

}  // namespace Delvemark
