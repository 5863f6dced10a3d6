/*
 * Connects the scene's navigation components to the one engine that a world's NavWorld owns.
 * Surfaces, obstacles and agents register when enabled and unregister when disabled; in between,
 * an agent's _state points at the engine's record of it, and calls that need the engine first test
 * that pointer. Settings live on the components, and a changed box or carve flag reaches the
 * engine as a removal followed by an add. NavWorld hands builds, queries and the frame tick on to
 * the engine, which may build the mesh within such a call.
 */
#include "platform/nav/nav.h"

#include <algorithm>

#include "platform/core/log.h"
#include "platform/nav/nav_engine.h"

namespace ww {
namespace {

nav::Engine& EngineOf(const Component& component) {
    return component.GetWorld().System<NavWorld>().GetEngine();
}

// Unregistering never creates the service (a world being torn down may have none).
nav::Engine* ExistingEngineOf(const Component& component) {
    NavWorld* world = component.GetWorld().FindSystem<NavWorld>();
    return world ? &world->GetEngine() : nullptr;
}

}  // namespace

// ---------------------------------------------------------------- NavSurface

WW_REGISTER_COMPONENT(NavSurface)

void NavSurface::Describe(TypeBuilder<NavSurface>& type) {
    type.Field("_size", &NavSurface::_size);
    type.Field("_center", &NavSurface::_center);
}

// The add alone would do nothing, since the engine ignores a surface it already lists. Both calls
// just mark the mesh dirty; the build waits until the mesh is next needed.
void NavSurface::SetBox(const Vec3& size, const Vec3& center) {
    _size = size;
    _center = center;
    if (IsActiveAndEnabled()) {
        // A changed floor is a new floor: rebuild.
        EngineOf(*this).RemoveSurface(*this);
        EngineOf(*this).AddSurface(*this);
    }
}

void NavSurface::OnEnable() {
    EngineOf(*this).AddSurface(*this);
}

void NavSurface::OnDisable() {
    if (nav::Engine* engine = ExistingEngineOf(*this)) {
        engine->RemoveSurface(*this);
    }
}

// ---------------------------------------------------------------- NavObstacle

WW_REGISTER_COMPONENT(NavObstacle)

void NavObstacle::Describe(TypeBuilder<NavObstacle>& type) {
    type.Field("_size", &NavObstacle::_size);
    type.Field("_center", &NavObstacle::_center);
    type.Field("_carve", &NavObstacle::_carve);
}

void NavObstacle::SetBox(const Vec3& size, const Vec3& center) {
    _size = size;
    _center = center;
    if (IsActiveAndEnabled()) {
        // The removal marks the tiles under the old footprint, which the engine kept, before the
        // add reads the new box.
        EngineOf(*this).RemoveObstacle(*this);
        EngineOf(*this).AddObstacle(*this);
    }
}

// The engine copies the flag when an obstacle is added, so an active one has to be added again.
// The early return spares its tiles a needless rebuild.
void NavObstacle::SetCarve(bool carve) {
    if (carve == _carve) {
        return;
    }
    _carve = carve;
    if (IsActiveAndEnabled()) {
        EngineOf(*this).RemoveObstacle(*this);
        EngineOf(*this).AddObstacle(*this);
    }
}

void NavObstacle::OnEnable() {
    EngineOf(*this).AddObstacle(*this);
}

void NavObstacle::OnDisable() {
    if (nav::Engine* engine = ExistingEngineOf(*this)) {
        engine->RemoveObstacle(*this);
    }
}

// ---------------------------------------------------------------- NavAgent

WW_REGISTER_COMPONENT(NavAgent)

NavAgent::NavAgent() = default;

NavAgent::~NavAgent() = default;

void NavAgent::Describe(TypeBuilder<NavAgent>& type) {
    type.Field("_speed", &NavAgent::_speed);
    type.Field("_radius", &NavAgent::_radius);
    type.Field("_height", &NavAgent::_height);
    type.Field("_acceleration", &NavAgent::_acceleration);
    type.Field("_angularSpeed", &NavAgent::_angularSpeed);
    type.Field("_stoppingDistance", &NavAgent::_stoppingDistance);
    type.Field("_avoidancePriority", &NavAgent::_avoidancePriority);
    type.Operation("SetSpeed", &NavAgent::SetSpeed);
    type.Operation("SetStopped", &NavAgent::SetStopped);
    type.Operation("ResetPath", &NavAgent::ResetPath);
    type.Operation("ResetVelocity", &NavAgent::ResetVelocity);
    type.Operation("SetAvoidancePriority", &NavAgent::SetAvoidancePriority);
}

bool NavAgent::SetDestination(const Vec3& destination) {
    // Stored before the state is checked: an agent that is not enabled yet plans towards it once
    // it is placed on the mesh.
    _destination = destination;
    _hasDestination = true;
    if (!_state) {
        return false;
    }
    return EngineOf(*this).Plan(*this);
}

float NavAgent::RemainingDistance() const {
    if (!_hasDestination) {
        return 0.0f;
    }
    if (!_state || !_state->hasPath) {
        // Infinity keeps a test such as distance < 0.5 from passing while there is no path.
        return kNoDistance;
    }
    return _state->remaining;
}

bool NavAgent::HasPath() const {
    return _state && _state->hasPath;
}

void NavAgent::ResetPath() {
    // Without this the next mesh change would plan the old destination again.
    _hasDestination = false;
    if (_state) {
        EngineOf(*this).ResetPath(*this);
    }
}

Vec3 NavAgent::DesiredVelocity() const {
    return _state ? _state->desiredVelocity : Vec3(0.0f);
}

Vec3 NavAgent::Velocity() const {
    return _state ? _state->velocity : Vec3(0.0f);
}

void NavAgent::ResetVelocity() {
    if (_state) {
        _state->velocity = Vec3(0.0f);
        _state->desiredVelocity = Vec3(0.0f);
    }
}

bool NavAgent::Warp(const Vec3& position) {
    if (!_state) {
        GetObject().SetPosition(position);
        return false;
    }
    return EngineOf(*this).Warp(*this, position);
}

bool NavAgent::IsOnMesh() const {
    return _state && _state->onMesh;
}

void NavAgent::SetAvoidancePriority(int priority) {
    _avoidancePriority = math::Clamp(priority, 0, 99);
}

void NavAgent::OnEnable() {
    // The described field can hold a value that never went through the setter, for example 150,
    // which becomes 99 here.
    _avoidancePriority = math::Clamp(_avoidancePriority, 0, 99);
    EngineOf(*this).AddAgent(*this);
}

void NavAgent::OnDisable() {
    if (nav::Engine* engine = ExistingEngineOf(*this)) {
        engine->RemoveAgent(*this);
    }
}

void NavAgent::OnDestroy() {
    // If OnDisable already ran, this changes nothing, as RemoveAgent returns at once when _state
    // is null.
    OnDisable();
}

// ---------------------------------------------------------------- NavWorld

NavWorld::NavWorld(World& world) : _engine(std::make_unique<nav::Engine>(world)) {}

NavWorld::~NavWorld() = default;

void NavWorld::Build() {
    _engine->Build();
}

bool NavWorld::IsBuilt() const {
    return _engine->IsBuilt();
}

void NavWorld::SetBuildSettings(const NavBuildSettings& settings) {
    _engine->settings = settings;
    // A value of 8 becomes 16 and 1000 becomes 256. The tile size sets the mesh's grid, so the
    // whole mesh is built again at once.
    _engine->settings.tileCells = std::clamp(settings.tileCells, 16, 256);
    _engine->Build();
}

const NavBuildSettings& NavWorld::BuildSettings() const {
    return _engine->settings;
}

int NavWorld::BuildCount() const {
    return _engine->buildCount;
}

int NavWorld::TileRebuildCount() const {
    return _engine->tileRebuildCount;
}

int NavWorld::TileReuseCount() const {
    return _engine->tileCacheHits;
}

bool NavWorld::SamplePosition(const Vec3& position, float maxDistance, Vec3& onMesh) {
    Vec3 found;
    // The engine searches a box, whose corners lie further away than maxDistance. With maxDistance
    // 2, a point offset by (1.5, 1.5, 0) is in the box but 2.12 away, so it is refused and onMesh
    // keeps its old value.
    if (!_engine->SamplePosition(position, Vec3(maxDistance), found) ||
        math::Distance(found, position) > maxDistance) {
        return false;
    }
    onMesh = found;
    return true;
}

bool NavWorld::PathLength(const Vec3& from, const Vec3& to, float& length) {
    return _engine->PathLength(from, to, length);
}

bool NavWorld::FindPath(const Vec3& from, const Vec3& to, std::vector<Vec3>& corners, bool* reachesEnd) {
    return _engine->FindPath(from, to, corners, reachesEnd);
}

void NavWorld::FrameTick(float deltaTime) {
    _engine->Step(deltaTime);
}

}  // namespace ww
