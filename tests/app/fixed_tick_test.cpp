// The window's game clock: ticks of one 60th of a second for the real time that
// passed, whatever the frame rate (within half a second of game per drawn frame),
// and each input event handed to the tick it fell in.

#include <gtest/gtest.h>

#include <cmath>

#include "app/fixed_tick.h"

namespace {

using app::FixedTick;

TEST(FixedTick, GameTimeKeepsToRealTimeAtAnyFrameRate) {
    // 144, 60, 30, 7 and 3 frames a second, and an uneven 23 ms.
    for (const double frame : {1.0 / 144.0, 1.0 / 60.0, 1.0 / 30.0, 1.0 / 7.0, 1.0 / 3.0, 0.023}) {
        FixedTick clock;
        int ticks = 0;
        const int frames = static_cast<int>(std::lround(60.0 / frame));  // a minute of real time
        for (int i = 0; i < frames; ++i) {
            ticks += clock.Advance(frame);
        }
        const double game = ticks / 60.0;
        EXPECT_NEAR(game, frames * frame, 1.0 / 60.0) << "frames of " << frame << " s";
    }
}

TEST(FixedTick, SixtyFramesOfASixtiethAreSixtyTicksOfOne) {
    FixedTick clock;
    for (int i = 0; i < 60; ++i) {
        EXPECT_EQ(clock.Advance(1.0 / 60.0), 1) << "frame " << i;
    }
}

TEST(FixedTick, AStalledFrameRunsHalfASecondAndLetsTheRestGo) {
    FixedTick clock;
    EXPECT_EQ(clock.Advance(5.0), 30);
    EXPECT_EQ(clock.Blend(), 0.0f);
    EXPECT_EQ(clock.Advance(1.0 / 60.0), 1) << "nothing of the stall is caught up later";
    EXPECT_EQ(clock.Advance(0.0), 0);
    EXPECT_EQ(clock.Advance(-1.0), 0) << "a clock going back runs nothing";
    EXPECT_EQ(clock.Advance(std::nan("")), 0);
}

TEST(FixedTick, BlendIsHowFarTheFrameIsIntoTheNextTick) {
    FixedTick clock;
    EXPECT_EQ(clock.Advance(0.25 / 60.0), 0);
    EXPECT_NEAR(clock.Blend(), 0.25f, 1e-4f);
    EXPECT_EQ(clock.Advance(1.5 / 60.0), 1);
    EXPECT_NEAR(clock.Blend(), 0.75f, 1e-4f);
}

// A frame of a third of a second holds 20 ticks: a tap pressed 300 ms before the
// frame and released 250 ms before it falls in ticks 2 and 5, not both in the first.
TEST(FixedTick, EventsGoToTheTickTheyFellIn) {
    FixedTick clock;
    const int due = clock.Advance(1.0 / 3.0 + 0.004);  // 20 ticks and 4 ms left over
    ASSERT_EQ(due, 20);
    struct Case {
        double secondsAgo;
        int tick;
    };
    const Case cases[] = {
        {0.300, 2},  // tick 2 ends 17 ticks and 4 ms before now (287.3 ms): the first ending after it
        {0.250, 5},  {0.004 + 1.5 / 60.0, 18},  // half-way through tick 18
        {0.010, 19}, {0.001, 19},               // after the last tick: the last one
        {9.000, 0},                             // before the first: the first
    };
    for (const Case& c : cases) {
        EXPECT_EQ(clock.TickOf(c.secondsAgo, due), c.tick) << c.secondsAgo << " s ago";
    }
    EXPECT_EQ(clock.TickOf(0.3, 1), 0);
    EXPECT_EQ(clock.TickOf(0.3, 0), 0);
}

}  // namespace
