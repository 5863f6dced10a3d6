#pragma once
// The character mover: an upright capsule that code walks around with Move. It
// slides along solid colliders instead of stopping at them, is not blocked by
// trigger volumes, and tells the components on its object about every collider it
// runs into (Component::OnControllerHit). Its capsule is also a collider in its own
// right: trigger volumes report it, and other movers and ray casts find it.

#include "platform/physics/collider.h"

namespace ww {

class CharacterMover;

struct ControllerHit {
    CharacterMover* mover = nullptr;
    Collider* collider = nullptr;  // what the mover ran into
    Rigidbody* body = nullptr;     // that collider's rigid body, null when it is static
    Vec3 point{0.0f};              // where they touched, in the world
    Vec3 normal{0.0f};             // the surface normal there, pointing at the mover
    Vec3 moveDirection{0.0f};      // the direction the mover was going when it hit
};

class CharacterMover : public Collider {
    WW_COMPONENT(CharacterMover, Collider)
public:
    static void Describe(TypeBuilder<CharacterMover>& type) {
        type.Field("_center", &CharacterMover::_center);
        type.Field("_radius", &CharacterMover::_radius);
        type.Field("_height", &CharacterMover::_height);
    }

    // Moves by displacement (world units), sliding along what is in the way, and
    // returns how far it really went. Does nothing while the mover is switched off.
    Vec3 Move(const Vec3& displacement);
    // The last move divided by the step length it was made in.
    const Vec3& Velocity() const { return _velocity; }

    ColliderShape Shape() const override;
    bool IsMover() const override { return true; }

    const Vec3& Center() const { return _center; }
    float Radius() const { return _radius; }
    float Height() const { return _height; }
    void SetCenter(const Vec3& center);
    void SetRadius(float radius);
    void SetHeight(float height);

    void OnDisable() override;

private:
    Vec3 _center{0.0f, 1.0f, 0.0f};
    float _radius = 0.5f;
    float _height = 2.0f;
    Vec3 _velocity{0.0f};
};

}  // namespace ww
