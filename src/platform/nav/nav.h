#pragma once
// Walking on the navigation mesh.
//
//   NavSurface   the top face of its box is walkable floor
//   NavObstacle  a box that walkers keep out of: carved out of the mesh when _carve
//                is set, otherwise only steered around (for things that move, like cars)
//   NavAgent     walks its object along the mesh towards a destination, giving way
//                to agents whose avoidance priority number is lower
//   NavWorld     the world's navigation service: builds the mesh from the scene's
//                surfaces and obstacles and moves every agent once per frame
//
// The mesh is built the first time anyone needs it (the first frame or the first
// agent request after surfaces exist). Adding or removing a surface rebuilds it
// whole; switching a carving obstacle on or off, or moving it, rebuilds only the
// tiles it covers.

#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/core/math.h"
#include "platform/core/world.h"

namespace ww {

namespace nav {
struct AgentState;
class Engine;
}  // namespace nav

// A box whose top face is walkable floor. Its size and centre are in the object's
// local space, so the floor follows the object's pose at build time.
class NavSurface : public Component {
    WW_COMPONENT(NavSurface, Component)
public:
    static void Describe(TypeBuilder<NavSurface>& type);

    const Vec3& Size() const { return _size; }
    const Vec3& Center() const { return _center; }
    void SetBox(const Vec3& size, const Vec3& center);

    void OnEnable() override;
    void OnDisable() override;

private:
    Vec3 _size{10.0f, 0.1f, 10.0f};
    Vec3 _center{0.0f};
};

// A box that walkers stay out of. Enabled/disabled with the component or its object.
class NavObstacle : public Component {
    WW_COMPONENT(NavObstacle, Component)
public:
    static void Describe(TypeBuilder<NavObstacle>& type);

    const Vec3& Size() const { return _size; }
    const Vec3& Center() const { return _center; }
    bool Carve() const { return _carve; }
    void SetBox(const Vec3& size, const Vec3& center);
    // Something that stands still for a while (a car parked in a bay) is cut out
    // of the mesh, so walkers plan their way round it instead of into it.
    void SetCarve(bool carve);

    void OnEnable() override;
    void OnDisable() override;

private:
    Vec3 _size{1.0f};
    Vec3 _center{0.0f};
    bool _carve = true;
};

class NavAgent : public Component {
    WW_COMPONENT(NavAgent, Component)
public:
    static constexpr float kNoDistance = std::numeric_limits<float>::infinity();

    NavAgent();
    ~NavAgent() override;
    static void Describe(TypeBuilder<NavAgent>& type);

    // Plans a path at once. False when the agent is not on the mesh or the point
    // cannot be reached from it (the destination is kept and planned again when the
    // agent or the mesh changes).
    bool SetDestination(const Vec3& destination);
    const Vec3& Destination() const { return _destination; }
    // Along the planned path: 0 with no destination, infinite while a destination
    // is set but no path could be planned.
    float RemainingDistance() const;
    bool HasPath() const;
    // Paths are planned within SetDestination, so there is never one pending.
    bool PathPending() const { return false; }
    void ResetPath();

    // The velocity the agent steers for (after avoidance) and the one it moves with.
    Vec3 DesiredVelocity() const;
    Vec3 Velocity() const;
    void ResetVelocity();

    bool IsStopped() const { return _stopped; }
    void SetStopped(bool stopped) { _stopped = stopped; }
    // Puts the agent at the mesh point nearest to position; keeps its destination.
    bool Warp(const Vec3& position);
    bool IsOnMesh() const;

    float Speed() const { return _speed; }
    void SetSpeed(float speed) { _speed = speed; }
    float Radius() const { return _radius; }
    float Height() const { return _height; }
    float Acceleration() const { return _acceleration; }
    float AngularSpeed() const { return _angularSpeed; }
    float StoppingDistance() const { return _stoppingDistance; }
    void SetStoppingDistance(float distance) { _stoppingDistance = distance; }
    // 0..99; a lower number takes precedence: agents do not give way to higher numbers.
    int AvoidancePriority() const { return _avoidancePriority; }
    void SetAvoidancePriority(int priority);

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class nav::Engine;

    float _speed = 3.5f;
    float _radius = 0.4f;
    float _height = 1.8f;
    float _acceleration = 8.0f;
    float _angularSpeed = 360.0f;
    float _stoppingDistance = 0.0f;
    int _avoidancePriority = 50;

    // Runtime state, not copied with templates.
    Vec3 _destination{0.0f};
    bool _hasDestination = false;
    bool _stopped = false;
    nav::AgentState* _state = nullptr;  // owned by the NavWorld while enabled
};

// How the mesh is cut from the floor: one agent size for the whole mesh.
struct NavBuildSettings {
    float agentRadius = 0.4f;
    float agentHeight = 1.8f;
    float maxClimb = 0.4f;
    float maxSlope = 45.0f;
    float cellSize = 0.2f;
    float cellHeight = 0.1f;
    int tileCells = 48;  // tile edge in cells; a carving obstacle rebuilds the tiles it covers
};

class NavWorld : public WorldSystem {
public:
    explicit NavWorld(World& world);
    ~NavWorld() override;

    // Builds the mesh now from every enabled surface and carving obstacle.
    void Build();
    bool IsBuilt() const;
    void SetBuildSettings(const NavBuildSettings& settings);
    const NavBuildSettings& BuildSettings() const;
    // Number of full builds and of single-tile rebuilds so far (for tests and tools).
    int BuildCount() const;
    int TileRebuildCount() const;
    // Of those, the ones whose tile was already built once in that state and kept.
    int TileReuseCount() const;

    // The mesh point nearest to position within maxDistance (horizontal and vertical).
    bool SamplePosition(const Vec3& position, float maxDistance, Vec3& onMesh);
    // Length of the shortest walk between two points; false when there is none.
    bool PathLength(const Vec3& from, const Vec3& to, float& length);
    // The corners of the shortest walk, from first; the last is to, or the nearest
    // point that can be reached (reachesEnd tells which). False when from is off the mesh.
    bool FindPath(const Vec3& from, const Vec3& to, std::vector<Vec3>& corners, bool* reachesEnd = nullptr);

    void FrameTick(float deltaTime) override;

    nav::Engine& GetEngine() { return *_engine; }

private:
    std::unique_ptr<nav::Engine> _engine;
};

}  // namespace ww
