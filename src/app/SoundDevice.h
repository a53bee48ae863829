#pragma once

#include <memory>

#include "app/AppOptions.h"
#include "engine/Audio.h"

namespace Delvemark::App {

// The sound device of a run: the machine's own in a window, OpenAL Soft's
// null output headless (unless ALSOFT_DRIVERS says otherwise), a WAV file
// with --record-sound. Without any, the silent device, after one warning.
std::unique_ptr<Engine::Audio> OpenSoundDevice(const AppOptions& options);

}  // namespace Delvemark::App
