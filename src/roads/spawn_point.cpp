#include "roads/spawn_point.h"

#include "platform/physics/physics_world.h"

bool SpawnPoint::IsTaken(ww::World& world, const ww::Vec3& point) {
    const ww::Vec3 from = point + ww::Vec3(0.0f, 5.0f, 0.0f);
    return world.System<ww::PhysicsWorld>().Raycast(from, ww::Vec3(0.0f, -1.0f, 0.0f), 4.0f, ww::kAllLayers,
                                                    nullptr, true);
}
