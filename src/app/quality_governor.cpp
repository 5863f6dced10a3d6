#include "app/quality_governor.h"

#include <algorithm>

namespace app {

using ww::render::Quality;

void QualityGovernor::StartMeasuring() {
    _measured = 0.0;
    _frames = 0;
}

bool QualityGovernor::AddFrame(double seconds) {
    if (!(seconds > 0.0) || seconds > kHitchSeconds) {
        return false;
    }
    _measured += seconds;
    _sinceChange += seconds;
    ++_frames;
    if (_measured < kMeasureSeconds) {
        return false;
    }
    const double mean = _measured / _frames;
    StartMeasuring();
    const int level = Index(_level);
    if (_awaitingRatio) {
        // The first measure after stepping down: how much cheaper this level is.
        _ratioToNext[level - 1] = std::clamp(_meanBeforeDown / mean, 1.0, 10.0);
        _awaitingRatio = false;
    }
    // Down as soon as a whole measure says so; up only after the hold.
    if (mean > kTargetFrame * 1.1 && _level != Quality::low) {
        _meanBeforeDown = mean;
        _awaitingRatio = true;
        _level = static_cast<Quality>(level + 1);
        _sinceChange = 0.0;
        return true;
    }
    if (_level != Quality::high && _sinceChange >= kHoldSeconds &&
        mean * _ratioToNext[level - 1] < kTargetFrame * 0.9) {
        _level = static_cast<Quality>(level - 1);
        _sinceChange = 0.0;
        return true;
    }
    return false;
}

}  // namespace app
