#include "platform/audio/synth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/audio/wav.h"

namespace ww::audio {
namespace {

struct Loudness {
    double peak = 0.0;  // 0..1 of full scale
    double rms = 0.0;
};

// Both figures are fractions of 32768, so the lowest 16-bit sample gives a peak of exactly 1.0. A
// square wave between -16384 and 16384 gives 0.5 for both; other shapes have an rms below their
// peak. No samples give zero for both.
Loudness Measure(const Samples& samples) {
    Loudness loudness;
    double sum = 0.0;
    for (const std::int16_t s : samples) {
        loudness.peak = std::max(loudness.peak, std::abs(s) / 32768.0);
        sum += (s / 32768.0) * (s / 32768.0);
    }
    loudness.rms = samples.empty() ? 0.0 : std::sqrt(sum / samples.size());
    return loudness;
}

// Sign changes per second: rises with the pitch.
double Crossings(const Samples& samples) {
    // Zero counts as positive: -3, 0, 5 is one change and 3, 0, 5 is none. A pure tone changes
    // sign twice per cycle, so 440 Hz gives about 880. Needs at least one sample.
    int count = 0;
    for (std::size_t i = 1; i < samples.size(); ++i) {
        count += (samples[i - 1] < 0) != (samples[i] < 0);
    }
    return count * static_cast<double>(kSampleRate) / samples.size();
}

// How many strikes an effect has: peaks of its loudness (over 5 ms windows)
// above a third of the loudest, each after a dip below two thirds of itself.
int Strikes(const Samples& samples) {
    // A window is a 200th of a second, rounded down to whole samples. A last piece shorter than a
    // window is left out, and the sound must fill at least one window for there to be a loudest.
    constexpr std::size_t kWindow = kSampleRate / 200;
    std::vector<double> loudness;
    for (std::size_t start = 0; start + kWindow <= samples.size(); start += kWindow) {
        double sum = 0.0;
        for (std::size_t i = start; i < start + kWindow; ++i) {
            sum += static_cast<double>(samples[i]) * samples[i];
        }
        loudness.push_back(std::sqrt(sum / kWindow));
    }
    const double loudest = *std::max_element(loudness.begin(), loudness.end());
    int strikes = 0;
    double dip = 0.0;  // the quietest since the last strike
    bool rising = true;
    for (std::size_t i = 0; i < loudness.size(); ++i) {
        // A flat top counts once, at its first window, because the left side must be strictly
        // quieter and the right side need not be. The first and last windows can be peaks too.
        const bool peak = (i + 1 == loudness.size() || loudness[i] >= loudness[i + 1]) &&
                          (i == 0 || loudness[i] > loudness[i - 1]);
        if (peak && rising && loudness[i] > loudest / 3.0) {
            ++strikes;
            rising = false;
            dip = loudness[i];
        }
        dip = std::min(dip, loudness[i]);
        // Looks one window ahead so that the next peak is already allowed when the loop gets
        // there. Loudness 9, 5, 8 is two strikes, as 8 is above 5 * 1.5 = 7.5; 9, 6, 8 is one, as
        // 8 is not above 9.
        if (!rising && i + 1 < loudness.size() && loudness[i + 1] > dip * 1.5) {
            rising = true;
        }
    }
    return strikes;
}

std::string Describe(Effect effect, int variant) {
    return std::string(EffectName(effect)) + " #" + std::to_string(variant);
}

TEST(SynthTest, EveryEffectIsTheSameEachTimeAudibleUnclippedAndStartsAndEndsSilent) {
    for (int e = 0; e < kEffectCount; ++e) {
        const Effect effect = static_cast<Effect>(e);
        for (int variant = 0; variant < VariantCount(effect); ++variant) {
            SCOPED_TRACE(Describe(effect, variant));
            const Samples samples = SynthesizeEffect(effect, variant);
            // A second synthesis must match sample for sample, so noise in an effect has to be
            // repeatable.
            EXPECT_EQ(samples, SynthesizeEffect(effect, variant));
            const double seconds = static_cast<double>(samples.size()) / kSampleRate;
            EXPECT_GT(seconds, 0.03);
            EXPECT_LT(seconds, 2.0);
            const Loudness loudness = Measure(samples);
            EXPECT_GT(loudness.rms, 0.02) << "too quiet to hear";
            EXPECT_GT(loudness.peak, 0.25);
            EXPECT_LT(loudness.peak, 0.9) << "no headroom: a few at once would clip";
            EXPECT_LT(std::abs(samples.front()), 100) << "starts with a click";
            EXPECT_LT(std::abs(samples.back()), 100) << "ends with a click";
        }
    }
}

TEST(SynthTest, EffectsSoundDifferentAndStreamStepsRiseInPitch) {
    for (int a = 0; a < kEffectCount; ++a) {
        // Starting after `a` compares each pair once and no effect with itself.
        for (int b = a + 1; b < kEffectCount; ++b) {
            EXPECT_NE(SynthesizeEffect(static_cast<Effect>(a)), SynthesizeEffect(static_cast<Effect>(b)))
                << EffectName(static_cast<Effect>(a)) << " and " << EffectName(static_cast<Effect>(b));
        }
    }
    for (const Effect effect : {Effect::noteCollected, Effect::bundleCollected, Effect::purchaseDraining}) {
        SCOPED_TRACE(EffectName(effect));
        // Stops the test here if the count differs, since the loop below asks for variants 0 to 3
        // by number.
        ASSERT_EQ(VariantCount(effect), 4);
        for (int variant = 1; variant < 4; ++variant) {
            EXPECT_GT(Crossings(SynthesizeEffect(effect, variant)),
                      Crossings(SynthesizeEffect(effect, variant - 1)));
        }
    }
}

TEST(SynthTest, ABundleCaughtIsAFullerDoubleChinkANoteASingleClink) {
    for (int variant = 0; variant < kRippleSteps; ++variant) {
        SCOPED_TRACE(variant);
        const Samples note = SynthesizeEffect(Effect::noteCollected, variant);
        const Samples bundle = SynthesizeEffect(Effect::bundleCollected, variant);
        EXPECT_EQ(Strikes(note), 1);
        EXPECT_EQ(Strikes(bundle), 2);
        // Both sounds are taken to share one sample rate, so more samples mean a longer sound.
        EXPECT_GT(bundle.size(), note.size()) << "a bundle rings on longer";
    }
}

TEST(SynthTest, EngineHumsLoopWithoutASeamAndSitUnderTheEffects) {
    for (int variant = 0; variant < kEngineHumVariants; ++variant) {
        SCOPED_TRACE(variant);
        const Samples hum = SynthesizeEngineHum(variant);
        EXPECT_EQ(hum, SynthesizeEngineHum(variant));
        EXPECT_NEAR(static_cast<double>(hum.size()) / kSampleRate, 2.0, 0.01);
        const Loudness loudness = Measure(hum);
        EXPECT_GT(loudness.rms, 0.05);
        EXPECT_LT(loudness.peak, 0.5);
        // The step from the last sample into the first is no bigger than the
        // largest step inside the loop.
        int largestStep = 0;
        // The join is judged against the hum's own steps: for 0, 3, 1 the largest step is 3, and
        // going from 1 back to 0 is a step of 1, which passes.
        for (std::size_t i = 1; i < hum.size(); ++i) {
            largestStep = std::max(largestStep, std::abs(hum[i] - hum[i - 1]));
        }
        EXPECT_LE(std::abs(hum.front() - hum.back()), largestStep);
    }
    EXPECT_NE(SynthesizeEngineHum(0), SynthesizeEngineHum(1));
}

TEST(WavTest, ImageHasTheRiffHeaderAndLittleEndianSamples) {
    const std::vector<std::uint8_t> image = EncodeWav({1, -2, 0x1234}, 1, 44100);
    // A 44-byte header and three samples of two bytes each.
    ASSERT_EQ(image.size(), 44u + 6u);
    EXPECT_EQ(std::string(image.begin(), image.begin() + 4), "RIFF");
    EXPECT_EQ(std::string(image.begin() + 8, image.begin() + 16), "WAVEfmt ");
    EXPECT_EQ(image[4], 42);  // 36 + 6 bytes of samples
    // 44100 is 0xAC44, stored low byte first as 44 AC 00; the shifts put the bytes back in order.
    EXPECT_EQ(image[24] | image[25] << 8 | image[26] << 16, 44100);
    EXPECT_EQ(image[34], 16);  // bits per sample
    EXPECT_EQ(std::string(image.begin() + 36, image.begin() + 40), "data");
    EXPECT_EQ(image[40], 6);
    EXPECT_EQ(image[44], 1);
    EXPECT_EQ(image[46], 0xFE);  // -2
    EXPECT_EQ(image[47], 0xFF);
    EXPECT_EQ(image[48], 0x34);
    EXPECT_EQ(image[49], 0x12);
}

}  // namespace
}  // namespace ww::audio
