#pragma once
// Simple particle effects: a burst of confetti, puffs of smoke, a gold sparkle.
// Particles are not simulated step by step: each one's place at a moment is
// worked out from its launch time and its own random numbers, so a playing
// effect costs nothing in headless runs and never draws on the game's random
// sequence.

#include <cstdint>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/core/math.h"

namespace ww {

enum class ParticleKind { confetti, smoke, sparkle };

template <>
struct EnumNames<ParticleKind> {
    static constexpr std::pair<ParticleKind, const char*> entries[] = {
        {ParticleKind::confetti, "confetti"},
        {ParticleKind::smoke, "smoke"},
        {ParticleKind::sparkle, "sparkle"},
    };
};

struct Particle {
    Vec3 position{0.0f};
    Color color{1.0f};
    float size = 0.1f;      // metres across
    float rotation = 0.0f;  // radians, about the view axis
};

class ParticleEffect : public Component {
    WW_COMPONENT(ParticleEffect, Component)
public:
    static void Describe(TypeBuilder<ParticleEffect>& type);

    // Starts (or restarts) the effect now.
    void Play();
    // No new particles; those in the air finish their flight.
    void Stop();
    // True while particles may still be in the air.
    bool IsPlaying() const;

    ParticleKind Kind() const { return _kind; }
    void SetKind(ParticleKind kind) { _kind = kind; }
    bool Loop() const { return _loop; }
    void SetLoop(bool loop) { _loop = loop; }

    // The live particles at game time `now`, in world space.
    void Evaluate(double now, std::vector<Particle>& out) const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    double Now() const;
    double EmitEnd() const;
    float Rate() const;
    bool Emit(std::uint32_t index, double now, Particle& out) const;

    ParticleKind _kind = ParticleKind::confetti;
    bool _loop = false;
    bool _playOnEnable = true;
    int _count = 60;          // particles per burst, or per second while looping
    float _duration = 0.15f;  // how long a burst emits
    float _lifetime = 2.0f;
    float _size = 0.14f;
    float _speed = 5.0f;
    float _radius = 0.8f;  // spread of the emitter
    Color _color{1.0f};

    bool _playing = false;
    double _startTime = 0.0;
    double _stopTime = -1.0;
    std::uint32_t _seed = 1;
};

}  // namespace ww
