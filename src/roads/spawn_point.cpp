#include "roads/spawn_point.h"

bool SpawnPoint::IsTaken(ww::World& /*world*/, const ww::Vec3& /*point*/) {
    return false;
}
