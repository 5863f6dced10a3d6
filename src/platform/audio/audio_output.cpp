#include "platform/audio/audio_output.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

#include "platform/audio/wav.h"
#include "platform/core/log.h"

namespace ww::audio {
namespace {

constexpr int kChannels = 2;
constexpr int kChunkFrames = 1024;  // about 23 ms of latency
// The first voices are kept for the engine hums, the rest take the effects.
constexpr int kLoopVoices = 10;
constexpr int kEffectVoices = 32;
constexpr int kEffectGroup = 1;
constexpr int kLoopFadeInMs = 300;
constexpr int kLoopFadeOutMs = 250;

int MixerVolume(float gain) {
    return std::clamp(static_cast<int>(std::lround(gain * MIX_MAX_VOLUME)), 0, MIX_MAX_VOLUME);
}

// Equal loudness across the field: both ears full in the middle, the far ear
// fading as the sound moves to one side.
void Pan(int channel, float pan) {
    const float angle = (std::clamp(pan, -1.0f, 1.0f) + 1.0f) * 0.785398f;
    const auto ear = [](float level) {
        return static_cast<Uint8>(
            std::clamp(std::lround(255.0f * std::min(1.0f, 1.41421f * level)), 0L, 255L));
    };
    Mix_SetPanning(channel, ear(std::cos(angle)), ear(std::sin(angle)));
}

Mix_Chunk* ToChunk(const Samples& samples) {
    const std::vector<std::uint8_t> wav = EncodeWav(samples, 1, kSampleRate);
    return Mix_LoadWAV_RW(SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size())), 1);
}

}  // namespace

std::unique_ptr<AudioOutput> AudioOutput::Open(const OutputOptions& options) {
    std::unique_ptr<AudioOutput> output(new AudioOutput());
    std::string why;
    if (!output->Start(options, why)) {
        Log::Info("No sound: " + why + "; the game plays silently");
        return nullptr;
    }
    return output;
}

bool AudioOutput::Start(const OutputOptions& options, std::string& why) {
    if (options.silentDevice) {
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    } else {
        SDL_ResetHint(SDL_HINT_AUDIODRIVER);  // back to the player's SDL_AUDIODRIVER, if any
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        why = std::string("the audio system cannot start (") + SDL_GetError() + ")";
        return false;
    }
    _sdlAudioStarted = true;
    // No format changes allowed: SDL converts to the device, so the mix (and a
    // recording of it) is always 16-bit stereo at 44.1 kHz.
    if (Mix_OpenAudioDevice(kSampleRate, AUDIO_S16SYS, kChannels, kChunkFrames, nullptr, 0) != 0) {
        why = std::string("no audio device (") + Mix_GetError() + ")";
        return false;
    }
    _open = true;
    // A silent device is held from here on: nothing is mixed while the scene loads.
    if (options.silentDevice && FindTheMixersDevice()) {
        SDL_PauseAudioDevice(_device, 1);
        _held = true;
    }
    const char* driver = SDL_GetCurrentAudioDriver();
    _driver = driver ? driver : "";
    Uint16 format = 0;
    Mix_QuerySpec(&_deviceRate, &format, &_deviceChannels);
    Mix_AllocateChannels(kLoopVoices + kEffectVoices);
    Mix_ReserveChannels(kLoopVoices);
    Mix_GroupChannels(kLoopVoices, kLoopVoices + kEffectVoices - 1, kEffectGroup);
    _loopTaken.assign(kLoopVoices, false);
    if (!LoadSounds(why)) {
        return false;
    }
    if (!options.recordFile.empty()) {
        _recordFile = options.recordFile;
        Mix_SetPostMix(&AudioOutput::AfterMix, this);
    }
    Log::Info("Sound: " + _driver + " at " + std::to_string(_deviceRate) + " Hz");
    return true;
}

// The mixer keeps its device's id to itself. Devices opened by id start at 2 (1
// is the old single-device interface's), and the mixer's is the only one this
// game opens: the one that plays. Not found, the silent mix is not held and runs
// at its own real-time pace.
bool AudioOutput::FindTheMixersDevice() {
    constexpr SDL_AudioDeviceID kFirstDevice = 2;
    constexpr SDL_AudioDeviceID kLastDevice = 16;
    int found = 0;
    for (SDL_AudioDeviceID id = kFirstDevice; id <= kLastDevice; ++id) {
        if (SDL_GetAudioDeviceStatus(id) == SDL_AUDIO_PLAYING) {
            _device = id;
            ++found;
        }
    }
    if (found != 1) {
        Log::Info("Sound: the mixer's device was not found; the silent mix runs at its own pace");
        _device = 0;
        return false;
    }
    return true;
}

bool AudioOutput::LoadSounds(std::string& why) {
    _effects.resize(kEffectCount);
    for (int e = 0; e < kEffectCount; ++e) {
        const Effect effect = static_cast<Effect>(e);
        for (int variant = 0; variant < VariantCount(effect); ++variant) {
            Mix_Chunk* chunk = ToChunk(SynthesizeEffect(effect, variant));
            if (!chunk) {
                why = std::string("the mixer refused the effect ") + EffectName(effect) + " (" +
                      Mix_GetError() + ")";
                return false;
            }
            _effects[e].push_back(chunk);
        }
    }
    for (int variant = 0; variant < kEngineHumVariants; ++variant) {
        Mix_Chunk* chunk = ToChunk(SynthesizeEngineHum(variant));
        if (!chunk) {
            why = std::string("the mixer refused the engine hum (") + Mix_GetError() + ")";
            return false;
        }
        _hums.push_back(chunk);
    }
    return true;
}

