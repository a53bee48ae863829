#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "engine/Audio.h"

namespace Engine::OpenAl {

// Which of OpenAL Soft's outputs plays: its own pick of the machine's sound
// system, none at all (the null output, for headless runs), or a WAV file
// that records everything the game plays.
struct OutputChoice {
    enum class Kind { SystemDefault, Null, WaveFile };
    Kind kind = Kind::SystemDefault;
    std::filesystem::path waveFile;  // for WaveFile
};

// OpenAL Soft reads its output choice once per process, when the first
// device opens, so this must come before that. A choice the user already
// made through ALSOFT_DRIVERS is kept unless a WAV file is asked for. False
// (logged) when a device was already opened or the recording's settings
// cannot be written.
bool ChooseOutput(const OutputChoice& choice);

// The OpenAL Soft device, or, when none can be opened (no sound system, a
// device name that does not exist), one warning in the log and the silent
// device, so the game goes on without sound. An empty name opens the default
// device.
std::unique_ptr<Audio> OpenDevice(const std::string& deviceName = "");

}  // namespace Engine::OpenAl
