#pragma once
// The sound device: SDL2's audio, mixed by SDL2_mixer. Opening it synthesises
// the effects and the engine hums once and hands them to the mixer. A machine
// without an audio device gets no output and one line in the log; the game then
// plays silently. No SDL type appears here.

#include <atomic>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/audio/sound_sink.h"

// The mixer's sample type, declared here so that users do not pull its header in.
struct Mix_Chunk;

namespace ww::audio {

struct OutputOptions {
    // Mix into a WAV recording as well. With `silentDevice` the mix goes nowhere
    // else (SDL's dummy driver) and is held between calls of `MixUntil`, so that
    // a headless recording is as long as the game's time, however slowly the
    // game runs or loads.
    std::filesystem::path recordFile;
    bool silentDevice = false;
};

class AudioOutput : public SoundSink {
public:
    // Null, with one line in the log, when there is no device to play on.
    static std::unique_ptr<AudioOutput> Open(const OutputOptions& options = {});
    ~AudioOutput() override;
    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;

    void PlayEffect(Effect effect, int variant, float gain, float pan) override;
    int StartLoop(int humVariant, float gain, float pan) override;
    void SetLoop(int voice, float gain, float pan) override;
    void StopLoop(int voice) override;
    void PauseLoops(bool paused) override;
    void SetVolumes(float sound, float effects) override;

    const std::string& DriverName() const { return _driver; }
    bool Recording() const { return !_recordFile.empty(); }
    // Seconds of sound in the recording (the recording's clock).
    double MixedSeconds() const;
    // Returns once the recording holds at least `seconds` of sound. A held mix (a
    // silent device's) runs until then, to less than a mixer buffer more, and
    // waits again; without a recording it returns at once.
    void MixUntil(double seconds);
    // Stops recording and writes the file; false with a message on failure.
    bool FinishRecording(std::string& error);

private:
    AudioOutput() = default;
    bool Start(const OutputOptions& options, std::string& why);
    bool LoadSounds(std::string& why);
    static void AfterMix(void* self, unsigned char* stream, int length);
    bool FindTheMixersDevice();

    std::string _driver;
    bool _open = false;
    bool _sdlAudioStarted = false;
    int _deviceRate = 0;
    int _deviceChannels = 0;
    float _effectsVolume = 1.0f;
    // Every effect's variants, then the hums, in the mixer's own form.
    std::vector<std::vector<Mix_Chunk*>> _effects;
    std::vector<Mix_Chunk*> _hums;
    std::vector<bool> _loopTaken;
    bool _loopsPaused = false;
    std::filesystem::path _recordFile;
    std::mutex _recordMutex;
    std::vector<std::int16_t> _recorded;
    std::atomic<long long> _mixedFrames{0};
    // Held: the device is paused except while the recording is short of the
    // frames asked for; the mix pauses itself when it has them.
    bool _held = false;
    std::uint32_t _device = 0;
    std::atomic<long long> _framesAskedFor{0};
};

}  // namespace ww::audio
