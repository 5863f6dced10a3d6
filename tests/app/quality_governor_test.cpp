// The `auto` graphics level on machines of different speeds: each case gives
// the frame time each level draws at, and the governor must settle at the best
// level that holds 30 frames a second without going back and forth.

#include <gtest/gtest.h>

#include <vector>

#include "app/quality_governor.h"

namespace {

using app::QualityGovernor;
using ww::render::Quality;

struct Machine {
    double high;
    double medium;
    double low;
    double At(Quality level) const {
        return level == Quality::high ? high : level == Quality::medium ? medium : low;
    }
};

struct Played {
    Quality settled;
    int changes;
    double secondsToSettle;
};

// Plays `seconds` of frames from high; counts the level changes.
Played Play(const Machine& machine, double seconds, QualityGovernor& governor) {
    Played played{governor.Level(), 0, 0.0};
    double clock = 0.0;
    while (clock < seconds) {
        const double frame = machine.At(governor.Level());
        clock += frame;
        if (governor.AddFrame(frame)) {
            ++played.changes;
            played.secondsToSettle = clock;
        }
    }
    played.settled = governor.Level();
    return played;
}

TEST(QualityGovernor, SettlesAtTheBestLevelThatHolds30FramesAndStaysThere) {
    struct Case {
        const char* name;
        Machine machine;
        Quality settled;
        int changes;
    };
    const Case cases[] = {
        {"fast: every level at 60", {0.016, 0.012, 0.008}, Quality::high, 0},
        {"high at 25, medium at 50", {0.040, 0.019, 0.010}, Quality::medium, 1},
        {"high at 3, medium at 6, low at 20", {0.330, 0.160, 0.050}, Quality::low, 2},
        {"high just holds 30", {0.033, 0.020, 0.010}, Quality::high, 0},
    };
    for (const Case& c : cases) {
        QualityGovernor governor;
        const Played ten = Play(c.machine, 600.0, governor);  // ten minutes
        EXPECT_EQ(ten.settled, c.settled) << c.name;
        EXPECT_EQ(ten.changes, c.changes) << c.name;
        EXPECT_LE(ten.secondsToSettle, 10.0) << c.name << ": steps down within a few measures";
    }
}

TEST(QualityGovernor, StepsBackUpWhenTheSceneGetsLighter) {
    QualityGovernor governor;
    Play({0.040, 0.019, 0.010}, 60.0, governor);
    ASSERT_EQ(governor.Level(), Quality::medium);
    const Played lighter = Play({0.022, 0.011, 0.006}, 60.0, governor);
    EXPECT_EQ(lighter.settled, Quality::high);
    EXPECT_EQ(lighter.changes, 1);
}

TEST(QualityGovernor, HitchesAreNotCounted) {
    QualityGovernor governor;
    for (int i = 0; i < 20; ++i) {
        EXPECT_FALSE(governor.AddFrame(4.0)) << "a loading frame";
        for (int j = 0; j < 60; ++j) {
            governor.AddFrame(1.0 / 60.0);
        }
    }
    EXPECT_EQ(governor.Level(), Quality::high);
}

}  // namespace
