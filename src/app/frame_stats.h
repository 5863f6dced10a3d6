#pragma once
// Frame figures for --stats: frames drawn, mean and 99th-percentile frame time,
// draw calls per frame, and how much faster than real time the game ran.

#include <cstdint>
#include <ostream>
#include <vector>

namespace app {

class FrameStats {
public:
    void AddFrame(double seconds, std::uint64_t drawCalls = 0);
    void SetGameSeconds(double seconds) { _gameSeconds = seconds; }
    void SetWallSeconds(double seconds) { _wallSeconds = seconds; }
    std::size_t Frames() const { return _frames.size(); }
    double MeanSeconds() const;
    double PercentileSeconds(double percentile) const;
    double DrawCallsPerFrame() const;
    void Print(std::ostream& out, const char* runner) const;

private:
    std::vector<double> _frames;
    std::uint64_t _drawCalls = 0;
    double _gameSeconds = 0.0;
    double _wallSeconds = 0.0;
};

}  // namespace app
