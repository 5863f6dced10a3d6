#pragma once
// The `auto` graphics level: it measures the drawn frames over a few seconds and
// steps the renderer's level down when they hold fewer than 30 a second, or back
// up when the level above should hold 30 too.
//
// Hysteresis: stepping up needs the level above to be predicted to fit with a
// tenth to spare, from the cost ratio between the two levels measured when it
// stepped down (twice as costly until then), and at least ten seconds at the
// level below; stepping down needs one whole measure (three seconds) there. So a machine that draws `high` at
// 25 and `medium` at 50 frames a second settles at `medium` for good instead of going back and forth. Frames
// longer than a second (loading, a window dragged) are not counted.

#include "platform/render/quality.h"

namespace app {

class QualityGovernor {
public:
    static constexpr double kTargetFrame = 1.0 / 30.0;
    static constexpr double kMeasureSeconds = 3.0;
    static constexpr double kHoldSeconds = 10.0;
    static constexpr double kHitchSeconds = 1.0;

    explicit QualityGovernor(ww::render::Quality start = ww::render::Quality::high) : _level(start) {}

    // Takes one drawn frame's length; true when the level changed with it.
    bool AddFrame(double seconds);
    ww::render::Quality Level() const { return _level; }

private:
    void StartMeasuring();
    static int Index(ww::render::Quality level) { return static_cast<int>(level); }

    ww::render::Quality _level;
    double _measured = 0.0;
    int _frames = 0;
    double _sinceChange = 0.0;
    // Cost of each level against the one below it (index: the upper level), and
    // the mean frame measured just before stepping down from it.
    double _ratioToNext[3] = {2.0, 2.0, 2.0};
    double _meanBeforeDown = 0.0;
    bool _awaitingRatio = false;
};

}  // namespace app
