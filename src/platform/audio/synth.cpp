/*
 * Synthesises the game's effects and engine hums as 16-bit samples from sines and seeded noise,
 * with no sound files. Each effect function adds tones and noise bursts into a Track, then Finish
 * scales the sum to a peak, so the levels within one effect matter only relative to each other.
 * The hum fills its own buffer and skips the end fades, because it has to loop. Callers ask
 * VariantCount how many versions an effect has and request each from SynthesizeEffect; a variant
 * is a pitch step of the ripple. No state is kept between calls, so the same request builds the
 * same sound again.
 */
#include "platform/audio/synth.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace ww::audio {
namespace {

constexpr double kTwoPi = 6.283185307179586;
// Effects peak about 5 dB under full scale, the hum lower: it plays under them.
constexpr float kEffectPeak = 0.56f;
// About 7.5 dB under full scale; each hum's own volume and its distance lower it further when it
// plays.
constexpr float kHumPeak = 0.42f;

// A buffer being built, in floats at the game's sample rate.
class Track {
public:
    // One sample more than the truncated length, so even a zero-length track is not empty.
    explicit Track(double seconds) : _samples(static_cast<std::size_t>(seconds * kSampleRate) + 1, 0.0f) {}

    std::size_t Size() const { return _samples.size(); }
    float& operator[](std::size_t i) { return _samples[i]; }
    const std::vector<float>& Data() const { return _samples; }

    // A tone from `start` for `seconds`, gliding from f0 to f1 (exponentially),
    // with a short attack and an exponential decay of `decay` seconds. The
    // overtones are (frequency ratio, level) pairs over the fundamental.
    void Tone(double start, double seconds, double f0, double f1, double decay, float level,
              std::initializer_list<std::pair<double, float>> overtones = {}, double attack = 0.003) {
        // Adds to what is already there, so tones and noise may overlap. Whatever runs past the
        // end of the track is cut off by the loop's second condition.
        const std::size_t first = At(start);
        const std::size_t count = static_cast<std::size_t>(seconds * kSampleRate);
        double phase = 0.0;
        for (std::size_t n = 0; n < count && first + n < _samples.size(); ++n) {
            const double t = static_cast<double>(n) / kSampleRate;
            // Equal times cover equal pitch ratios: a glide from 260 to 820 Hz passes about 462 Hz
            // halfway, not 540. Both frequencies must be above zero.
            const double f = f0 * std::pow(f1 / f0, t / seconds);
            // The phase is summed step by step, so a changing frequency causes no jump in the
            // wave. It is not wrapped at a full turn, because overtones with fractional ratios
            // such as 2.76 would jump there.
            phase += kTwoPi * f / kSampleRate;
            double value = std::sin(phase);
            for (const auto& [ratio, overtoneLevel] : overtones) {
                value += overtoneLevel * std::sin(phase * ratio);
            }
            // The attack is a straight ramp; after one `decay` the exponential has fallen to about
            // 37 percent.
            const double envelope = std::min(1.0, t / attack) * std::exp(-t / decay);
            _samples[first + n] += static_cast<float>(level * envelope * value);
        }
    }

    // A burst of noise through a one-pole low-pass (cutoff in Hz), optionally
    // with the low part taken out (high-pass), decaying over `decay` seconds.
    void Noise(double start, double seconds, double lowPassHz, double highPassHz, double decay, float level,
               std::uint32_t seed) {
        const std::size_t first = At(start);
        const std::size_t count = static_cast<std::size_t>(seconds * kSampleRate);
        // The share of the gap to the input that the filter closes per sample: 3500 Hz at 44.1 kHz
        // gives about 0.39.
        const double low = 1.0 - std::exp(-kTwoPi * lowPassHz / kSampleRate);
        // With no high-pass the coefficient is 0, highState stays at 0 and nothing is taken out
        // below.
        const double high = highPassHz > 0.0 ? 1.0 - std::exp(-kTwoPi * highPassHz / kSampleRate) : 0.0;
        double lowState = 0.0;
        double highState = 0.0;
        // Xorshift never leaves zero, so a zero seed is replaced by 1.
        std::uint32_t state = seed ? seed : 1u;
        for (std::size_t n = 0; n < count && first + n < _samples.size(); ++n) {
            // xorshift32: the same noise on every machine.
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            // Maps the 32-bit state to the range between -1 and 1.
            const double white = static_cast<double>(state) / 2147483648.0 - 1.0;
            lowState += low * (white - lowState);
            // The second filter follows the low part of the first one's output; subtracting it
            // leaves the band between the two cutoffs.
            highState += high * (lowState - highState);
            const double t = static_cast<double>(n) / kSampleRate;
            const double envelope = std::min(1.0, t / 0.001) * std::exp(-t / decay);
            _samples[first + n] += static_cast<float>(level * envelope * (lowState - highState));
        }
    }

private:
    // Truncates to a sample index; seconds must not be negative, as the result is unsigned.
    static std::size_t At(double seconds) { return static_cast<std::size_t>(seconds * kSampleRate); }

