#pragma once
// Scene objects: a name, a tag, a layer, an active flag, a place in the transform
// tree and the components hung on it. Objects belong to their World; a parent's
// destruction destroys its children.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"

namespace ww {

// The component as a T, or null (also for no component): what dynamic_cast
// gives, learned once per concrete class. The garage asks for components thousands of times a frame
// (the HUD layout, the physics' attachments, the game's own lookups), and a
// dynamic_cast that fails walks the class tree comparing type names; the step
// from a concrete class's Component part to its T part never changes.
template <class T>
T* ComponentAs(Component* component) {
    if constexpr (std::is_same_v<std::remove_cv_t<T>, Component>) {
        return component;
    } else {
        constexpr std::ptrdiff_t kNotA = PTRDIFF_MIN;
        struct Known {
            const std::type_info* type;
            std::ptrdiff_t offset;
        };
        // Per thread: scenes are read on a worker thread. A small table by the type's
        // address answers most asks at once; the list behind it holds every class met.
        constexpr std::size_t kSlots = 64;
        static thread_local Known slots[kSlots];
        static thread_local std::vector<Known> known;
        if (!component) {
            return nullptr;
        }
        const std::type_info* type = &typeid(*component);
        char* const base = reinterpret_cast<char*>(component);
        Known& slot = slots[(reinterpret_cast<std::uintptr_t>(type) * 0x9E3779B97F4A7C15ull) >> 58];
        if (slot.type == type) {
            return slot.offset == kNotA ? nullptr : reinterpret_cast<T*>(base + slot.offset);
        }
        for (const Known& k : known) {
            if (k.type == type) {
                slot = k;
                return k.offset == kNotA ? nullptr : reinterpret_cast<T*>(base + k.offset);
            }
        }
        T* const cast = dynamic_cast<T*>(component);
        using Plain = std::remove_cv_t<T>;
        const char* const castBytes = reinterpret_cast<const char*>(const_cast<Plain*>(cast));
        known.push_back({type, cast ? castBytes - base : kNotA});
        slot = known.back();
        return cast;
    }
}

template <class T>
const T* ComponentAs(const Component* component) {
    return ComponentAs<const T>(const_cast<Component*>(component));
}

class Object : public Tracked {
public:
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    ~Object() override;

    // --- identity
    const std::string& Name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }
    const std::string& Tag() const { return _tag; }
    void SetTag(std::string tag) { _tag = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return _tag == tag; }
    int Layer() const { return _layer; }
    void SetLayer(int layer) { _layer = layer; }
    // The object's path from its scene root, "/Root/Child/Grandchild".
    std::string Path() const;
    World& GetWorld() const { return *_world; }
    // Template objects are kept by the resource store and never take part in play.
    bool IsTemplate() const { return _template; }
    bool IsDestroyed() const { return _destroyed; }
    bool IsDestroyQueued() const { return _destroyQueued; }

    // --- activity
    bool ActiveSelf() const { return _activeSelf; }
    bool ActiveInHierarchy() const { return _activeInHierarchy; }
    void SetActive(bool active);

    // --- hierarchy
    Object* Parent() const { return _parent; }
    const std::vector<Object*>& Children() const { return _children; }
    int ChildCount() const { return static_cast<int>(_children.size()); }
    Object* Child(int index) const { return _children.at(static_cast<std::size_t>(index)); }
    int SiblingIndex() const;
    void SetSiblingIndex(int index);
    // Keeps the world pose unless keepWorldPose is false.
    void SetParent(Object* parent, bool keepWorldPose = true);
    bool IsChildOf(const Object* ancestor) const;
    // Finds a descendant by a relative path "Child/Grandchild" (first match per step).
    Object* Find(std::string_view relativePath) const;
    Object* Root();

    // --- transform, local to the parent
    const Vec3& LocalPosition() const { return _localPosition; }
    const Quat& LocalRotation() const { return _localRotation; }
    const Vec3& LocalScale() const { return _localScale; }
    void SetLocalPosition(const Vec3& p);
    void SetLocalRotation(const Quat& r);
    void SetLocalScale(const Vec3& s);
    void SetLocalEulerAngles(const Vec3& degrees) { SetLocalRotation(math::Euler(degrees)); }
    Vec3 LocalEulerAngles() const { return math::EulerAngles(_localRotation); }

