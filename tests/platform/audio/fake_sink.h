#pragma once
// A sound sink for tests: it writes down what the game asked to hear.

#include <vector>

#include "platform/audio/sound_sink.h"

namespace ww::audio::test {

// Writes down what the game asked for.
class FakeSink : public SoundSink {
public:
    struct Play {
        Effect effect;
        int variant;
        float gain;
        float pan;
    };
    void PlayEffect(Effect effect, int variant, float gain, float pan) override {
        plays.push_back({effect, variant, gain, pan});
    }
    int StartLoop(int humVariant, float gain, float /*pan*/) override {
        loops.push_back(gain);
        loopVariants.push_back(humVariant);
        return static_cast<int>(loops.size()) - 1;
    }
    void SetLoop(int voice, float gain, float /*pan*/) override { loops[voice] = gain; }
    void StopLoop(int voice) override {
        loops[voice] = -1.0f;
        ++stops;
    }
    void PauseLoops(bool value) override { paused = value; }
    void SetVolumes(float, float) override {}

    std::vector<Play> plays;
    std::vector<float> loops;  // -1 once stopped
    std::vector<int> loopVariants;
    int stops = 0;
    bool paused = false;
};

}  // namespace ww::audio::test