    std::vector<float> _samples;
};

// Scales to the peak, fades the ends (no clicks) and rounds to 16 bits.
Samples Finish(std::vector<float> samples, float peak, bool fadeEnds) {
    float loudest = 0.0f;
    for (float s : samples) {
        loudest = std::max(loudest, std::abs(s));
    }
    // An all-zero buffer stays silent instead of dividing by zero.
    const float gain = loudest > 0.0f ? peak / loudest : 0.0f;
    const std::size_t fadeIn = kSampleRate / 500;   // 2 ms
    const std::size_t fadeOut = kSampleRate / 100;  // 10 ms
    const std::size_t size = samples.size();
    Samples out(size);
    for (std::size_t i = 0; i < size; ++i) {
        float value = samples[i] * gain;
        if (fadeEnds) {
            if (i < fadeIn) {
                value *= static_cast<float>(i) / fadeIn;
            }
            // Written as a sum because size - fadeOut would wrap around for a buffer shorter than
            // 10 ms. The factor runs from 440/441 down to 0 on the last sample.
            if (i + fadeOut >= size) {
                value *= static_cast<float>(size - 1 - i) / fadeOut;
            }
        }
        out[i] = static_cast<std::int16_t>(std::lround(std::clamp(value, -1.0f, 1.0f) * 32767.0f));
    }
    return out;
}

// Equal-tempered steps over a base note, the pentatonic way up: 0, 2, 4, 7 semitones.
double RippleStep(double base, int variant) {
    // The table must keep pace with kRippleSteps: a larger count would fill the new entries with 0
    // and drop back to the base note. Variant 3 over 1760 Hz gives 1760 * 2^(7/12), about 2637 Hz.
    constexpr int kSemitones[kRippleSteps] = {0, 2, 4, 7};
    return base * std::pow(2.0, kSemitones[std::clamp(variant, 0, kRippleSteps - 1)] / 12.0);
}

// A struck small bell: the fundamental with the inharmonic partials of a bar.
std::initializer_list<std::pair<double, float>> BellPartials() {
    // Static, because an initializer_list does not own its elements: returning a local one would
    // leave the caller with a dead array.
    static const std::initializer_list<std::pair<double, float>> partials = {{2.76, 0.35f}, {5.40, 0.12f}};
    return partials;
}

Samples ItemPickedUp() {
    Track track(0.16);
    track.Tone(0.0, 0.14, 260.0, 820.0, 0.045, 1.0f, {{2.0, 0.25f}}, 0.002);
    track.Noise(0.0, 0.02, 6000.0, 1500.0, 0.004, 0.4f, 11);
    return Finish(track.Data(), kEffectPeak, true);
}

Samples ItemHandedToBay() {
    // A ratchet: six pawl clicks, each a tick of noise ringing a small metal body.
    Track track(0.42);
    // Clicks start 62 ms apart and last at most 50, so they never overlap; the last ends at 0.36
    // s, inside the track. Each has its own seed, so the ticks differ slightly.
    for (int click = 0; click < 6; ++click) {
        const double at = click * 0.062;
        track.Noise(at, 0.03, 9000.0, 2500.0, 0.005, 0.9f, 101u + click);
        track.Tone(at, 0.05, 2300.0, 2200.0, 0.012, 0.5f, {{1.51, 0.4f}}, 0.0005);
    }
    return Finish(track.Data(), kEffectPeak, true);
}

Samples RepairDone() {
    Track track(0.9);
    track.Tone(0.0, 0.55, 1046.5, 1046.5, 0.18, 0.8f, BellPartials(), 0.002);
    // A fifth above the first bell, struck while that one still rings.
    track.Tone(0.13, 0.75, 1568.0, 1568.0, 0.26, 0.9f, BellPartials(), 0.002);
    return Finish(track.Data(), kEffectPeak, true);
}

Samples NoteOnDesk() {
    Track track(0.14);
    track.Noise(0.0, 0.12, 3500.0, 400.0, 0.03, 1.0f, 23);
    track.Tone(0.0, 0.08, 190.0, 150.0, 0.02, 0.5f);
    return Finish(track.Data(), kEffectPeak * 0.8f, true);
}

Samples NoteCollected(int variant) {
    // The four variants sound at about 1760, 1975, 2217 and 2637 Hz.
    Track track(0.22);
    track.Tone(0.0, 0.22, RippleStep(1760.0, variant), RippleStep(1760.0, variant), 0.06, 1.0f,
               {{2.9, 0.25f}}, 0.001);
    return Finish(track.Data(), kEffectPeak * 0.75f, true);
}

Samples BundleCollected(int variant) {
    Track track(0.3);
    const double low = RippleStep(1318.5, variant);
    track.Tone(0.0, 0.16, low, low, 0.05, 0.8f, {{2.76, 0.3f}}, 0.001);
    // The second tone enters 50 ms later at 1.5 times the first: 1318.5 and 1977.75 Hz at step 0.
    track.Tone(0.05, 0.25, low * 1.5, low * 1.5, 0.08, 0.9f, {{2.76, 0.3f}}, 0.001);
    track.Noise(0.0, 0.02, 8000.0, 3000.0, 0.004, 0.3f, 37u + variant);
    return Finish(track.Data(), kEffectPeak * 0.85f, true);
}

Samples PurchaseDraining(int variant) {
    // At 70 ms a tick is over before the stream's limiter, set to 100 ms, lets the next one
    // through.
    Track track(0.07);
    const double f = RippleStep(880.0, variant);
    track.Tone(0.0, 0.07, f, f * 1.05, 0.018, 1.0f, {{2.0, 0.2f}}, 0.001);
    return Finish(track.Data(), kEffectPeak * 0.6f, true);
}

Samples PurchaseCompleted() {
    // Ka-ching: the drawer's mechanical clunk, then the bell over it.
    Track track(1.0);
    track.Noise(0.0, 0.08, 1800.0, 120.0, 0.02, 1.0f, 53);
    track.Tone(0.0, 0.06, 140.0, 90.0, 0.02, 0.6f);
    // The bells wait 70 ms so that the start of the clunk is heard alone.
    track.Tone(0.07, 0.9, 2637.0, 2637.0, 0.28, 0.7f, BellPartials(), 0.001);
    track.Tone(0.07, 0.9, 3136.0, 3136.0, 0.24, 0.5f, BellPartials(), 0.001);
    return Finish(track.Data(), kEffectPeak, true);
}

Samples ZoneOpened() {
    // A soft fanfare: C E G rising into a held high C, in mellow horn-like tones.
    Track track(1.5);
    const std::initializer_list<std::pair<double, float>> horn = {{2.0, 0.35f}, {3.0, 0.15f}, {4.0, 0.06f}};
    track.Tone(0.00, 0.35, 523.25, 523.25, 0.25, 0.7f, horn, 0.02);
    track.Tone(0.14, 0.35, 659.25, 659.25, 0.25, 0.7f, horn, 0.02);
    track.Tone(0.28, 0.35, 783.99, 783.99, 0.25, 0.7f, horn, 0.02);
    track.Tone(0.42, 1.05, 1046.5, 1046.5, 0.45, 0.9f, horn, 0.03);
    // An E held quietly under the high C keeps the last note a chord.
    track.Tone(0.42, 1.05, 659.25, 659.25, 0.45, 0.4f, horn, 0.03);
    return Finish(track.Data(), kEffectPeak, true);
}

Samples WorkerHired() {
    Track track(0.65);
    const std::initializer_list<std::pair<double, float>> reed = {{3.0, 0.25f}, {5.0, 0.1f}};
    track.Tone(0.0, 0.16, 783.99, 783.99, 0.1, 0.8f, reed, 0.005);
    track.Tone(0.14, 0.5, 1046.5, 1046.5, 0.2, 0.9f, reed, 0.005);
    return Finish(track.Data(), kEffectPeak, true);
}

Samples AdCard() {
    Track track(0.5);
    track.Noise(0.0, 0.45, 5000.0, 900.0, 0.18, 0.8f, 71);
    track.Tone(0.05, 0.4, 1200.0, 2600.0, 0.15, 0.35f, {{2.0, 0.2f}}, 0.05);
    track.Tone(0.25, 0.25, 3520.0, 3520.0, 0.06, 0.3f, {}, 0.001);
    return Finish(track.Data(), kEffectPeak * 0.8f, true);
}

Samples ButtonClick() {
    Track track(0.05);
    // The tone stops at 40 ms, which leaves the last 10 ms of the track to the closing fade.
    track.Tone(0.0, 0.04, 1500.0, 1100.0, 0.008, 1.0f, {}, 0.0005);
    track.Noise(0.0, 0.01, 7000.0, 2000.0, 0.002, 0.4f, 89);
    return Finish(track.Data(), kEffectPeak * 0.6f, true);
}

}  // namespace

