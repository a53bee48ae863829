/*
 * Plays the game's sounds through OpenAL Soft and chooses where its output goes. ChooseOutput
 * works through environment variables and a temporary settings file, so it has to run before
 * OpenDevice, which marks the choice as fixed, opens the device and deletes that file. OpenDevice
 * then hands the device and its context to an audio object that owns them, or returns the silent
 * one if either step fails. Buffers and voices are OpenAL's own ids, with 0 standing for none, so
 * a sound that failed to load can still be passed to Play and is simply not heard.
 */
#include "engine/openal/OpenAlAudio.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <unordered_set>
#include <vector>

#include <fmt/format.h>

#include "engine/Log.h"

namespace Engine::OpenAl {
namespace {

// Set once any device opened: from then on OpenAL Soft's settings are fixed.
std::atomic<bool> deviceOpened{false};
// The recording's settings file, read when the first device opens.
std::filesystem::path recordingSettings;

// Block sounds are loud within a few blocks and fade out over a chunk or two.
constexpr float ReferenceDistance = 2.0f;
// With the clamped inverse model and OpenAL's default rolloff, gain is 2 / distance: full up to 2,
// 0.25 at 8, and about 0.04 at 48, where it stops falling.
constexpr float MaxDistance = 48.0f;

// OpenAL's axes are right-handed, ours left-handed: mirroring z keeps +x on
// the listener's right.
void ToAl(const glm::vec3& value, ALfloat out[3]) {
    out[0] = value.x;
    out[1] = value.y;
    // Our forward (0, 0, 1) becomes (0, 0, -1), the way an OpenAL listener faces by default.
    // Positions and directions must both pass through here, or left and right would swap.
    out[2] = -value.z;
}

// Owns the device, the context and each buffer and source made through it. Calls with a voice it
// does not own do nothing or report a stopped voice, so callers may hold on to ids after
// DestroyVoice.
class OpenAlAudio final : public Audio {
public:
    OpenAlAudio(ALCdevice* device, ALCcontext* context) : device(device), context(context) {
        const ALCchar* specifier = alcGetString(device, ALC_DEVICE_SPECIFIER);
        name = specifier != nullptr ? specifier : "OpenAL";
        alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    }

    // The order matters: OpenAL refuses to delete a buffer that a source still uses, so sources go
    // first. The context must then stop being current before it is destroyed, and the device can
    // close only once it has no context left.
    ~OpenAlAudio() override {
        for (ALuint source : sources) {
            alSourceStop(source);
            alDeleteSources(1, &source);
        }
        if (!buffers.empty()) {
            alDeleteBuffers(static_cast<ALsizei>(buffers.size()), buffers.data());
        }
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(context);
        alcCloseDevice(device);
    }

    bool IsAvailable() const override { return true; }
    std::string DeviceName() const override { return name; }

    // Uploads 16-bit mono samples and returns the buffer's id, or 0 when there is nothing to play
    // or the device refuses the data.
    SoundBufferId CreateBuffer(const SoundSamples& sound) override {
        if (sound.samples.empty() || sound.sampleRate <= 0) {
            return 0;
        }
        // Clears an error left by an earlier call, which the check below would otherwise blame on
        // this sound.
        alGetError();
        ALuint buffer = 0;
        alGenBuffers(1, &buffer);
        alBufferData(buffer, AL_FORMAT_MONO16, sound.samples.data(),
                     static_cast<ALsizei>(sound.samples.size() * sizeof(int16_t)),
                     sound.sampleRate);
        if (alGetError() != AL_NO_ERROR) {
            WarnOnce("Cannot load a sound into the sound device; it stays silent");
            // The error may come from either call: if no buffer was made there is nothing to
            // delete, but a failed upload leaves one behind.
            if (alIsBuffer(buffer)) {
                alDeleteBuffers(1, &buffer);
            }
            return 0;
        }
        // Freed only with this object, so the id stays valid until then.
        buffers.push_back(buffer);
        return buffer;
    }

    VoiceId CreateVoice() override {
        alGetError();
        ALuint source = 0;
        alGenSources(1, &source);
        // Devices have a limited number of sources, so this can fail in ordinary play. The 0
        // returned is ignored by the other voice calls.
        if (alGetError() != AL_NO_ERROR) {
            WarnOnce("The sound device has no voice left; some sounds stay silent");
            return 0;
        }
        alSourcef(source, AL_REFERENCE_DISTANCE, ReferenceDistance);
        alSourcef(source, AL_MAX_DISTANCE, MaxDistance);
        sources.insert(source);
        return source;
    }

