#pragma once
// The game's one door to sound. Game code plays an effect at a world position or
// on the HUD, and engine hums loop on their cars; the system places each sound
// for the player's ears (distance falloff, left and right) and hands it to the
// sink. Without a sink (headless runs, --mute, no audio device) every call
// returns at once and the system is never even made: `Sound::PlayAt` looks it up.

#include <functional>
#include <memory>
#include <vector>

#include "platform/audio/ripple_limiter.h"
#include "platform/audio/sound_sink.h"
#include "platform/audio/spatial.h"
#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/core/world.h"

namespace ww::audio {

class EngineHum;

class SoundSystem : public WorldSystem {
public:
    // How many hums sound at once: the loudest ones.
    static constexpr int kMaxHums = 10;

    explicit SoundSystem(World& world);
    ~SoundSystem() override;

    // The sink is not owned; null silences the world.
    void SetSink(SoundSink* sink);
    SoundSink* Sink() const { return _sink; }

    void PlayAt(Effect effect, const Vec3& position);
    void PlayOnHud(Effect effect);

    // Where the ears are; by default the main camera. The game points it at the player.
    void SetListener(std::function<Listener()> listener) { _listener = std::move(listener); }
    Listener CurrentListener() const;

    // While paused, the hums are held (effects, such as the menu's clicks, still play).
    void SetPaused(bool paused);
    bool Paused() const { return _paused; }

    void AddHum(EngineHum& hum);
    void RemoveHum(EngineHum& hum);
    // The hums sounding now (tests).
    int SoundingHums() const;

    void FrameTick(float deltaTime) override;

private:
    struct HumVoice {
        EngineHum* hum;
        int voice;  // -1 while silent
    };

    // The pitch step of an effect (0 unless it is a stream), or -1 when the stream drops it.
    int RippleStep(Effect effect);
    void Play(Effect effect, const Placement& placement);
    void PlaceHums();
    void SilenceHums();

    World& _world;
    SoundSink* _sink = nullptr;
    std::function<Listener()> _listener;
    bool _paused = false;
    std::vector<HumVoice> _hums;
    int _humsAdded = 0;
    RippleLimiter _landings;
    RippleLimiter _notes;
    RippleLimiter _bundles;
    RippleLimiter _draining;
};

// A looping engine hum on a car, louder the closer the car is to the player.
class EngineHum : public Component {
    WW_COMPONENT(EngineHum, Component)
public:
    static void Describe(TypeBuilder<EngineHum>& type);

    float Volume() const { return _volume; }
    void SetVolume(float volume) { _volume = volume; }
    // Which of the engine voices (0..2); a negative one is picked per car.
    int Variant() const { return _variant; }
    void SetVariant(int variant) { _variant = variant; }

    void OnEnable() override;
    void OnDisable() override;

private:
    float _volume = 0.35f;
    int _variant = -1;
};

// Shortcuts for game code: nothing happens (and nothing is made) without a sound system.
namespace Sound {
void PlayAt(Effect effect, const Vec3& position);
void PlayOnHud(Effect effect);
}  // namespace Sound

}  // namespace ww::audio
