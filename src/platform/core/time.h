#pragma once
// Game time. Scaled time drives the game; inside a physics-step tick the frame
// length reads as the fixed step.

#include <cstdint>

namespace ww::Time {

inline constexpr float kFixedStep = 0.02f;
// A stalled frame simulates at most this much game time.
inline constexpr float kMaxFrameTime = 1.0f / 3.0f;

float DeltaTime();          // scaled frame length (the fixed step inside physics ticks)
float UnscaledDeltaTime();  // real frame length, capped
float FixedDeltaTime();
double TimeSinceStart();  // scaled game time since the world began
double UnscaledTime();
float TimeScale();
void SetTimeScale(float scale);
std::uint64_t FrameCount();
bool InPhysicsStep();

}  // namespace ww::Time
