#pragma once
// Inside the physics world: what each collider and body is on the Bullet side.
// Only the physics sources include this (it brings in Bullet).

#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"

namespace ww::physics_detail {

inline btVector3 ToBt(const Vec3& v) {
    return btVector3(v.x, v.y, v.z);
}
inline Vec3 ToVec(const btVector3& v) {
    return Vec3(v.x(), v.y(), v.z());
}
inline btQuaternion ToBt(const Quat& q) {
    return btQuaternion(q.x, q.y, q.z, q.w);
}
inline Quat ToQuat(const btQuaternion& q) {
    return Quat(q.w(), q.x(), q.y(), q.z());
}

// What a Bullet collision object stands for; its user pointer points at one.
enum Role : int {
    kStaticSolid = 1,
    kTrigger = 2,
    kMover = 4,
    kKinematicBody = 8,
    kDynamicBody = 16,
};

struct Participant {
    enum class Kind { collider, body };
    explicit Participant(Kind k) : kind(k) {}
    Kind kind;
    int role = kStaticSolid;
    // Colliders of the same body or mover share this (0: none) and never meet.
    int attachId = 0;
};

struct BodyEntry;

struct ColliderEntry : Participant {
    ColliderEntry() : Participant(Kind::collider) {}
    Collider* component = nullptr;
    std::uint64_t serial = 0;   // registration order: fixes the order of reports and results
    BodyEntry* body = nullptr;  // the body it moves with (solid part or trigger), if any
    int childIndex = -1;        // its place in the body's compound shape (solid parts)
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionObject> object;       // its own object (static solids, triggers, movers)
    btTransform local = btTransform::getIdentity();  // within the body (solid parts)
    std::uint64_t poseVersion = 0;
    bool dirty = false;          // queued to have its attachment and shape (re)built
    bool awake = false;          // its object takes part in this step's contact search
    Ref<Rigidbody> leavingBody;  // while it reports its last exits: the body it had
};

struct BodyEntry : Participant {
    BodyEntry() : Participant(Kind::body) {}
    Rigidbody* component = nullptr;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> body;
    std::vector<ColliderEntry*> parts;  // solid colliders, by compound child index
    std::uint64_t poseVersion = 0;
    btTransform written = btTransform::getIdentity();  // the pose last written to the object
    bool kinematic = false;
    bool massDirty = true;
};

inline Participant* ParticipantOf(const btCollisionObject* object) {
    return object ? static_cast<Participant*>(object->getUserPointer()) : nullptr;
}

// The collider a hit or contact point names: a body's part by its child index.
inline ColliderEntry* ResolveCollider(const btCollisionObject* object, int childIndex) {
    Participant* p = ParticipantOf(object);
    if (!p) {
        return nullptr;
    }
    if (p->kind == Participant::Kind::collider) {
        return static_cast<ColliderEntry*>(p);
    }
    auto* body = static_cast<BodyEntry*>(p);
    if (childIndex >= 0 && childIndex < static_cast<int>(body->parts.size())) {
        return body->parts[static_cast<std::size_t>(childIndex)];
    }
    return nullptr;
}

// The physics world's way into the components' private state.
struct Access {
    static ColliderEntry*& Entry(Collider& c) { return c._entry; }
    static ColliderEntry* Entry(const Collider& c) { return c._entry; }
    static BodyEntry*& Entry(Rigidbody& b) { return b._entry; }
    static BodyEntry* Entry(const Rigidbody& b) { return b._entry; }
    static bool Trigger(const Collider& c) { return c.IsTrigger(); }
    static float& Mass(Rigidbody& b) { return b._mass; }
    static float Drag(const Rigidbody& b) { return b._drag; }
    static float AngularDrag(const Rigidbody& b) { return b._angularDrag; }
    static bool FreezeRotation(const Rigidbody& b) { return b._freezeRotation; }
    static Vec3& StoredVelocity(Rigidbody& b) { return b._velocity; }
    static Vec3& StoredAngularVelocity(Rigidbody& b) { return b._angularVelocity; }
};

// The body a collider belongs to: the nearest registered body on its object or
// above, unless a character mover comes first (colliders under a mover move with it).
Rigidbody* FindBody(const Collider& collider);
// The collider (mover) or body whose attachment id a collider shares, if any.
Participant* FindAttachment(const Collider& collider);

}  // namespace ww::physics_detail
