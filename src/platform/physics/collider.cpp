/*
 * Ties collider components to the physics world: enabling registers them, disabling removes them,
 * and a changed shape or trigger setting queues a rebuild. The rebuild waits until physics next
 * flushes its queue, when Shape is read again. Shape gives sizes in object space; physics applies
 * the scale.
 */
#include "platform/physics/collider.h"

#include "platform/physics/physics_internal.h"
#include "platform/physics/physics_world.h"

namespace ww {

WW_REGISTER_COMPONENT(Collider)
WW_REGISTER_COMPONENT(BoxCollider)
WW_REGISTER_COMPONENT(SphereCollider)
WW_REGISTER_COMPONENT(CapsuleCollider)

void Collider::OnEnable() {
    GetWorld().System<PhysicsWorld>().AddCollider(*this);
}

void Collider::OnDisable() {
    // FindSystem may give null, and then there is no registration left to undo.
    if (PhysicsWorld* physics = GetWorld().FindSystem<PhysicsWorld>()) {
        physics->RemoveCollider(*this);
    }
}

void Collider::SetTrigger(bool trigger) {
    if (_isTrigger != trigger) {
        _isTrigger = trigger;
        ShapeChanged();
    }
}

Rigidbody* Collider::AttachedBody() const {
    // Searched afresh at each call, so it is right even before physics has rebuilt the collider.
    return physics_detail::FindBody(*this);
}

void Collider::ShapeChanged() {
    // Without an entry there is nothing to rebuild; enabling the collider later queues it anyway.
    if (_entry) {
        GetWorld().System<PhysicsWorld>().ColliderChanged(*this);
    }
}

ColliderShape BoxCollider::Shape() const {
    ColliderShape shape;
    shape.kind = ColliderShape::Kind::box;
    shape.center = _center;
    shape.size = _size;
    return shape;
}

void BoxCollider::SetCenter(const Vec3& center) {
    _center = center;
    ShapeChanged();
}

void BoxCollider::SetSize(const Vec3& size) {
    _size = size;
    ShapeChanged();
}

ColliderShape SphereCollider::Shape() const {
    ColliderShape shape;
    shape.kind = ColliderShape::Kind::sphere;
    shape.center = _center;
    shape.radius = _radius;
    return shape;
}

void SphereCollider::SetCenter(const Vec3& center) {
    _center = center;
    ShapeChanged();
}

void SphereCollider::SetRadius(float radius) {
    _radius = radius;
    ShapeChanged();
}

ColliderShape CapsuleCollider::Shape() const {
    return ColliderShape::Capsule(_center, _radius, _height);
}

void CapsuleCollider::SetCenter(const Vec3& center) {
    _center = center;
    ShapeChanged();
}

void CapsuleCollider::SetRadius(float radius) {
    _radius = radius;
    ShapeChanged();
}

void CapsuleCollider::SetHeight(float height) {
    _height = height;
    ShapeChanged();
}

}  // namespace ww
