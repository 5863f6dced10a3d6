#pragma once
// Whether a car may appear at a road's start: nothing may stand there.

#include "platform/core/math.h"

namespace ww {
class World;
}

namespace SpawnPoint {

// Casts a ray straight down from 5 m above point, 4 m long: any collider it hits
// (a car still standing at the start) takes the spot; the floor below does not.
bool IsTaken(ww::World& world, const ww::Vec3& point);

}  // namespace SpawnPoint