    // --- transform, in the world
    Vec3 Position() const;
    Quat Rotation() const;
    Vec3 LossyScale() const;
    void SetPosition(const Vec3& p);
    void SetRotation(const Quat& r);
    void SetPositionAndRotation(const Vec3& p, const Quat& r);
    Vec3 EulerAngles() const { return math::EulerAngles(Rotation()); }
    void SetEulerAngles(const Vec3& degrees) { SetRotation(math::Euler(degrees)); }
    Mat4 LocalToWorld() const;
    Mat4 WorldToLocal() const;
    Vec3 TransformPoint(const Vec3& local) const;
    Vec3 InverseTransformPoint(const Vec3& world) const;
    Vec3 TransformDirection(const Vec3& local) const;
    Vec3 InverseTransformDirection(const Vec3& world) const;
    Vec3 Forward() const { return Rotation() * math::kForward; }
    Vec3 Right() const { return Rotation() * math::kRight; }
    Vec3 Up() const { return Rotation() * math::kUp; }
    void SetForward(const Vec3& forward) { SetRotation(math::LookRotation(forward)); }
    void LookAt(const Vec3& target, const Vec3& up = math::kUp);
    void Translate(const Vec3& worldOffset) { SetPosition(Position() + worldOffset); }
    void Rotate(const Vec3& eulerDegrees);  // about the object's own axes
    // Grows each time the world pose of this object may have changed (its own or a parent's).
    std::uint64_t PoseVersion() const;

    // --- components
    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = component.get();
        Attach(std::move(component));
        return raw;
    }
    Component* AddComponent(const TypeInfo& type);
    const std::vector<std::unique_ptr<Component>>& Components() const { return _components; }
    int ComponentIndex(const Component* component) const;

    template <class T>
    T* GetComponent() const {
        for (const auto& c : _components) {
            if (c->IsDestroyed()) {
                continue;
            }
            if (auto* typed = ComponentAs<T>(c.get())) {
                return typed;
            }
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> found;
        for (const auto& c : _components) {
            if (auto* typed = ComponentAs<T>(c.get()); typed && !c->IsDestroyed()) {
                found.push_back(typed);
            }
        }
        return found;
    }
    // This object first, then each parent up to the root.
    template <class T>
    T* GetComponentInParent() const {
        for (const Object* o = this; o; o = o->_parent) {
            if (T* found = o->GetComponent<T>()) {
                return found;
            }
        }
        return nullptr;
    }
    // This object first, then its descendants depth first.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !_activeInHierarchy && !_template) {
            return nullptr;
        }
        if (T* found = GetComponent<T>()) {
            return found;
        }
        for (const Object* child : _children) {
            if (T* found = child->GetComponentInChildren<T>(includeInactive)) {
                return found;
            }
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> found;
        CollectInChildren(found, includeInactive);
        return found;
    }

private:
    friend class World;

    Object(World& world, std::string name);
    void Attach(std::unique_ptr<Component> component);
    void RefreshActiveInHierarchy();
    void TouchPose();
    template <class T>
    void CollectInChildren(std::vector<T*>& found, bool includeInactive) const {
        if (!includeInactive && !_activeInHierarchy && !_template) {
            return;
        }
        for (const auto& c : _components) {
            if (auto* typed = ComponentAs<T>(c.get()); typed && !c->IsDestroyed()) {
                found.push_back(typed);
            }
        }
        for (const Object* child : _children) {
            child->CollectInChildren(found, includeInactive);
        }
    }

    World* _world;
    std::string _name;
    std::string _tag = "Untagged";
    int _layer = 0;
    bool _activeSelf = true;
    bool _activeInHierarchy = true;
    bool _template = false;
    bool _persistent = false;
    bool _destroyed = false;
    bool _destroyQueued = false;
    bool _inPlay = false;  // lifecycle calls are made (false while a scene is being built)
    Object* _parent = nullptr;
    std::vector<Object*> _children;
    std::vector<std::unique_ptr<Component>> _components;
    Vec3 _localPosition{0.0f};
    Quat _localRotation = math::kIdentity;
    Vec3 _localScale{1.0f};
    std::uint64_t _poseVersion = 0;
};

template <class T>
T* Component::GetComponent() const {
    return _object->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInParent() const {
    return _object->GetComponentInParent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return _object->GetComponentInChildren<T>(includeInactive);
}
template <class T>
std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
    return _object->GetComponentsInChildren<T>(includeInactive);
}

}  // namespace ww
