#include "engine/Audio.h"

#include <atomic>

#include "engine/Runtime.h"

namespace Engine {
namespace {

std::atomic<uint64_t> nextSerial{1};

}  // namespace

Audio::Audio() : serial(nextSerial.fetch_add(1)) {}

Audio::~Audio() {
    // Not Runtime::Current(): the silent device below goes at exit, maybe
    // after the default runtime.
    Runtime* runtime = Runtime::CurrentIfCreated();
    if (runtime != nullptr && runtime->audio == this) {
        runtime->audio = nullptr;
    }
}

Audio& CurrentAudio() {
    static NullAudio silent;
    Audio* device = Runtime::Current().audio;
    return device != nullptr ? *device : silent;
}

void SetCurrentAudio(Audio* device) {
    Runtime::Current().audio = device;
}

}  // namespace Engine