    void DestroyVoice(VoiceId voice) override {
        // Erasing first covers 0, unknown ids and a second destroy of the same voice in one check.
        if (sources.erase(voice) == 0) {
            return;
        }
        ALuint source = voice;
        alSourceStop(source);
        alDeleteSources(1, &source);
    }

    void Play(VoiceId voice, SoundBufferId buffer, const VoiceSettings& settings) override {
        if (!Owns(voice)) {
            return;
        }
        // OpenAL does not let the buffer of a playing or paused source be changed, so the voice is
        // stopped first. This also makes each Play start from the beginning.
        alSourceStop(voice);
        alSourcei(voice, AL_BUFFER, static_cast<ALint>(buffer));
        // Settings go in before playback starts, so the first samples already have the right place
        // and volume.
        Apply(voice, settings);
        if (buffer != 0) {
            alSourcePlay(voice);
        }
    }

    void Apply(VoiceId voice, const VoiceSettings& settings) override {
        if (!Owns(voice)) {
            return;
        }
        ALfloat position[3];
        ToAl(settings.position, position);
        alSourcefv(voice, AL_POSITION, position);
        // OpenAL refuses a pitch of 0 or less; a fade that reaches 0 pauses.
        alSourcef(voice, AL_PITCH, settings.pitch > 0.01f ? settings.pitch : 0.01f);
        // OpenAL rejects a negative gain and would keep the old one, so anything below 0 becomes
        // silence.
        alSourcef(voice, AL_GAIN, settings.volume > 0.0f ? settings.volume : 0.0f);
        alSourcei(voice, AL_LOOPING, settings.loop ? AL_TRUE : AL_FALSE);
    }

    void Stop(VoiceId voice) override {
        if (Owns(voice)) {
            alSourceStop(voice);
        }
    }
    void Pause(VoiceId voice) override {
        if (Owns(voice)) {
            alSourcePause(voice);
        }
    }
    void Resume(VoiceId voice) override {
        // Playing a source that is already playing would restart it, and a stopped one would start
        // again, so only a paused voice passes.
        if (State(voice) == VoiceState::Paused) {
            alSourcePlay(voice);
        }
    }

    VoiceState State(VoiceId voice) const override {
        if (!Owns(voice)) {
            return VoiceState::Stopped;
        }
        ALint state = AL_STOPPED;
        alGetSourcei(voice, AL_SOURCE_STATE, &state);
        if (state == AL_PLAYING) {
            return VoiceState::Playing;
        }
        // A source that has never played is in OpenAL's initial state, which counts as stopped
        // here.
        return state == AL_PAUSED ? VoiceState::Paused : VoiceState::Stopped;
    }

    float PlaybackSeconds(VoiceId voice) const override {
        if (!Owns(voice)) {
            return 0.0f;
        }
        ALfloat seconds = 0.0f;
        // The offset is within the buffer, so a looping voice goes back to 0 on each round.
        alGetSourcef(voice, AL_SEC_OFFSET, &seconds);
        return seconds;
    }

    void SetListener(const ListenerPose& pose) override {
        ALfloat position[3];
        ToAl(pose.position, position);
        ALfloat forward[3];
        ToAl(pose.forward, forward);
        ALfloat up[3];
        ToAl(pose.up, up);
        // OpenAL takes both directions in one array, forward first and then up.
        const ALfloat orientation[6] = {forward[0], forward[1], forward[2], up[0], up[1], up[2]};
        alListenerfv(AL_POSITION, position);
        alListenerfv(AL_ORIENTATION, orientation);
    }

private:
    bool Owns(VoiceId voice) const { return voice != 0 && sources.count(voice) != 0; }

    // One flag serves all the messages: after the first warning of either kind, later ones are
    // dropped, so a failure repeated every frame cannot flood the log.
    void WarnOnce(const char* text) {
        if (!warned) {
            warned = true;
            Log::Warning(text);
        }
    }

