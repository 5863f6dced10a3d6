#pragma once
// The window's game clock. The game logic and physics advance in fixed ticks of
// one 60th of a second, as many per drawn frame as the real time that passed
// holds, so that the game plays the same, in game time, at 3 or at 60 frames a
// second. What is left over (less than a tick) tells drawing how far it is
// between the last two ticks. Input events are handed to the tick they fall in.
//
// A headless run does not use this: it runs one tick per frame.

namespace app {

class FixedTick {
public:
    static constexpr double kTick = 1.0 / 60.0;
    // At most this many ticks (half a second of game) per drawn frame: a machine
    // that cannot draw two frames a second slows the game down rather than
    // falling further behind each frame (and spending ever longer catching up).
    static constexpr int kMaxTicksPerFrame = 30;

    // Takes the real seconds since the last drawn frame; returns the ticks due now.
    int Advance(double seconds);
    // Where drawing is between the tick before the last one (0) and the last one (1).
    float Blend() const { return static_cast<float>(_left / kTick); }
    // Which of the due ticks (0 the first) an event belongs to that happened
    // secondsAgo before the Advance call: the first tick ending at or after it.
    // Events older than the first tick go to the first, newer than the last to the last.
    int TickOf(double secondsAgo, int due) const;

private:
    double _left = 0.0;  // real time not yet ticked, under one tick
};

}  // namespace app
