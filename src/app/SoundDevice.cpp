/*
 * Picks the sound output from the run's options and opens it; a build without the windowed part
 * hands out a NullAudio instead, so the caller gets a device object either way.
 */
#include "app/SoundDevice.h"

#include <fmt/format.h>

#include "engine/Log.h"

#ifdef DELVEMARK_WINDOWED
#include "engine/openal/OpenAlAudio.h"
#endif

namespace Delvemark::App {

std::unique_ptr<Engine::Audio> OpenSoundDevice(const AppOptions& options) {
#ifdef DELVEMARK_WINDOWED
    using Engine::OpenAl::OutputChoice;
    OutputChoice choice;
    // A recording wins over headless, so a run without a window can still write its sound to a
    // file.
    if (!options.soundRecordingPath.empty()) {
        choice.kind = OutputChoice::Kind::WaveFile;
        choice.waveFile = options.soundRecordingPath;
    } else if (options.headless) {
        choice.kind = OutputChoice::Kind::Null;
    }
    Engine::OpenAl::ChooseOutput(choice);
    std::unique_ptr<Engine::Audio> device = Engine::OpenAl::OpenDevice();
    if (device->IsAvailable()) {
        Engine::Log::Info(fmt::format("Sound device: {}", device->DeviceName()));
    }
    return device;
#else
    if (!options.soundRecordingPath.empty()) {
        Engine::Log::Warning("This build has no sound; --record-sound records nothing");
    }
    return std::make_unique<Engine::NullAudio>();
#endif
}

}  // namespace Delvemark::App
