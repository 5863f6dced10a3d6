#pragma once
// The state of a run at its end, reduced to one number: every object of the
// scene (name, activity, local pose to the bit), the save record, the clocks and
// the next random draw. Two runs from the same save, seed and input give the same
// fingerprint; a change that alters the game's behaviour changes it.

#include <cstdint>
#include <string>

#include "platform/core/world.h"

namespace app {

struct RunFingerprint {
    std::uint64_t hash = 0;
    // The parts that went into it, for reading when two fingerprints differ.
    std::uint64_t objectsHash = 0;
    std::uint64_t saveHash = 0;
    std::uint64_t frames = 0;
    std::uint64_t physicsSteps = 0;
    std::size_t objects = 0;
    std::size_t activeObjects = 0;
    std::size_t components = 0;
    int money = 0;
    float nextRandom = 0.0f;

    std::string Describe() const;
};

// Draws one random number (the run is over by then).
RunFingerprint TakeFingerprint(const ww::World& world);

}  // namespace app
