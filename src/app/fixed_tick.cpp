#include "app/fixed_tick.h"

#include <algorithm>
#include <cmath>

namespace app {

int FixedTick::Advance(double seconds) {
    if (!(seconds > 0.0)) {
        return 0;
    }
    _left += seconds;
    // A hair of tolerance: 60 frames of exactly one 60th each make 60 ticks.
    int due = static_cast<int>(std::floor(_left / kTick + 1e-6));
    if (due > kMaxTicksPerFrame) {
        due = kMaxTicksPerFrame;
        _left = 0.0;  // the time beyond the cap is let go, not caught up later
        return due;
    }
    _left = std::max(0.0, _left - due * kTick);
    return due;
}

int FixedTick::TickOf(double secondsAgo, int due) const {
    if (due <= 1) {
        return 0;
    }
    // Tick k of due ends (due - 1 - k) ticks and what is left before now.
    const double ticksBeforeLastEnd = (secondsAgo - _left) / kTick;
    const int k = due - 1 - static_cast<int>(std::floor(ticksBeforeLastEnd));
    return std::clamp(k, 0, due - 1);
}

}  // namespace app
