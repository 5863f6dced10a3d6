#include "roads/spawn_point.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/core/object.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"

namespace {

constexpr float kGridStep = 1.0f;
// Each ray runs down from this far above the spot for this long, stopping short of the floor.
constexpr float kRayStart = 5.0f;
constexpr float kRayLength = 4.0f;

bool RayHits(ww::PhysicsWorld& physics, const ww::Vec3& point) {
    const ww::Vec3 from = point + ww::Vec3(0.0f, kRayStart, 0.0f);
    return physics.Raycast(from, ww::Vec3(0.0f, -1.0f, 0.0f), kRayLength, ww::kAllLayers, nullptr, true);
}

// Evenly spaced values from low to high, both included, at most kGridStep apart.
std::vector<float> Steps(float low, float high) {
    const int gaps = std::max(1, static_cast<int>(std::ceil((high - low) / kGridStep)));
    std::vector<float> values;
    for (int i = 0; i <= gaps; ++i) {
        values.push_back(low + (high - low) * static_cast<float>(i) / static_cast<float>(gaps));
    }
    return values;
}

// The corners of the box every ray of the grid runs in, with a few centimetres to spare.
constexpr float kSpare = 0.05f;

ww::Vec3 RaysCorner(const ww::Vec3& point, const ww::Vec3& ahead, const ww::Vec3& right,
                    const SpawnPoint::Footprint& footprint, bool high) {
    ww::Vec3 corner = high ? ww::Vec3(-1e30f) : ww::Vec3(1e30f);
    for (const float along : {footprint.minZ, footprint.maxZ}) {
        for (const float across : {footprint.minX, footprint.maxX}) {
            const ww::Vec3 at = point + ahead * along + right * across;
            corner = high ? glm::max(corner, at) : glm::min(corner, at);
        }
    }
    corner.y = point.y + (high ? kRayStart : kRayStart - kRayLength);
    return corner + ww::Vec3(high ? kSpare : -kSpare);
}

ww::Vec3 RaysLow(const ww::Vec3& point, const ww::Vec3& ahead, const ww::Vec3& right,
                 const SpawnPoint::Footprint& footprint) {
    return RaysCorner(point, ahead, right, footprint, false);
}

ww::Vec3 RaysHigh(const ww::Vec3& point, const ww::Vec3& ahead, const ww::Vec3& right,
                  const SpawnPoint::Footprint& footprint) {
    return RaysCorner(point, ahead, right, footprint, true);
}

// Where the rays go over a footprint, in metres across and along: the answer is
// whether any ray hits, whatever the order, so the middle goes first, where a car
// still standing on the spot is found at once (a zone asks every frame).
std::vector<ww::Vec2> LaidRayGrid(const SpawnPoint::Footprint& footprint) {
    std::vector<ww::Vec2> grid;
    for (const float along : Steps(footprint.minZ, footprint.maxZ)) {
        for (const float across : Steps(footprint.minX, footprint.maxX)) {
            grid.emplace_back(across, along);
        }
    }
    const ww::Vec2 middle((footprint.minX + footprint.maxX) * 0.5f, (footprint.minZ + footprint.maxZ) * 0.5f);
    std::stable_sort(grid.begin(), grid.end(), [&middle](const ww::Vec2& a, const ww::Vec2& b) {
        return glm::dot(a - middle, a - middle) < glm::dot(b - middle, b - middle);
    });
    return grid;
}

// The grid of a footprint, laid out once: the zones ask with the same few
// footprints every frame. (Per thread, like the scenes' reading.)
const std::vector<ww::Vec2>& RayGrid(const SpawnPoint::Footprint& footprint) {
    struct Laid {
        SpawnPoint::Footprint footprint;
        std::vector<ww::Vec2> grid;
    };
    constexpr std::size_t kKept = 16;
    static thread_local std::vector<Laid> laid;
    for (const Laid& known : laid) {
        if (std::memcmp(&known.footprint, &footprint, sizeof(footprint)) == 0) {
            return known.grid;
        }
    }
    if (laid.size() >= kKept) {
        laid.erase(laid.begin());
    }
    laid.push_back({footprint, LaidRayGrid(footprint)});
    return laid.back().grid;
}

}  // namespace

SpawnPoint::Footprint SpawnPoint::FootprintOf(const ww::Object& carTemplate) {
    Footprint footprint{1e30f, -1e30f, 1e30f, -1e30f};
    bool found = false;
    for (const ww::BoxCollider* box : carTemplate.GetComponentsInChildren<ww::BoxCollider>(true)) {
        if (box->IsTrigger()) {
            continue;
        }
        const ww::Object& part = box->GetObject();
        const ww::Vec3 half = box->Size() * 0.5f;
        for (const float x : {-half.x, half.x}) {
            for (const float z : {-half.z, half.z}) {
                const ww::Vec3 world = part.TransformPoint(box->Center() + ww::Vec3(x, 0.0f, z));
                const ww::Vec3 local = carTemplate.InverseTransformPoint(world);
                footprint.minX = std::min(footprint.minX, local.x);
                footprint.maxX = std::max(footprint.maxX, local.x);
                footprint.minZ = std::min(footprint.minZ, local.z);
                footprint.maxZ = std::max(footprint.maxZ, local.z);
                found = true;
            }
        }
    }
    return found ? footprint : Footprint();
}

SpawnPoint::Footprint SpawnPoint::FootprintOf(const std::vector<const ww::Object*>& carTemplates) {
    Footprint all;
    for (const ww::Object* carTemplate : carTemplates) {
        const Footprint one = FootprintOf(*carTemplate);
        all.minX = std::min(all.minX, one.minX);
        all.maxX = std::max(all.maxX, one.maxX);
        all.minZ = std::min(all.minZ, one.minZ);
        all.maxZ = std::max(all.maxZ, one.maxZ);
    }
    return all;
}

bool SpawnPoint::IsTaken(ww::World& world, const ww::Vec3& point, const ww::Vec3& forward,
                         const Footprint& footprint) {
    ww::PhysicsWorld& physics = world.System<ww::PhysicsWorld>();
    ww::Vec3 ahead(forward.x, 0.0f, forward.z);
    ahead = glm::length(ahead) > 1e-4f ? glm::normalize(ahead) : ww::Vec3(0.0f, 0.0f, 1.0f);
    const ww::Vec3 right(ahead.z, 0.0f, -ahead.x);
    // A free spot with nothing near it (the usual case while the zone waits for a
    // car to leave it) is told by one look at the bounds round the rays.
    if (!physics.AnyBoundsIn(RaysLow(point, ahead, right, footprint),
                             RaysHigh(point, ahead, right, footprint))) {
        return false;
    }
    for (const ww::Vec2& at : RayGrid(footprint)) {
        if (RayHits(physics, point + ahead * at.y + right * at.x)) {
            return true;
        }
    }
    return false;
}
