#pragma once
// Colliders: the solid shapes and trigger volumes of scene objects. A collider
// takes part in physics while it is enabled on an active object. Its layer is its
// object's layer (0..31) and its tag is its object's tag. A collider belongs to the
// nearest rigid body on its object or above it; without one it is static (it may
// still be moved by code, and follows its object).

#include <string_view>

#include "platform/core/fields.h"

namespace ww {

class Rigidbody;
class PhysicsWorld;

namespace physics_detail {
struct ColliderEntry;
struct Access;
}  // namespace physics_detail

// The geometry of a collider in its object's space, before the object's scale.
struct ColliderShape {
    enum class Kind { box, sphere, capsule };
    Kind kind = Kind::box;
    Vec3 center{0.0f};
    Vec3 size{1.0f};      // box: full edge lengths
    float radius = 0.5f;  // sphere and capsule
    float height = 2.0f;  // capsule: end to end, along the object's up axis

    static ColliderShape Capsule(const Vec3& center, float radius, float height) {
        ColliderShape shape;
        shape.kind = Kind::capsule;
        shape.center = center;
        shape.radius = radius;
        shape.height = height;
        return shape;
    }
};

class Collider : public Component {
    WW_COMPONENT(Collider, Component)
public:
    static void Describe(TypeBuilder<Collider>& type) { type.Field("_isTrigger", &Collider::_isTrigger); }

    bool IsTrigger() const { return _isTrigger && !IsMover(); }
    void SetTrigger(bool trigger);
    bool CompareTag(std::string_view tag) const { return GetObject().CompareTag(tag); }
    // The rigid body this collider moves with, or null for a static collider.
    Rigidbody* AttachedBody() const;
    // True while the collider takes part in physics (enabled on an active object).
    bool InPhysics() const { return _entry != nullptr; }

    virtual ColliderShape Shape() const = 0;
    virtual bool IsMover() const { return false; }

    void OnEnable() override;
    void OnDisable() override;

protected:
    // Call after changing the geometry, so that physics rebuilds the shape.
    void ShapeChanged();

    bool _isTrigger = false;

private:
    friend struct physics_detail::Access;
    physics_detail::ColliderEntry* _entry = nullptr;
};

class BoxCollider : public Collider {
    WW_COMPONENT(BoxCollider, Collider)
public:
    static void Describe(TypeBuilder<BoxCollider>& type) {
        type.Field("_center", &BoxCollider::_center);
        type.Field("_size", &BoxCollider::_size);
    }
    ColliderShape Shape() const override;

    const Vec3& Center() const { return _center; }
    const Vec3& Size() const { return _size; }
    void SetCenter(const Vec3& center);
    void SetSize(const Vec3& size);

private:
    Vec3 _center{0.0f};
    Vec3 _size{1.0f};
};

class SphereCollider : public Collider {
    WW_COMPONENT(SphereCollider, Collider)
public:
    static void Describe(TypeBuilder<SphereCollider>& type) {
        type.Field("_center", &SphereCollider::_center);
        type.Field("_radius", &SphereCollider::_radius);
    }
    ColliderShape Shape() const override;

    const Vec3& Center() const { return _center; }
    float Radius() const { return _radius; }
    void SetCenter(const Vec3& center);
    void SetRadius(float radius);

private:
    Vec3 _center{0.0f};
    float _radius = 0.5f;
};

// A capsule standing along its object's up axis.
class CapsuleCollider : public Collider {
    WW_COMPONENT(CapsuleCollider, Collider)
public:
    static void Describe(TypeBuilder<CapsuleCollider>& type) {
        type.Field("_center", &CapsuleCollider::_center);
        type.Field("_radius", &CapsuleCollider::_radius);
        type.Field("_height", &CapsuleCollider::_height);
    }
    ColliderShape Shape() const override;

    const Vec3& Center() const { return _center; }
    float Radius() const { return _radius; }
    float Height() const { return _height; }
    void SetCenter(const Vec3& center);
    void SetRadius(float radius);
    void SetHeight(float height);

private:
    Vec3 _center{0.0f};
    float _radius = 0.5f;
    float _height = 2.0f;
};

}  // namespace ww
