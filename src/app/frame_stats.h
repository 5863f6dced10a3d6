#pragma once
// Frame figures for --stats: frames drawn, mean and 99th-percentile frame time,
// draw calls per frame, and how much faster than real time the game ran.
//
// The frame times are counted into a fixed histogram (bins 1 % apart from 1 µs
// to 100 s, each remembering the longest frame it took), not kept one by one: an
// eight-hour headless run has 1.7 million frames, and the figures must not grow
// the game's memory with its length. The percentile is the longest frame of the
// bin the nearest rank falls into: at most 1 % above the exact one.

#include <array>
#include <cstdint>
#include <ostream>

namespace app {

class FrameStats {
public:
    void AddFrame(double seconds, std::uint64_t drawCalls = 0);
    void SetGameSeconds(double seconds) { _gameSeconds = seconds; }
    void SetWallSeconds(double seconds) { _wallSeconds = seconds; }
    std::uint64_t Frames() const { return _frames; }
    double MeanSeconds() const;
    double PercentileSeconds(double percentile) const;
    double DrawCallsPerFrame() const;
    void Print(std::ostream& out, const char* runner) const;

    static constexpr std::size_t kBins = 1852;  // ln(1e8) / ln(1.01), rounded up

private:
    static std::size_t BinOf(double seconds);

    std::array<std::uint64_t, kBins> _counts{};
    std::array<double, kBins> _longest{};
    std::uint64_t _frames = 0;
    double _totalSeconds = 0.0;
    std::uint64_t _drawCalls = 0;
    double _gameSeconds = 0.0;
    double _wallSeconds = 0.0;
};

}  // namespace app
