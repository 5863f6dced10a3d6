#pragma once
// Whether a car may appear at a road's start: nothing may stand where the new car
// will be, over the whole of its footprint.

#include <vector>

#include "platform/core/math.h"

namespace ww {
class Object;
class World;
}  // namespace ww

namespace SpawnPoint {

// What a car covers on the ground, in metres from its origin (x to its right, z ahead).
struct Footprint {
    float minX = -1.0f;
    float maxX = 1.0f;
    float minZ = -2.1f;
    float maxZ = 2.1f;
};

// The ground under a car template's solid box colliders (a tow truck's with its
// wreck's); an ordinary car's 2 m by 4.2 m when it has none.
Footprint FootprintOf(const ww::Object& carTemplate);
// The ground any of the templates would cover.
Footprint FootprintOf(const std::vector<const ww::Object*>& carTemplates);

// Casts rays straight down from 5 m above, 4 m long, over a grid that covers the
// footprint of a car standing at point and facing forward, edges included, no
// farther apart than a metre. Any collider a ray hits (a car still on the spot, a
// person) takes the spot; the floor below does not. A grid point lies on the edge
// of every car at least that large that reaches into the footprint, so a car half
// on the spot is found too.
bool IsTaken(ww::World& world, const ww::Vec3& point, const ww::Vec3& forward,
             const Footprint& footprint = Footprint());

}  // namespace SpawnPoint
