/*
 * Computes particles straight from the clock instead of simulating them, so no particle is stored
 * between frames. Play records a start time and a seed, Evaluate works out which particle indices
 * can be alive at a given time, and Emit derives a particle's position, colour, size and rotation
 * from its age and hashed random numbers. Stop ends emission but lets living particles finish,
 * whereas disabling clears the effect at once.
 */
#include "platform/render/particle_effect.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/render/render_system.h"

namespace ww {

WW_REGISTER_COMPONENT(ParticleEffect)

namespace {

std::uint32_t Hash(std::uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}

// The n-th random number of a particle, in [0, 1).
float Random01(std::uint32_t seed, std::uint32_t index, std::uint32_t n) {
    // Dropping 8 bits leaves 24, which a float holds exactly; dividing by 2^24 therefore cannot
    // round up to 1.
    return static_cast<float>(Hash(seed * 0x9E3779B9U + index * 0x85EBCA6BU + n * 0xC2B2AE35U) >> 8) /
           16777216.0f;
}

float Signed(float unit) {
    return unit * 2.0f - 1.0f;
}

const std::array<Color, 6> kConfettiColors = {
    Color(1.0f, 0.27f, 0.35f, 1.0f), Color(1.0f, 0.8f, 0.15f, 1.0f), Color(0.2f, 0.75f, 1.0f, 1.0f),
    Color(0.35f, 0.9f, 0.35f, 1.0f), Color(0.85f, 0.4f, 1.0f, 1.0f), Color(1.0f, 0.55f, 0.15f, 1.0f),
};

// Shared by all effects, so two bursts started in the same frame still get different seeds and
// look different.
std::uint32_t gNextSeed = 1;

}  // namespace

void ParticleEffect::Describe(TypeBuilder<ParticleEffect>& type) {
    type.Field("_kind", &ParticleEffect::_kind);
    type.Field("_loop", &ParticleEffect::_loop);
    type.Field("_playOnEnable", &ParticleEffect::_playOnEnable);
    type.Field("_count", &ParticleEffect::_count);
    type.Field("_duration", &ParticleEffect::_duration);
    type.Field("_lifetime", &ParticleEffect::_lifetime);
    type.Field("_size", &ParticleEffect::_size);
    type.Field("_speed", &ParticleEffect::_speed);
    type.Field("_radius", &ParticleEffect::_radius);
    type.Field("_color", &ParticleEffect::_color);
    type.Operation("Play", &ParticleEffect::Play);
    type.Operation("Stop", &ParticleEffect::Stop);
}

double ParticleEffect::Now() const {
    return GetWorld().GetTime().time;
}

void ParticleEffect::Play() {
    _playing = true;
    _startTime = Now();
    // A negative stop time means not stopped. Replaying also replaces the start time and seed, so
    // particles of the previous run vanish.
    _stopTime = -1.0;
    _seed = gNextSeed++;
}

void ParticleEffect::Stop() {
    // A second Stop keeps the first stop time; otherwise emission would be extended after the
    // fact.
    if (_playing && _stopTime < 0.0) {
        _stopTime = Now();
    }
}

float ParticleEffect::Rate() const {
    const float count = static_cast<float>(std::max(0, _count));
    // For a looping effect _count is particles per second; for a burst it is the total spread over
    // _duration. 30 particles in 0.5 s give a rate of 60.
    return _loop ? count : count / std::max(0.01f, _duration);
}

double ParticleEffect::EmitEnd() const {
    const double natural = _loop ? 1e30 : _startTime + std::max(0.01f, _duration);
    return _stopTime >= 0.0 ? std::min(natural, _stopTime) : natural;
}

bool ParticleEffect::IsPlaying() const {
    if (!_playing) {
        return false;
    }
    // The last particle may be born just before emission ends, so the effect counts as playing for
    // one more lifetime.
    return Now() < EmitEnd() + static_cast<double>(_lifetime);
}

bool ParticleEffect::Emit(std::uint32_t index, double now, Particle& out) const {
    // Birth times follow from the index alone: at a rate of 60, particle 15 is born 0.25 s after
    // the start. The rate must not be zero, which Evaluate ensures by returning early when _count
    // is not positive.
    const double born = _startTime + static_cast<double>(index) / static_cast<double>(Rate());
    const auto age = static_cast<float>(now - born);
    if (born >= EmitEnd() || age < 0.0f || age >= _lifetime) {
        return false;
    }
    const float life = age / std::max(0.01f, _lifetime);
    // The number n selects an independent value for one property. The same n gives the same value
    // in every frame, so reusing one within a case would link two properties.
    auto random = [&](std::uint32_t n) { return Random01(_seed, index, n); };
    const Vec3 origin = GetObject().Position();
    // The fourth power keeps particles nearly opaque until late: 0.94 at half their life, 0.34 at
    // nine tenths.
    const float fadeOut = 1.0f - std::pow(life, 4.0f);
    switch (_kind) {
        case ParticleKind::confetti: {
            // Launched up and outwards, slowed by the air, fluttering down.
            const float angle = random(0) * 2.0f * math::kPi;
            const float spread = 0.35f + 0.65f * random(1);
            const Vec3 velocity(std::sin(angle) * spread * _speed * 0.45f,
                                _speed * (0.75f + 0.5f * random(2)),
                                std::cos(angle) * spread * _speed * 0.45f);
            const float drag = 1.6f;
            // Integrates a velocity that decays exponentially, so the launch carries a particle at
            // most 1 / 1.6 = 0.625 s worth of its initial speed.
            const float slow = (1.0f - std::exp(-drag * age)) / drag;
            const float fall = 2.2f * age * age;
            const Vec3 flutter(std::sin(age * 7.0f + random(3) * 6.0f) * 0.15f, 0.0f,
                               std::cos(age * 6.0f + random(4) * 6.0f) * 0.15f);
            out.position = origin + velocity * slow + Vec3(0.0f, -fall, 0.0f) + flutter;
            out.color = kConfettiColors[static_cast<std::size_t>(random(5) * kConfettiColors.size()) %
                                        kConfettiColors.size()];
            out.color.w = fadeOut;
            out.size = _size * (0.7f + 0.6f * random(6));
            out.rotation = age * (4.0f + 6.0f * random(7)) + random(8) * 6.28f;
            return true;
        }
        case ParticleKind::smoke: {
            // Rises slowly, drifts and swells as it thins out.
            const Vec3 start(Signed(random(0)) * _radius * 0.3f, 0.0f, Signed(random(1)) * _radius * 0.3f);
            const Vec3 drift(Signed(random(2)) * 0.4f, _speed * 0.25f * (0.6f + 0.8f * random(3)),
                             Signed(random(4)) * 0.4f);
            out.position = origin + start + drift * age;
            const float grey = 0.75f + 0.2f * random(5);
            // The alpha ramps up over the first sixth of a second so that puffs do not pop in,
            // then thins out with age; it stays below 0.55.
            out.color = Color(Vec3(grey) * Vec3(_color), 0.55f * (1.0f - life) * std::min(1.0f, age * 6.0f));
            out.size = _size * (2.0f + 5.0f * life);
            out.rotation = random(6) * 6.28f + age * 0.5f;
            return true;
        }
        case ParticleKind::sparkle: {
            // Twinkles in place on a shell around the emitter, drifting up a little.
            const float theta = random(0) * 2.0f * math::kPi;
            const float y = Signed(random(1));
            // The radius of the unit sphere's slice at height y; the max keeps rounding from
            // passing a negative number to sqrt.
            const float ring = std::sqrt(std::max(0.0f, 1.0f - y * y));
            const Vec3 onShell(std::cos(theta) * ring, y * 0.6f, std::sin(theta) * ring);
            out.position =
                origin + onShell * _radius * (0.6f + 0.4f * random(2)) + Vec3(0.0f, age * 0.3f, 0.0f);
            // Zero at birth and at death and 1 at mid-life; it drives both alpha and size.
            const float twinkle = std::sin(life * math::kPi);
            out.color = Color(Vec3(_color) * Vec3(1.0f, 0.85f, 0.35f) + Vec3(0.1f), twinkle);
            out.size = _size * (0.6f + 0.8f * twinkle);
            out.rotation = random(3) * 0.8f;
            return true;
        }
    }
    return false;
}

void ParticleEffect::Evaluate(double now, std::vector<Particle>& out) const {
    if (!_playing || _count <= 0) {
        return;
    }
    const double rate = Rate();
    // Particles with lower indices have outlived _lifetime, so a long-running loop does not walk
    // through its whole history.
    const double firstBorn = std::max(0.0, (now - _startTime - _lifetime) * rate);
    const double lastBorn = (std::min(now, EmitEnd()) - _startTime) * rate;
    // Never more than a few seconds' worth of particles, whatever the fields say.
    const auto first = static_cast<std::uint32_t>(std::max(0.0, std::floor(firstBorn)));
    // The clamp comes before the cast because a negative or huge double does not fit the integer;
    // 4.0e9 also leaves room for the + 1 below.
    const auto last = static_cast<std::uint32_t>(std::clamp(std::ceil(lastBorn), 0.0, 4.0e9));
    const std::uint32_t end = std::min(last + 1, first + 4000U);
    Particle particle;
    for (std::uint32_t i = first; i < end; ++i) {
        // The index range is only approximate at its ends, so Emit makes the final decision on
        // whether a particle is alive.
        if (Emit(i, now, particle)) {
            out.push_back(particle);
        }
    }
}

void ParticleEffect::OnEnable() {
    GetWorld().System<RenderSystem>().Add(this);
    if (_playOnEnable) {
        Play();
    }
}

void ParticleEffect::OnDisable() {
    _playing = false;
    // FindSystem may return null, so the effect can also be disabled when the world has no
    // RenderSystem.
    if (auto* system = GetWorld().FindSystem<RenderSystem>()) {
        system->Remove(this);
    }
}

void ParticleEffect::OnDestroy() {
    OnDisable();
}

}  // namespace ww
