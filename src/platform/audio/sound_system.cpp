/*
 * Turns game events into calls on the sink. An effect is placed for the listener, asks its
 * stream's limiter for a pitch step, and is played or dropped within the same call. Hums follow
 * another path: they register when enabled, wait in _hums without a voice, and are placed and
 * given voices by loudness on each frame that has a sink and no pause. Voice numbers belong to the
 * current sink, so they are handed back before it is replaced or the system goes away.
 */
#include "platform/audio/sound_system.h"

#include <algorithm>

#include "platform/core/object.h"
#include "platform/core/time.h"
#include "platform/render/camera.h"

namespace ww::audio {

WW_REGISTER_COMPONENT(EngineHum)

// Notes come fast in a stream: a clink at most every 70 ms, rising until a
// quarter-second lull. Bundles are fuller and a little sparser; a draining
// purchase spot ticks at most ten times a second. A payment's notes land on the
// desk together: one flap for them, and desks served one after another flap at
// most every 80 ms.
SoundSystem::SoundSystem(World& world)
    : _world(world),
      _landings(0.08, 0.3, 1),
      _notes(0.07, 0.25, kRippleSteps),
      _bundles(0.09, 0.3, kRippleSteps),
      _draining(0.1, 0.35, kRippleSteps) {}

SoundSystem::~SoundSystem() {
    // Calls StopLoop for sounding hums, so a sink that is still set must outlive the system.
    SilenceHums();
}

void SoundSystem::SetSink(SoundSink* sink) {
    // The old sink must still be alive here: its loops stop before the pointer changes, since its
    // voice numbers mean nothing to the next one.
    SilenceHums();
    _sink = sink;
}

Listener SoundSystem::CurrentListener() const {
    if (_listener) {
        return _listener();
    }
    // Without a main camera the ears stay at the origin, with +x to the right.
    Listener listener;
    if (const Camera* camera = Camera::Main(_world)) {
        listener.position = camera->GetObject().Position();
        listener.right = camera->GetObject().Right();
    }
    return listener;
}

// Timed by the unscaled clock. Notes at 0, 0.05 and 0.10 s give 0, -1 and 1: a dropped note does
// not count as a play.
int SoundSystem::RippleStep(Effect effect) {
    const double now = _world.GetTime().unscaledTime;
    std::optional<int> step = 0;
    switch (effect) {
        case Effect::noteOnDesk:
            step = _landings.Next(now);
            break;
        case Effect::noteCollected:
            step = _notes.Next(now);
            break;
        case Effect::bundleCollected:
            step = _bundles.Next(now);
            break;
        case Effect::purchaseDraining:
            step = _draining.Next(now);
            break;
        default:
            break;
    }
    return step ? *step : -1;
}

void SoundSystem::Play(Effect effect, const Placement& placement) {
    // The step is taken before the gain is checked, so an effect out of earshot still advances its
    // ripple.
    const int variant = RippleStep(effect);
    if (variant >= 0 && placement.gain > 0.0f) {
        _sink->PlayEffect(effect, variant, placement.gain, placement.pan);
    }
}

void SoundSystem::PlayAt(Effect effect, const Vec3& position) {
    if (_sink) {
        Play(effect, PlaceSound(CurrentListener(), position));
    }
}

void SoundSystem::PlayOnHud(Effect effect) {
    if (_sink) {
        Play(effect, Placement{});
    }
}

void SoundSystem::SetPaused(bool paused) {
    if (paused == _paused) {
        return;
    }
    _paused = paused;
    if (_sink) {
        _sink->PauseLoops(paused);
    }
}

void SoundSystem::AddHum(EngineHum& hum) {
    if (hum.Variant() < 0) {
        // The pick is stored in the hum, which keeps it when disabled and enabled again. The fifth
        // hum added gets 4 % 3 = 1.
        hum.SetVariant(_humsAdded % kEngineHumVariants);
    }
    ++_humsAdded;
    _hums.push_back({&hum, -1});
}

// The list holds bare pointers, so a hum has to leave it before it is destroyed; an unknown one is
// ignored.
void SoundSystem::RemoveHum(EngineHum& hum) {
    const auto it =
        std::find_if(_hums.begin(), _hums.end(), [&](const HumVoice& h) { return h.hum == &hum; });
    if (it == _hums.end()) {
        return;
    }
    if (it->voice >= 0 && _sink) {
        _sink->StopLoop(it->voice);
    }
    _hums.erase(it);
}

int SoundSystem::SoundingHums() const {
    return static_cast<int>(
        std::count_if(_hums.begin(), _hums.end(), [](const HumVoice& h) { return h.voice >= 0; }));
}

void SoundSystem::FrameTick(float /*deltaTime*/) {
    // Only the hums move with the frame; a silent world or a held one has nothing to do.
    if (_sink && !_paused && !_hums.empty()) {
        PlaceHums();
    }
}

void SoundSystem::PlaceHums() {
    const Listener listener = CurrentListener();
    struct Heard {
        HumVoice* hum;
        Placement placement;
    };
    std::vector<Heard> heard;
    heard.reserve(_hums.size());
    for (HumVoice& hum : _hums) {
        Placement placement = PlaceSound(listener, hum.hum->GetObject().Position());
        placement.gain *= hum.hum->Volume();
        heard.push_back({&hum, placement});
    }
    // The loudest hums get the voices; the rest fall silent.
    std::stable_sort(heard.begin(), heard.end(),
                     [](const Heard& a, const Heard& b) { return a.placement.gain > b.placement.gain; });
    // The stable sort keeps equal gains in list order, so ties do not trade voices between frames.
    for (std::size_t i = 0; i < heard.size(); ++i) {
        HumVoice& hum = *heard[i].hum;
        const Placement& placement = heard[i].placement;
        // At the default volume of 0.35 a hum falls under this threshold about 30 m away, a little
        // before the 32 m where its gain reaches zero.
        const bool audible = static_cast<int>(i) < kMaxHums && placement.gain > 0.005f;
        if (!audible) {
            if (hum.voice >= 0) {
                _sink->StopLoop(hum.voice);
                hum.voice = -1;
            }
        } else if (hum.voice >= 0) {
            _sink->SetLoop(hum.voice, placement.gain, placement.pan);
        } else {
            // With no voice free this stores -1, and the next frame asks again.
            hum.voice = _sink->StartLoop(hum.hum->Variant(), placement.gain, placement.pan);
        }
    }
}

void SoundSystem::SilenceHums() {
    for (HumVoice& hum : _hums) {
        if (hum.voice >= 0 && _sink) {
            _sink->StopLoop(hum.voice);
        }
        // The entry stays in the list, so the hum can start again on the next sink.
        hum.voice = -1;
    }
}

// --- EngineHum

void EngineHum::Describe(TypeBuilder<EngineHum>& type) {
    type.Field("_volume", &EngineHum::_volume);
    type.Field("_variant", &EngineHum::_variant);
}

void EngineHum::OnEnable() {
    // A hum enabled before the system exists is not registered by this call.
    if (auto* sound = GetWorld().FindSystem<SoundSystem>()) {
        sound->AddHum(*this);
    }
}

void EngineHum::OnDisable() {
    if (auto* sound = GetWorld().FindSystem<SoundSystem>()) {
        sound->RemoveHum(*this);
    }
}

// --- shortcuts

namespace Sound {

void PlayAt(Effect effect, const Vec3& position) {
    if (World* world = World::Current()) {
        if (auto* sound = world->FindSystem<SoundSystem>()) {
            sound->PlayAt(effect, position);
        }
    }
}

void PlayOnHud(Effect effect) {
    if (World* world = World::Current()) {
        if (auto* sound = world->FindSystem<SoundSystem>()) {
            sound->PlayOnHud(effect);
        }
    }
}

}  // namespace Sound
}  // namespace ww::audio
