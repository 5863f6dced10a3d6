#pragma once
// The physics world of a scene: world.System<PhysicsWorld>(). It steps once per
// physics step of the frame (0.02 s, one solver step, so runs repeat exactly):
//   before the step  colliders and bodies follow their objects where code moved them
//                    (kinematic bodies are driven this way);
//   the step         gravity (0, -9.81, 0), forces, contacts;
//   after the step   dynamic bodies write their pose back to their objects, then
//                    trigger and collision reports are delivered (AfterPhysicsStep).
//
// Trigger reports: a trigger volume reports OnTriggerEnter once when it starts to
// overlap any other collider (trigger or solid, static or moving, or a character
// mover) and OnTriggerExit once when they part. Each report goes to the components
// on the collider's own object and, when the collider belongs to a rigid body on a
// parent, on that body's object too; both sides hear about each other. A collider
// switched off, deactivated or destroyed while it overlaps reports the exit at that
// moment, to the other side and (while it is still alive and active) to its own.
// Colliders of one rigid body (or one character mover) never report each other.
// Solid colliders touching a dynamic body report OnCollisionEnter/Exit the same way.
//
// Queries see the scene as it is now (objects moved since the step included).

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/world.h"

namespace ww {

class Collider;
class Rigidbody;
class CharacterMover;

// Bit n stands for layer n.
using LayerMask = std::uint32_t;
inline constexpr LayerMask kAllLayers = 0xffffffffu;
constexpr LayerMask LayerBit(int layer) {
    return (layer >= 0 && layer < 32) ? (LayerMask{1} << layer) : 0u;
}

struct RaycastHit {
    Collider* collider = nullptr;
    Rigidbody* body = nullptr;  // the collider's rigid body, null for a static collider
    Vec3 point{0.0f};
    Vec3 normal{0.0f};
    float distance = 0.0f;
};

class PhysicsWorld : public WorldSystem {
public:
    static constexpr float kGravity = -9.81f;

    explicit PhysicsWorld(World& world);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // --- queries. Trigger volumes are skipped unless hitTriggers.
    // The nearest collider on the ray within maxDistance, if any.
    bool Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, LayerMask layerMask,
                 RaycastHit* hit = nullptr, bool hitTriggers = false);
    // Whether any collider's bounds (the box physics keeps round it, a little larger
    // than its shape) meet the box from min to max, triggers included: when none
    // does, no ray or overlap inside the box can find anything.
    bool AnyBoundsIn(const Vec3& min, const Vec3& max);
    // Whether any collider of the layers overlaps the sphere.
    bool CheckSphere(const Vec3& center, float radius, LayerMask layerMask, bool hitTriggers = false);
    // Writes up to capacity colliders that overlap the sphere into results, in a fixed
    // order (the order they came into physics), and returns how many it wrote.
    int OverlapSphere(const Vec3& center, float radius, LayerMask layerMask, Collider** results, int capacity,
                      bool hitTriggers = false);
    std::vector<Collider*> OverlapSphere(const Vec3& center, float radius, LayerMask layerMask,
                                         bool hitTriggers = false);

    Vec3 Gravity() const;
    void SetGravity(const Vec3& gravity);

    // --- figures, for tests and benchmarks
    int ColliderCount() const;
    int BodyCount() const;
    int TouchingPairCount() const;

    // --- the world's calls
    void PhysicsStep(float step) override;
    void AfterPhysicsStep() override;

    // --- the components' calls
    void AddCollider(Collider& collider);
    void RemoveCollider(Collider& collider);
    void ColliderChanged(Collider& collider);
    void AddBody(Rigidbody& body);
    void RemoveBody(Rigidbody& body);
    void BodyChanged(Rigidbody& body);
    Vec3 MoveCharacter(CharacterMover& mover, const Vec3& displacement);

    struct Impl;

private:
    std::unique_ptr<Impl> _impl;
};

}  // namespace ww
