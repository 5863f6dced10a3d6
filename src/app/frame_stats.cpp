#include "app/frame_stats.h"

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <numeric>

namespace app {

void FrameStats::AddFrame(double seconds, std::uint64_t drawCalls) {
    _frames.push_back(seconds);
    _drawCalls += drawCalls;
}

double FrameStats::MeanSeconds() const {
    if (_frames.empty()) {
        return 0.0;
    }
    return std::accumulate(_frames.begin(), _frames.end(), 0.0) / static_cast<double>(_frames.size());
}

double FrameStats::PercentileSeconds(double percentile) const {
    if (_frames.empty()) {
        return 0.0;
    }
    std::vector<double> sorted = _frames;
    std::sort(sorted.begin(), sorted.end());
    // Nearest rank: the smallest frame time that at least `percentile` of frames do not exceed.
    const double rank = std::ceil(percentile / 100.0 * static_cast<double>(sorted.size()));
    const std::size_t index =
        static_cast<std::size_t>(std::clamp(rank, 1.0, static_cast<double>(sorted.size()))) - 1;
    return sorted[index];
}

double FrameStats::DrawCallsPerFrame() const {
    return _frames.empty() ? 0.0 : static_cast<double>(_drawCalls) / static_cast<double>(_frames.size());
}

void FrameStats::Print(std::ostream& out, const char* runner) const {
    out << std::fixed << std::setprecision(3);
    out << "Frame figures (" << runner << "):\n";
    out << "  frames drawn:        " << Frames() << "\n";
    out << "  mean frame time:     " << MeanSeconds() * 1000.0 << " ms\n";
    out << "  99th pct frame time: " << PercentileSeconds(99.0) * 1000.0 << " ms\n";
    out << "  draw calls per frame: " << DrawCallsPerFrame() << "\n";
    out << "  game time simulated: " << _gameSeconds << " s in " << _wallSeconds << " s of wall-clock time";
    if (_wallSeconds > 0.0) {
        out << " (" << std::setprecision(1) << _gameSeconds / _wallSeconds
            << " simulated s per wall-clock s)";
    }
    out << "\n";
}

}  // namespace app
