/*
 * Stands in for navmesh navigation in browser builds: agents walk in straight lines over x/z, with
 * no mesh, obstacles or avoidance consulted. Each agent's state is owned by the engine and linked
 * from the agent, and planning only marks a path as present and measures the distance left. Every
 * step first takes in outside changes to the object's pose, then moves the agent and writes the
 * result back, with the pose version telling the two kinds of change apart.
 */
#ifdef __EMSCRIPTEN__

#include <algorithm>
#include <cmath>

#include "platform/core/object.h"
#include "platform/nav/nav_engine.h"

namespace ww::nav {
namespace {

constexpr float kArrivedDistance = 0.05f;

Vec3 Flat(const Vec3& v) {
    return Vec3(v.x, 0.0f, v.z);
}

float FlatDistance(const Vec3& a, const Vec3& b) {
    return math::Magnitude(Flat(b - a));
}

}  // namespace

Engine::Engine(World& world) : _world(world) {}

Engine::~Engine() {
    for (const auto& state : _agents) {
        // Agents may outlive the engine, so their links are cleared before the states are freed.
        state->agent->_state = nullptr;
    }
}

void Engine::AddAgent(NavAgent& agent) {
    if (agent._state) {
        return;
    }
    auto state = std::make_unique<AgentState>();
    state->agent = &agent;
    state->position = agent.GetObject().Position();
    // Linked before planning, because Plan reads the state through the agent. The heap allocation
    // keeps this pointer valid when the vector grows.
    agent._state = state.get();
    _agents.push_back(std::move(state));
    if (agent._hasDestination) {
        Plan(agent);
    }
}

void Engine::RemoveAgent(NavAgent& agent) {
    if (!agent._state) {
        return;
    }
    auto it = std::find_if(_agents.begin(), _agents.end(),
                           [&](const std::unique_ptr<AgentState>& s) { return s->agent == &agent; });
    agent._state = nullptr;
    if (it != _agents.end()) {
        _agents.erase(it);
    }
}

// Accepts any point unchanged; the search extents play no part.
bool Engine::SamplePosition(const Vec3& position, const Vec3&, Vec3& onMesh) {
    onMesh = position;
    return true;
}

bool Engine::PathLength(const Vec3& from, const Vec3& to, float& length) {
    length = FlatDistance(from, to);
    return true;
}

// The agent must be registered, since its state is used unchecked. Height differences don't count
// towards the remaining distance.
bool Engine::Plan(NavAgent& agent) {
    AgentState& state = *agent._state;
    state.hasPath = true;
    state.remaining = FlatDistance(state.position, agent._destination);
    return true;
}

bool Engine::Warp(NavAgent& agent, const Vec3& position) {
    AgentState& state = *agent._state;
    state.position = position;
    state.velocity = Vec3(0.0f);
    agent.GetObject().SetPosition(position);
    state.writtenPose = agent.GetObject().PoseVersion();
    if (agent._hasDestination) {
        Plan(agent);
    }
    return true;
}

void Engine::ResetPath(NavAgent& agent) {
    agent._state->hasPath = false;
    agent._state->remaining = 0.0f;
}

// Game code moved the object: taken as a warp.
void Engine::SyncMovedObject(AgentState& state) {
    Object& object = state.agent->GetObject();
    if (object.PoseVersion() == state.writtenPose) {
        return;
    }
    // A turn in place changes the version but not the position, so it keeps the velocity and only
    // the version is noted.
    if (math::Distance(object.Position(), state.position) > 1e-3f) {
        Warp(*state.agent, object.Position());
    }
    state.writtenPose = object.PoseVersion();
}

// Straight at the destination, braking to land on it, turning to face the way walked.
void Engine::Move(AgentState& s, float deltaTime) const {
    NavAgent& agent = *s.agent;
    Vec3 desired(0.0f);
    if (s.hasPath && !agent._stopped) {
        s.remaining = FlatDistance(s.position, agent._destination);
        if (s.remaining > agent._stoppingDistance + kArrivedDistance) {
            // Top speed from which the agent can still halt in the distance left: at acceleration
            // 8 with 1 unit to go, 4.
            const float brake = std::sqrt(2.0f * agent._acceleration * s.remaining);
            desired = math::Normalized(Flat(agent._destination - s.position)) *
                      std::min(agent._speed, brake);
        }
    }
    s.desiredVelocity = desired;
    if (agent._stopped) {
        return;
    }
    const Vec3 change = desired - s.velocity;
    const float most = agent._acceleration * deltaTime;
    const float size = math::Magnitude(change);
    // Limits the velocity change per step: at acceleration 8 and a 0.1 s step, a change of 4 is
    // scaled to 0.8.
    s.velocity = size > most ? s.velocity + change * (most / size) : desired;
    s.position = s.position + s.velocity * deltaTime;
    if (s.hasPath) {
        s.remaining = FlatDistance(s.position, agent._destination);
    }
    Object& object = agent.GetObject();
    Quat rotation = object.Rotation();
    const Vec3 heading = Flat(s.velocity);
    // Near standstill the heading is unreliable, so the old facing stays.
    if (math::Magnitude(heading) > 0.1f) {
        rotation = math::RotateTowards(rotation, math::LookRotation(heading), agent._angularSpeed * deltaTime);
    }
    object.SetPositionAndRotation(s.position, rotation);
    // Read back after the write, or the next step would treat this move as one made by game code.
    s.writtenPose = object.PoseVersion();
}

void Engine::Step(float deltaTime) {
    for (const auto& state : _agents) {
        SyncMovedObject(*state);
        Move(*state, deltaTime);
    }
}

}  // namespace ww::nav

#endif  // __EMSCRIPTEN__
