#pragma once

#include <string>

namespace Engine {

// The sound device. Only a silent one exists so far; the OpenAL back end
// comes with the sound effects.
class Audio {
public:
    virtual ~Audio() = default;
    virtual bool IsAvailable() const = 0;
    virtual std::string DeviceName() const = 0;
};

class NullAudio final : public Audio {
public:
    bool IsAvailable() const override { return false; }
    std::string DeviceName() const override { return "none"; }
};

}  // namespace Engine