const char* EffectName(Effect effect) {
    switch (effect) {
        case Effect::itemPickedUp:
            return "itemPickedUp";
        case Effect::itemHandedToBay:
            return "itemHandedToBay";
        case Effect::repairDone:
            return "repairDone";
        case Effect::noteOnDesk:
            return "noteOnDesk";
        case Effect::noteCollected:
            return "noteCollected";
        case Effect::bundleCollected:
            return "bundleCollected";
        case Effect::purchaseDraining:
            return "purchaseDraining";
        case Effect::purchaseCompleted:
            return "purchaseCompleted";
        case Effect::zoneOpened:
            return "zoneOpened";
        case Effect::workerHired:
            return "workerHired";
        case Effect::adCard:
            return "adCard";
        case Effect::buttonClick:
            return "buttonClick";
        case Effect::count:
            break;
    }
    // Reached for `count` and for values outside the enum.
    return "?";
}

// Has to agree with the step counts of the limiters in SoundSystem, whose step is passed on as the
// variant. Desk landings are limited too, but with a single step, so one version is enough.
int VariantCount(Effect effect) {
    switch (effect) {
        case Effect::noteCollected:
        case Effect::bundleCollected:
        case Effect::purchaseDraining:
            return kRippleSteps;
        default:
            return 1;
    }
}