AudioOutput::~AudioOutput() {
    if (_open) {
        Mix_SetPostMix(nullptr, nullptr);
        Mix_HaltChannel(-1);
        Mix_CloseAudio();
    }
    for (auto& variants : _effects) {
        for (Mix_Chunk* chunk : variants) {
            Mix_FreeChunk(chunk);
        }
    }
    for (Mix_Chunk* chunk : _hums) {
        Mix_FreeChunk(chunk);
    }
    if (_sdlAudioStarted) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

void AudioOutput::PlayEffect(Effect effect, int variant, float gain, float pan) {
    const auto index = static_cast<std::size_t>(effect);
    if (index >= _effects.size() || _effects[index].empty()) {
        return;
    }
    const auto& variants = _effects[index];
    Mix_Chunk* chunk = variants[static_cast<std::size_t>(std::clamp<int>(variant, 0, variants.size() - 1))];
    // Volume and side are set before the voice starts, so its first samples are right.
    int channel = Mix_GroupAvailable(kEffectGroup);
    if (channel < 0) {
        channel = Mix_GroupOldest(kEffectGroup);
    }
    if (channel < 0) {
        return;
    }
    Mix_Volume(channel, MixerVolume(gain * _effectsVolume));
    Pan(channel, pan);
    Mix_PlayChannel(channel, chunk, 0);
}

int AudioOutput::StartLoop(int humVariant, float gain, float pan) {
    if (_hums.empty()) {
        return -1;
    }
    const auto free = std::find(_loopTaken.begin(), _loopTaken.end(), false);
    if (free == _loopTaken.end()) {
        return -1;
    }
    const int voice = static_cast<int>(free - _loopTaken.begin());
    *free = true;
    Mix_Volume(voice, MixerVolume(gain));
    Pan(voice, pan);
    Mix_Chunk* hum = _hums[static_cast<std::size_t>(std::clamp<int>(humVariant, 0, _hums.size() - 1))];
    Mix_FadeInChannel(voice, hum, -1, kLoopFadeInMs);
    if (_loopsPaused) {
        Mix_Pause(voice);
    }
    return voice;
}

void AudioOutput::SetLoop(int voice, float gain, float pan) {
    if (voice >= 0 && voice < kLoopVoices && _loopTaken[voice]) {
        Mix_Volume(voice, MixerVolume(gain));
        Pan(voice, pan);
    }
}

void AudioOutput::StopLoop(int voice) {
    if (voice < 0 || voice >= kLoopVoices || !_loopTaken[voice]) {
        return;
    }
    _loopTaken[voice] = false;
    if (_loopsPaused) {
        Mix_HaltChannel(voice);
    } else {
        Mix_FadeOutChannel(voice, kLoopFadeOutMs);
    }
}

void AudioOutput::PauseLoops(bool paused) {
    _loopsPaused = paused;
    for (int voice = 0; voice < kLoopVoices; ++voice) {
        if (_loopTaken[voice]) {
            paused ? Mix_Pause(voice) : Mix_Resume(voice);
        }
    }
}

void AudioOutput::SetVolumes(float sound, float effects) {
    Mix_MasterVolume(MixerVolume(std::clamp(sound, 0.0f, 1.0f)));
    _effectsVolume = std::clamp(effects, 0.0f, 1.0f);
}

double AudioOutput::MixedSeconds() const {
    return static_cast<double>(_mixedFrames.load()) / kSampleRate;
}

// A mix that is not held (its device was not found) is only waited for.
void AudioOutput::MixUntil(double seconds) {
    if (!Recording()) {
        return;
    }
    const auto frames = static_cast<long long>(std::ceil(seconds * kSampleRate));
    _framesAskedFor = frames;
    if (_mixedFrames.load() >= frames) {
        return;
    }
    if (_held) {
        SDL_PauseAudioDevice(_device, 0);
    }
    while (_mixedFrames.load() < frames) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// Runs on the mixer's thread, after each buffer is mixed, with the device locked
// (the lock is re-entrant, so a held mix can pause itself here, before the next buffer).
void AudioOutput::AfterMix(void* self, unsigned char* stream, int length) {
    auto& output = *static_cast<AudioOutput*>(self);
    const auto* samples = reinterpret_cast<const std::int16_t*>(stream);
    const std::size_t count = static_cast<std::size_t>(length) / sizeof(std::int16_t);
    {
        std::lock_guard<std::mutex> lock(output._recordMutex);
        output._recorded.insert(output._recorded.end(), samples, samples + count);
    }
    output._mixedFrames += static_cast<long long>(count / kChannels);
    if (output._held && output._mixedFrames.load() >= output._framesAskedFor.load()) {
        SDL_PauseAudioDevice(output._device, 1);
    }
}

bool AudioOutput::FinishRecording(std::string& error) {
    if (_recordFile.empty()) {
        return true;
    }
    Mix_SetPostMix(nullptr, nullptr);  // waits for a mix in progress
    std::vector<std::int16_t> recorded;
    {
        std::lock_guard<std::mutex> lock(_recordMutex);
        recorded.swap(_recorded);
    }
    const std::filesystem::path file = _recordFile;
    _recordFile.clear();
    if (!WriteWav(file, recorded, kChannels, kSampleRate, error)) {
        return false;
    }
    const double seconds = static_cast<double>(recorded.size()) / kChannels / kSampleRate;
    Log::Info("Sound recording: " + file.string() + " (" +
              std::to_string(std::lround(seconds * 10.0) / 10.0).substr(0, 5) + " s)");
    return true;
}

}  // namespace ww::audio
