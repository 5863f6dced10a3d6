/*
 * Forwards a component's settings, velocities and forces to its Bullet body while it is in
 * physics, and keeps them in its own fields while it is out. OnEnable and OnDisable add it to and
 * remove it from the scene's PhysicsWorld. The setters store the new value first, then Changed()
 * tells the physics world, provided there is an entry to update. The getters prefer the live
 * Bullet body over the stored velocities.
 */
#include "platform/physics/rigidbody.h"

#include "platform/physics/physics_internal.h"
#include "platform/physics/physics_world.h"

namespace ww {

WW_REGISTER_COMPONENT(Rigidbody)

namespace {

// Null both without an entry and for an entry that has no body yet; the callers treat the two
// alike, as being out of physics.
btRigidBody* BulletBody(const physics_detail::BodyEntry* entry) {
    return entry ? entry->body.get() : nullptr;
}

}  // namespace

void Rigidbody::OnEnable() {
    GetWorld().System<PhysicsWorld>().AddBody(*this);
}

void Rigidbody::OnDisable() {
    // FindSystem can give null, and then there is no physics world to leave.
    if (PhysicsWorld* physics = GetWorld().FindSystem<PhysicsWorld>()) {
        physics->RemoveBody(*this);
    }
}

void Rigidbody::Changed() {
    if (_entry) {
        GetWorld().System<PhysicsWorld>().BodyChanged(*this);
    }
}

void Rigidbody::SetMass(float mass) {
    _mass = mass;
    Changed();
}

void Rigidbody::SetUseGravity(bool useGravity) {
    _useGravity = useGravity;
    Changed();
}

void Rigidbody::SetKinematic(bool kinematic) {
    // Setting the same value again must not stop a moving body, so the velocities are cleared on a
    // real change only.
    if (_isKinematic != kinematic) {
        _isKinematic = kinematic;
        _velocity = Vec3(0.0f);
        _angularVelocity = Vec3(0.0f);
        Changed();
    }
}

Vec3 Rigidbody::Velocity() const {
    const btRigidBody* body = BulletBody(_entry);
    if (!body) {
        return _velocity;
    }
    // A sleeping body is at rest: report exactly zero, not the last tiny drift.
    return body->isActive() ? physics_detail::ToVec(body->getLinearVelocity()) : Vec3(0.0f);
}

void Rigidbody::SetVelocity(const Vec3& velocity) {
    _velocity = velocity;
    // A kinematic body only stores the value. A dynamic one is also woken, or Velocity() would go
    // on reading zero for it.
    if (btRigidBody* body = BulletBody(_entry); body && !_isKinematic) {
        body->setLinearVelocity(physics_detail::ToBt(velocity));
        body->activate(true);
    }
}

Vec3 Rigidbody::AngularVelocity() const {
    const btRigidBody* body = BulletBody(_entry);
    if (!body) {
        return _angularVelocity;
    }
    return body->isActive() ? physics_detail::ToVec(body->getAngularVelocity()) : Vec3(0.0f);
}

void Rigidbody::SetAngularVelocity(const Vec3& velocity) {
    _angularVelocity = velocity;
    if (btRigidBody* body = BulletBody(_entry); body && !_isKinematic) {
        body->setAngularVelocity(physics_detail::ToBt(velocity));
        body->activate(true);
    }
}

void Rigidbody::AddForce(const Vec3& force, ForceMode mode) {
    btRigidBody* body = BulletBody(_entry);
    if (_isKinematic) {
        return;  // code moves a kinematic body; forces do not
    }
    if (!body) {
        // Out of physics: only the instant modes mean anything.
        if (mode == ForceMode::velocityChange) {
            _velocity += force;
        } else if (mode == ForceMode::impulse && _mass > 0.0f) {
            // An impulse of 6 on a mass of 2 adds 3 to the stored velocity; a mass of zero or less
            // adds nothing, which avoids the division.
            _velocity += force / _mass;
        }
        return;
    }
    const btVector3 f = physics_detail::ToBt(force);
    switch (mode) {
        case ForceMode::force:
            body->applyCentralForce(f);
            break;
        case ForceMode::acceleration:
            // Bullet multiplies a force by the inverse mass, so it is divided out here first: with
            // an inverse mass of 0.5, an acceleration of 3 becomes a force of 6. An inverse mass
            // of zero gives no force.
            body->applyCentralForce(f * (body->getInvMass() > 0.0f ? 1.0f / body->getInvMass() : 0.0f));
            break;
        case ForceMode::impulse:
            body->applyCentralImpulse(f);
            break;
        case ForceMode::velocityChange:
            body->setLinearVelocity(body->getLinearVelocity() + f);
            break;
    }
    body->activate(true);
}

bool Rigidbody::IsSleeping() const {
    const btRigidBody* body = BulletBody(_entry);
    return body && !body->isActive();
}

void Rigidbody::WakeUp() {
    if (btRigidBody* body = BulletBody(_entry)) {
        body->activate(true);
    }
}

}  // namespace ww
