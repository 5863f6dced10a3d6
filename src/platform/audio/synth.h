#pragma once
// The game's sound effects, made by our own code when the game starts: no sound
// files. Every effect is a short mono buffer of 16-bit samples at 44.1 kHz, made
// the same way on every run (fixed noise seeds), peaking below full scale so
// that a few at once still leave room, and starting and ending at silence so
// that it never clicks. The engine hum is a loop: its last sample runs on into
// its first.

#include <cstdint>
#include <string_view>
#include <vector>

namespace ww::audio {

inline constexpr int kSampleRate = 44100;

enum class Effect {
    itemPickedUp,       // a pop as the item lands in the hands
    itemHandedToBay,    // a ratchet while the car is repaired
    repairDone,         // a bright two-bell ding
    noteOnDesk,         // a soft paper flap
    noteCollected,      // a clink (a few rising pitches for a ripple)
    bundleCollected,    // a fuller chink (rising pitches too)
    purchaseDraining,   // a soft tick while money flows into a purchase spot
    purchaseCompleted,  // a cash-register ring
    zoneOpened,         // a soft fanfare
    workerHired,        // a cheerful ta-da
    adCard,             // a sparkling whoosh
    buttonClick,        // a short click
    count,
};

inline constexpr int kEffectCount = static_cast<int>(Effect::count);
// The streams of money come in rising steps, so a run of them ripples upward.
inline constexpr int kRippleSteps = 4;
inline constexpr int kEngineHumVariants = 3;

using Samples = std::vector<std::int16_t>;

const char* EffectName(Effect effect);
// How many pitches an effect comes in (kRippleSteps for the money streams, else 1).
int VariantCount(Effect effect);
// The effect's samples; variant 0 is the lowest pitch.
Samples SynthesizeEffect(Effect effect, int variant = 0);
// A seamless loop of an idling engine, about two seconds long.
Samples SynthesizeEngineHum(int variant);

}  // namespace ww::audio
