#pragma once
// A rigid body: its object moves under gravity, forces and contacts. Its shape is
// every collider on its object and on children that have no body of their own. A
// kinematic body is moved by code (its object's pose) and pushes dynamic bodies
// without being pushed. A body that has come to rest reads velocity exactly zero.

#include <utility>

#include "platform/core/fields.h"

namespace ww {

class PhysicsWorld;

namespace physics_detail {
struct BodyEntry;
struct Access;
}  // namespace physics_detail

enum class ForceMode {
    force,           // newtons, applied over the next step (the default)
    acceleration,    // like force, regardless of mass
    impulse,         // newton-seconds, changes the velocity at once
    velocityChange,  // changes the velocity at once, regardless of mass
};

template <>
struct EnumNames<ForceMode> {
    static constexpr std::pair<ForceMode, const char*> entries[] = {
        {ForceMode::force, "force"},
        {ForceMode::acceleration, "acceleration"},
        {ForceMode::impulse, "impulse"},
        {ForceMode::velocityChange, "velocityChange"}};
};

class Rigidbody : public Component {
    WW_COMPONENT(Rigidbody, Component)
public:
    static void Describe(TypeBuilder<Rigidbody>& type) {
        type.Field("_mass", &Rigidbody::_mass);
        type.Field("_drag", &Rigidbody::_drag);
        type.Field("_angularDrag", &Rigidbody::_angularDrag);
        type.Field("_useGravity", &Rigidbody::_useGravity);
        type.Field("_isKinematic", &Rigidbody::_isKinematic);
        type.Field("_freezeRotation", &Rigidbody::_freezeRotation);
        type.Operation("SetKinematic", &Rigidbody::SetKinematic);
    }

    float Mass() const { return _mass; }
    void SetMass(float mass);
    bool UseGravity() const { return _useGravity; }
    void SetUseGravity(bool useGravity);
    bool IsKinematic() const { return _isKinematic; }
    // Switching between kinematic and dynamic starts the body from rest.
    void SetKinematic(bool kinematic);

    Vec3 Velocity() const;
    void SetVelocity(const Vec3& velocity);
    Vec3 AngularVelocity() const;  // radians per second about each axis
    void SetAngularVelocity(const Vec3& velocity);
    void AddForce(const Vec3& force, ForceMode mode = ForceMode::force);
    // True while the body has come to rest and sleeps until something touches it.
    bool IsSleeping() const;
    void WakeUp();

    void OnEnable() override;
    void OnDisable() override;

private:
    friend struct physics_detail::Access;
    void Changed();

    float _mass = 1.0f;
    float _drag = 0.0f;
    float _angularDrag = 0.05f;
    bool _useGravity = true;
    bool _isKinematic = false;
    bool _freezeRotation = false;
    // Kept while the body is out of physics, handed over when it comes in.
    Vec3 _velocity{0.0f};
    Vec3 _angularVelocity{0.0f};
    physics_detail::BodyEntry* _entry = nullptr;
};

}  // namespace ww