// Effects without pitch steps ignore the variant, and `count` gives an empty buffer. A new effect
// needs its case here and in EffectName, plus one in VariantCount if it ripples.
Samples SynthesizeEffect(Effect effect, int variant) {
    switch (effect) {
        case Effect::itemPickedUp:
            return ItemPickedUp();
        case Effect::itemHandedToBay:
            return ItemHandedToBay();
        case Effect::repairDone:
            return RepairDone();
        case Effect::noteOnDesk:
            return NoteOnDesk();
        case Effect::noteCollected:
            return NoteCollected(variant);
        case Effect::bundleCollected:
            return BundleCollected(variant);
        case Effect::purchaseDraining:
            return PurchaseDraining(variant);
        case Effect::purchaseCompleted:
            return PurchaseCompleted();
        case Effect::zoneOpened:
            return ZoneOpened();
        case Effect::workerHired:
            return WorkerHired();
        case Effect::adCard:
            return AdCard();
        case Effect::buttonClick:
            return ButtonClick();
        case Effect::count:
            break;
    }
    return {};
}

Samples SynthesizeEngineHum(int variant) {
    // Two seconds hold a whole number of every period in it (the base notes are
    // whole and half hertz, the throb 3 Hz), so the loop's end runs on into its start.
    constexpr double kSeconds = 2.0;
    constexpr double kBases[kEngineHumVariants] = {38.0, 43.5, 49.0};
    const double base = kBases[std::clamp(variant, 0, kEngineHumVariants - 1)];
    // Exactly two seconds, without the extra sample a Track adds, which would shift the loop's
    // joint. At 43.5 Hz that is 87 whole cycles.
    const std::size_t size = static_cast<std::size_t>(kSeconds * kSampleRate);
    std::vector<float> samples(size);
    for (std::size_t n = 0; n < size; ++n) {
        const double t = static_cast<double>(n) / kSampleRate;
        // A soft sawtooth: harmonics falling off faster than 1/k, odd ones a little stronger.
        double value = 0.0;
        for (int k = 1; k <= 10; ++k) {
            // Levels for k = 1, 2, 3 come to 1.2, about 0.28 and about 0.23.
            const double level = (k % 2 ? 1.2 : 0.8) / (k * std::sqrt(static_cast<double>(k)));
            // The offset of 0.3 * k staggers the harmonics, so they do not all cross zero together
            // at the start.
            value += level * std::sin(kTwoPi * base * k * t + 0.3 * k);
        }
        // Swings the loudness between 0.6 and 1.0 three times a second.
        const double throb = 0.8 + 0.2 * std::sin(kTwoPi * 3.0 * t);
        samples[n] = static_cast<float>(value * throb);
    }
    // No end fades: they would dip the hum to silence at every turn of the loop.
    return Finish(std::move(samples), kHumPeak, false);
}

}  // namespace ww::audio
