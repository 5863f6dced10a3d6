// The --stats figures: the mean frame time exactly, the 99th percentile by
// nearest rank to within 1 % (it is read from a histogram, so that a run of any
// length keeps the same memory), and the draw calls per frame.

#include <gtest/gtest.h>

#include <sstream>

#include "app/frame_stats.h"

namespace {

TEST(FrameStats, NoFramesGiveZeros) {
    const app::FrameStats stats;
    EXPECT_EQ(stats.Frames(), 0u);
    EXPECT_EQ(stats.MeanSeconds(), 0.0);
    EXPECT_EQ(stats.PercentileSeconds(99.0), 0.0);
    EXPECT_EQ(stats.DrawCallsPerFrame(), 0.0);
}

TEST(FrameStats, MeanIsExactAndThePercentileWithinOnePercentAbove) {
    app::FrameStats stats;
    for (int ms = 1; ms <= 100; ++ms) {  // 1, 2, ... 100 ms, in order
        stats.AddFrame(ms / 1000.0, 2);
    }
    EXPECT_EQ(stats.Frames(), 100u);
    EXPECT_NEAR(stats.MeanSeconds(), 0.0505, 1e-12);
    EXPECT_EQ(stats.DrawCallsPerFrame(), 2.0);
    // The 99th of 100 frames is the 99th shortest, 99 ms; the median the 50th.
    EXPECT_GE(stats.PercentileSeconds(99.0), 0.099);
    EXPECT_LE(stats.PercentileSeconds(99.0), 0.099 * 1.01);
    EXPECT_GE(stats.PercentileSeconds(50.0), 0.050);
    EXPECT_LE(stats.PercentileSeconds(50.0), 0.050 * 1.01);
    EXPECT_EQ(stats.PercentileSeconds(100.0), 0.100) << "the longest frame is kept exactly";
}

// Eight game hours at 60 frames a second are 1.7 million frames: a million here,
// one in a hundred a hitch of a quarter second.
TEST(FrameStats, AMillionFramesWithHitches) {
    app::FrameStats stats;
    for (int i = 0; i < 1000000; ++i) {
        stats.AddFrame(i % 100 == 0 ? 0.25 : 0.0167);
    }
    EXPECT_EQ(stats.Frames(), 1000000u);
    EXPECT_NEAR(stats.MeanSeconds(), 0.0190330, 1e-9);
    EXPECT_EQ(stats.PercentileSeconds(99.0), 0.0167);
    EXPECT_EQ(stats.PercentileSeconds(99.5), 0.25);
}

TEST(FrameStats, FramesBeyondTheBinsEndsAreCountedAtTheEnds) {
    app::FrameStats stats;
    stats.AddFrame(0.0);
    stats.AddFrame(500.0);  // a machine put to sleep
    EXPECT_EQ(stats.PercentileSeconds(50.0), 0.0);
    EXPECT_EQ(stats.PercentileSeconds(99.0), 500.0);
    std::ostringstream out;
    stats.Print(out, "headless");
    EXPECT_NE(out.str().find("frames drawn:        2"), std::string::npos) << out.str();
}

}  // namespace
