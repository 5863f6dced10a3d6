#pragma once
// Keeps a stream of the same effect (notes flying to the player, a purchase spot
// draining) a pleasant ripple rather than noise: at most one play per interval,
// the rest of a burst dropped, each play a step higher than the one before up
// to the top step, and back to the lowest after a quiet moment.

#include <optional>

namespace ww::audio {

class RippleLimiter {
public:
    // interval: the least time between two plays; quiet: the pause after which
    // the ripple starts again from its lowest step; steps: how many pitches.
    RippleLimiter(double interval, double quiet, int steps)
        : _interval(interval), _quiet(quiet), _steps(steps) {}

    // Asked at `now` (seconds, any steady clock): the step to play, or nothing
    // when the last play was too recent.
    std::optional<int> Next(double now) {
        // A hair of slack: clocks that add up frame lengths land a rounding short.
        if (_played && now - _lastPlay < _interval - 1e-6) {
            return std::nullopt;
        }
        const bool afresh = !_played || now - _lastPlay >= _quiet;
        _step = afresh ? 0 : (_step + 1 < _steps ? _step + 1 : _step);
        _lastPlay = now;
        _played = true;
        return _step;
    }

private:
    double _interval;
    double _quiet;
    int _steps;
    bool _played = false;
    double _lastPlay = 0.0;
    int _step = 0;
};

}  // namespace ww::audio
