/*
 * A capsule moved by code: Move hands the displacement to PhysicsWorld and keeps the resulting
 * velocity, while the setters have its shape rebuilt.
 */
#include "platform/physics/character_mover.h"

#include "platform/physics/physics_world.h"

namespace ww {

WW_REGISTER_COMPONENT(CharacterMover)

Vec3 CharacterMover::Move(const Vec3& displacement) {
    if (!InPhysics()) {
        return Vec3(0.0f);
    }
    const Vec3 moved = GetWorld().System<PhysicsWorld>().MoveCharacter(*this, displacement);
    const float step = GetWorld().GetTime().deltaTime;
    // Uses the distance really gone, so a blocked mover reads slower than it was asked to go. A
    // zero step gives zero.
    _velocity = step > 0.0f ? moved / step : Vec3(0.0f);
    return moved;
}

ColliderShape CharacterMover::Shape() const {
    return ColliderShape::Capsule(_center, _radius, _height);
}

void CharacterMover::SetCenter(const Vec3& center) {
    _center = center;
    ShapeChanged();
}

void CharacterMover::SetRadius(float radius) {
    _radius = radius;
    ShapeChanged();
}

void CharacterMover::SetHeight(float height) {
    _height = height;
    ShapeChanged();
}

void CharacterMover::OnDisable() {
    _velocity = Vec3(0.0f);
    Collider::OnDisable();
}

}  // namespace ww
