#pragma once
// Where the game's sounds go: the mixer when a device is open (audio_output.h),
// a recording stand-in in tests, nothing at all in headless runs.

#include "platform/audio/synth.h"

namespace ww::audio {

// Gains are 0..1 before the player's volumes; pan is -1 (left) .. 1 (right).
class SoundSink {
public:
    virtual ~SoundSink() = default;

    virtual void PlayEffect(Effect effect, int variant, float gain, float pan) = 0;
    // A looping engine hum; returns its voice, or -1 when every voice is busy.
    virtual int StartLoop(int humVariant, float gain, float pan) = 0;
    virtual void SetLoop(int voice, float gain, float pan) = 0;
    virtual void StopLoop(int voice) = 0;
    // Holds (or lets go on) every loop; one-shot effects play on.
    virtual void PauseLoops(bool paused) = 0;
    // The player's settings: the whole sound, and the effects within it (0..1).
    virtual void SetVolumes(float sound, float effects) = 0;
};

}  // namespace ww::audio
