/*
 * Sorts each frame time into a logarithmic bin and keeps running totals beside the bins. The means
 * come from the totals, while the percentile walks the bins upwards. Print reads them all, so the
 * game and wall seconds must be set before it.
 */
#include "app/frame_stats.h"

#include <algorithm>
#include <cmath>
#include <iomanip>

namespace app {

namespace {
constexpr double kShortest = 1e-6;  // seconds: the first bin's lower edge
constexpr double kBinRatio = 1.01;
}  // namespace

std::size_t FrameStats::BinOf(double seconds) {
    if (!(seconds > kShortest)) {
        return 0;  // also a NaN
    }
    // A frame of 1/60 s is about 16667 times the lower edge, which gives 976.97 and so bin 976.
    const double bin = std::floor(std::log(seconds / kShortest) / std::log(kBinRatio));
    // Capped while still a double: an infinite time lands in the last bin instead of overflowing
    // the integer cast.
    return static_cast<std::size_t>(std::min(bin, static_cast<double>(kBins - 1)));
}

void FrameStats::AddFrame(double seconds, std::uint64_t drawCalls) {
    const std::size_t bin = BinOf(seconds);
    ++_counts[bin];
    _longest[bin] = std::max(_longest[bin], seconds);
    ++_frames;
    _totalSeconds += seconds;
    _drawCalls += drawCalls;
}

double FrameStats::MeanSeconds() const {
    return _frames == 0 ? 0.0 : _totalSeconds / static_cast<double>(_frames);
}

// Nearest rank: the smallest frame time that at least `percentile` of frames do
// not exceed, read as the longest frame of the bin that rank falls into.
double FrameStats::PercentileSeconds(double percentile) const {
    if (_frames == 0) {
        return 0.0;
    }
    // With 250 frames the 99th percentile gives 247.5, so rank 248. The lower bound of 1 keeps
    // percentile 0 from stopping at an empty first bin.
    const double rank = std::clamp(std::ceil(percentile / 100.0 * static_cast<double>(_frames)), 1.0,
                                   static_cast<double>(_frames));
    std::uint64_t seen = 0;
    for (std::size_t bin = 0; bin < kBins; ++bin) {
        seen += _counts[bin];
        if (static_cast<double>(seen) >= rank) {
            return _longest[bin];
        }
    }
    // The counts add up to _frames and the rank never exceeds it, so the loop has returned by
    // here.
    return _longest[kBins - 1];
}

double FrameStats::DrawCallsPerFrame() const {
    return _frames == 0 ? 0.0 : static_cast<double>(_drawCalls) / static_cast<double>(_frames);
}

void FrameStats::Print(std::ostream& out, const char* runner) const {
    out << std::fixed << std::setprecision(3);
    out << "Frame figures (" << runner << "):\n";
    out << "  frames drawn:        " << Frames() << "\n";
    out << "  mean frame time:     " << MeanSeconds() * 1000.0 << " ms\n";
    out << "  99th pct frame time: " << PercentileSeconds(99.0) * 1000.0 << " ms\n";
    out << "  draw calls per frame: " << DrawCallsPerFrame() << "\n";
    out << "  game time simulated: " << _gameSeconds << " s in " << _wallSeconds << " s of wall-clock time";
    // Zero wall seconds, the initial value, would make the ratio meaningless, so it is left out.
    if (_wallSeconds > 0.0) {
        out << " (" << std::setprecision(1) << _gameSeconds / _wallSeconds
            << " simulated s per wall-clock s)";
    }
    out << "\n";
}

}  // namespace app
