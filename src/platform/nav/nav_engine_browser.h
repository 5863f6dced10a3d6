#pragma once
// The browser build's navigation engine (only nav_engine.h includes this). No
// Recast/Detour sources can be had for the browser build, so agents walk straight
// at their destination over the floor, with the same speeds, braking and turning
// as the desktop engine, but without a mesh: they do not route round walls or
// carved obstacles, nor avoid each other.

#include <memory>
#include <vector>

#include "platform/nav/nav.h"

namespace ww::nav {

struct AgentState {
    NavAgent* agent = nullptr;
    bool onMesh = true;
    bool hasPath = false;
    Vec3 position{0.0f};
    Vec3 velocity{0.0f};
    Vec3 desiredVelocity{0.0f};
    float remaining = 0.0f;
    std::uint64_t writtenPose = ~std::uint64_t{0};
};

class Engine {
public:
    explicit Engine(World& world);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    void AddSurface(NavSurface&) {}
    void RemoveSurface(NavSurface&) {}
    void AddObstacle(NavObstacle&) {}
    void RemoveObstacle(NavObstacle&) {}
    void AddAgent(NavAgent& agent);
    void RemoveAgent(NavAgent& agent);

    void Build() { ++buildCount; }
    void EnsureBuilt() {}
    bool IsBuilt() const { return true; }
    NavBuildSettings settings;
    int buildCount = 0;
    int tileRebuildCount = 0;
    int tileCacheHits = 0;
    bool SamplePosition(const Vec3& position, const Vec3& halfExtents, Vec3& onMesh);
    bool PathLength(const Vec3& from, const Vec3& to, float& length);

    bool Plan(NavAgent& agent);
    bool Warp(NavAgent& agent, const Vec3& position);
    void ResetPath(NavAgent& agent);

    void Step(float deltaTime);

private:
    void SyncMovedObject(AgentState& state);
    void Move(AgentState& state, float deltaTime) const;

    World& _world;
    std::vector<std::unique_ptr<AgentState>> _agents;
};

}  // namespace ww::nav