    ALCdevice* device;
    ALCcontext* context;
    std::string name;
    std::vector<ALuint> buffers;
    std::unordered_set<ALuint> sources;
    bool warned = false;
};

// On a machine without a sound card ALSA's library reports each failed probe
// on stderr by itself, a dozen lines; while the device opens they are dropped,
// so the player reads one warning, ours. Someone debugging OpenAL with
// ALSOFT_LOGLEVEL sees everything.
class QuietStandardError {
public:
    // Points the process's stderr at /dev/null while the object lives. The descriptor is shared by
    // all threads, so the object should live no longer than the call it quiets.
    QuietStandardError() {
        if (std::getenv("ALSOFT_LOGLEVEL") != nullptr) {
            return;
        }
        // Sends text buffered earlier to the real stderr before the switch.
        std::fflush(stderr);
        saved = dup(STDERR_FILENO);
        const int nowhere = open("/dev/null", O_WRONLY | O_CLOEXEC);
        // Without a saved copy stderr could not be restored, so both descriptors are needed before
        // switching.
        if (saved >= 0 && nowhere >= 0) {
            dup2(nowhere, STDERR_FILENO);
        }
        if (nowhere >= 0) {
            close(nowhere);
        }
    }
    ~QuietStandardError() {
        if (saved >= 0) {
            // Flushed while still redirected, so text buffered in the meantime is dropped too.
            std::fflush(stderr);
            dup2(saved, STDERR_FILENO);
            close(saved);
        }
    }
    QuietStandardError(const QuietStandardError&) = delete;
    QuietStandardError& operator=(const QuietStandardError&) = delete;

private:
    int saved = -1;
};

bool WriteWaveSettings(const std::filesystem::path& settingsFile,
                       const std::filesystem::path& waveFile) {
    std::ofstream out(settingsFile, std::ios::trunc);
    // Plain stereo panning (no HRTF), so each channel carries what its side hears.
    out << "[general]\n"
        << "drivers = wave\n"
        << "channels = stereo\n"
        << "frequency = 44100\n"
        << "stereo-mode = speakers\n"
        << "hrtf = false\n"
        << "sample-type = int16\n"
        << "[wave]\n"
        << "file = " << std::filesystem::absolute(waveFile).string() << "\n";
    // Flushing before the check brings out write errors, such as a full disk, that buffering would
    // hide until the file closes.
    out.flush();
    return static_cast<bool>(out);
}

}  // namespace

bool ChooseOutput(const OutputChoice& choice) {
    if (deviceOpened.load()) {
        Log::Warning("The sound output cannot change once a sound device was opened");
        return false;
    }
    switch (choice.kind) {
        case OutputChoice::Kind::SystemDefault:
            return true;
        case OutputChoice::Kind::Null:
            // overwrite = 0: a driver the user chose wins.
            setenv("ALSOFT_DRIVERS", "null", 0);
            return true;
        case OutputChoice::Kind::WaveFile: {
            // The process id in the name keeps two games recording at once from overwriting each
            // other's settings.
            const std::filesystem::path settingsFile =
                std::filesystem::temp_directory_path() /
                fmt::format("delvemark-sound-{}.conf", static_cast<long>(getpid()));
            if (!WriteWaveSettings(settingsFile, choice.waveFile)) {
                Log::Warning(fmt::format("Cannot write the sound recording's settings {}",
                                         settingsFile.string()));
                return false;
            }
            // Remembered so that OpenDevice can delete the file once it has been read.
            recordingSettings = settingsFile;
            setenv("ALSOFT_CONF", settingsFile.c_str(), 1);
            setenv("ALSOFT_DRIVERS", "wave", 1);
            return true;
        }
    }
    return false;
}

std::unique_ptr<Audio> OpenDevice(const std::string& deviceName) {
    // Set before the attempt, so even a failed open fixes the output choice.
    deviceOpened.store(true);
    ALCdevice* device = nullptr;
    {
        // The inner scope ends right after the open, so stderr is back before any warning below is
        // logged.
        QuietStandardError quiet;
        device = alcOpenDevice(deviceName.empty() ? nullptr : deviceName.c_str());
    }
    if (!recordingSettings.empty()) {
        // With an error code the removal does not throw, so a file that is already gone cannot
        // stop the sound from starting.
        std::error_code ignored;
        std::filesystem::remove(recordingSettings, ignored);
        recordingSettings.clear();
    }
    if (device == nullptr) {
        Log::Warning(fmt::format("No sound device{}; the game plays without sound",
                                 deviceName.empty() ? "" : fmt::format(" \"{}\"", deviceName)));
        return std::make_unique<NullAudio>();
    }
    ALCcontext* context = alcCreateContext(device, nullptr);
    if (context == nullptr || alcMakeContextCurrent(context) == ALC_FALSE) {
        // Creation may have worked and only making it current failed; the context then has to go
        // before its device is closed.
        if (context != nullptr) {
            alcDestroyContext(context);
        }
        alcCloseDevice(device);
        Log::Warning("The sound device would not start; the game plays without sound");
        return std::make_unique<NullAudio>();
    }
    return std::make_unique<OpenAlAudio>(device, context);
}

}  // namespace Engine::OpenAl
