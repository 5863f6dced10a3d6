/*
 * Keeps a tree of objects with local poses, active flags and owned components. World poses are not
 * stored: they are computed by walking up the parents on each request. Changes are tracked with
 * one counter shared by all objects: a pose change stamps only the object itself, and PoseVersion
 * finds changes higher up by taking the largest stamp on the way to the root. The effective active
 * flag is cached instead, so it must be refreshed down the subtree whenever a flag or a parent
 * changes. The World is told of reparenting, activation changes and new components.
 */
#include "platform/core/object.h"
#include "platform/core/pose_stamp.h"

#include <algorithm>
#include <atomic>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/fields.h"
#include "platform/core/world.h"

namespace ww {
namespace {

std::uint64_t gPoseStamp = 0;

std::uint64_t NextPoseStamp() {
    return ++gPoseStamp;
}

}  // namespace

// While this value stays the same, no object has been stamped, so a reader can skip looking at
// single objects.
std::uint64_t LatestPoseStamp() {
    return gPoseStamp;
}

Object::Object(World& world, std::string name) : _world(&world), _name(std::move(name)) {
    // Gives a new object a stamp above every earlier one, so its version is never 0.
    TouchPose();
}

Object::~Object() = default;

std::string Object::Path() const {
    if (!_parent) {
        return "/" + _name;
    }
    return _parent->Path() + "/" + _name;
}

void Object::SetActive(bool active) {
    if (_activeSelf == active) {
        return;
    }
    const bool was = _activeInHierarchy;
    _activeSelf = active;
    RefreshActiveInHierarchy();
    // The World hears only of a change in the effective state. Under an inactive parent the
    // object's own flag changes silently. The subtree is already refreshed at this point, and the
    // call is made for this object alone, not for its descendants.
    if (was != _activeInHierarchy) {
        _world->OnActiveChanged(*this, was);
    }
}

void Object::RefreshActiveInHierarchy() {
    // The parent's cached flag is trusted as it is, so a refresh must start at the changed object
    // and go down, each parent before its children.
    _activeInHierarchy = _activeSelf && (!_parent || _parent->_activeInHierarchy);
    for (Object* child : _children) {
        child->RefreshActiveInHierarchy();
    }
}

int Object::SiblingIndex() const {
    if (!_parent) {
        return 0;
    }
    const auto& siblings = _parent->_children;
    return static_cast<int>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

void Object::SetSiblingIndex(int index) {
    if (!_parent) {
        return;
    }
    auto& siblings = _parent->_children;
    siblings.erase(std::find(siblings.begin(), siblings.end(), this));
    // Clamped after the removal, so index is the final place: moving A to 2 in A, B, C leaves B, C
    // and then gives B, C, A. A larger index means the end.
    const int clamped = std::clamp(index, 0, static_cast<int>(siblings.size()));
    siblings.insert(siblings.begin() + clamped, this);
}

bool Object::IsChildOf(const Object* ancestor) const {
    // The walk starts at the object itself, so an object counts as its own child; a null ancestor
    // gives false.
    for (const Object* o = this; o; o = o->_parent) {
        if (o == ancestor) {
            return true;
        }
    }
    return false;
}

void Object::SetParent(Object* parent, bool keepWorldPose) {
    // A parent from the object's own subtree would close a loop, and the walks up to the root
    // would never end.
    if (parent == _parent || parent == this || (parent && parent->IsChildOf(this))) {
        return;
    }
    // The world pose has to be read before the links change, because it is computed through the
    // old parent.
    const Vec3 position = Position();
    const Quat rotation = Rotation();
    const Vec3 scale = LossyScale();
    const bool was = _activeInHierarchy;
    // Called while the old parent is still linked, so the World can see both ends of the move.
    _world->OnReparent(*this, parent);
    if (_parent) {
        auto& siblings = _parent->_children;
        siblings.erase(std::find(siblings.begin(), siblings.end(), this));
    }
    _parent = parent;
    if (_parent) {
        _parent->_children.push_back(this);
    }
    if (keepWorldPose) {
        // Runs after the new parent is set, since the setters convert world values through
        // _parent. Without keepWorldPose the local values stay and the object moves in the world.
        SetPositionAndRotation(position, rotation);
        const Vec3 parentScale = _parent ? _parent->LossyScale() : Vec3(1.0f);
        _localScale = scale / parentScale;
    }
    // Needed even when no local value changed. Moving from a parent stamped 9 to one stamped 4
    // could otherwise lower PoseVersion, while a fresh stamp puts it above all earlier ones.
    TouchPose();
    RefreshActiveInHierarchy();
    if (was != _activeInHierarchy) {
        _world->OnActiveChanged(*this, was);
    }
}

Object* Object::Find(std::string_view relativePath) const {
    const Object* at = this;
    std::size_t begin = 0;
    // Using <= lets the last step, even an empty one, be handled. Empty steps and "." stay in
    // place, so an empty path returns this object and a leading slash does not restart at the
    // root. For "../Wheel" the first step goes to the parent and the second searches its children;
    // ".." at a root gives null.
    while (at && begin <= relativePath.size()) {
        const std::size_t end = std::min(relativePath.find('/', begin), relativePath.size());
        const std::string_view step = relativePath.substr(begin, end - begin);
        if (step == "..") {
            at = at->_parent;
        } else if (!step.empty() && step != ".") {
            const Object* next = nullptr;
            for (const Object* child : at->_children) {
                // The first match in sibling order wins; destroyed children still in the list are
                // passed over.
                if (child->_name == step && !child->_destroyed) {
                    next = child;
                    break;
                }
            }
            at = next;
        }
        begin = end + 1;
    }
    return const_cast<Object*>(at);
}

Object* Object::Root() {
    Object* o = this;
    while (o->_parent) {
        o = o->_parent;
    }
    return o;
}

void Object::TouchPose() {
    _poseVersion = NextPoseStamp();
}

std::uint64_t Object::PoseVersion() const {
    std::uint64_t version = 0;
    for (const Object* o = this; o; o = o->_parent) {
        // With a stamp of 3 here and 7 on the parent the result is 7, so a parent's move shows up
        // without its children being touched.
        version = std::max(version, o->_poseVersion);
    }
    return version;
}

void Object::SetLocalPosition(const Vec3& p) {
    _localPosition = p;
    TouchPose();
}

void Object::SetLocalRotation(const Quat& r) {
    // Normalised on each write, so rounding errors do not build up over many small turns.
    _localRotation = glm::normalize(r);
    TouchPose();
}

void Object::SetLocalScale(const Vec3& s) {
    _localScale = s;
    TouchPose();
}

Mat4 Object::LocalToWorld() const {
    // Scale acts first, then rotation, then translation, the same order as in TransformPoint.
    Mat4 local = glm::translate(Mat4(1.0f), _localPosition) * glm::mat4_cast(_localRotation) *
                 glm::scale(Mat4(1.0f), _localScale);
    return _parent ? _parent->LocalToWorld() * local : local;
}

Mat4 Object::WorldToLocal() const {
    return glm::inverse(LocalToWorld());
}

Vec3 Object::Position() const {
    if (!_parent) {
        return _localPosition;
    }
    return _parent->TransformPoint(_localPosition);
}

Quat Object::Rotation() const {
    return _parent ? _parent->Rotation() * _localRotation : _localRotation;
}

Vec3 Object::LossyScale() const {
    // Multiplied per axis without regard to rotation, so it is not exact when a turned child sits
    // under a parent scaled unevenly.
    return _parent ? _parent->LossyScale() * _localScale : _localScale;
}

void Object::SetPosition(const Vec3& p) {
    SetLocalPosition(_parent ? _parent->InverseTransformPoint(p) : p);
}

void Object::SetRotation(const Quat& r) {
    // World rotation is parent times local, so the parent's inverse goes on the left.
    SetLocalRotation(_parent ? glm::inverse(_parent->Rotation()) * r : r);
}

void Object::SetPositionAndRotation(const Vec3& p, const Quat& r) {
    SetPosition(p);
    SetRotation(r);
}

Vec3 Object::TransformPoint(const Vec3& local) const {
    const Vec3 inParent = _localPosition + _localRotation * (_localScale * local);
    return _parent ? _parent->TransformPoint(inParent) : inParent;
}

Vec3 Object::InverseTransformPoint(const Vec3& world) const {
    // Undoes TransformPoint in reverse: the ancestors from the root down, then position, rotation
    // and scale of this object.
    const Vec3 inParent = _parent ? _parent->InverseTransformPoint(world) : world;
    const Vec3 unrotated = glm::inverse(_localRotation) * (inParent - _localPosition);
    // An axis scaled to zero has lost its coordinate, so 0 is returned instead of infinity or NaN.
    auto safeDivide = [](float v, float s) { return s == 0.0f ? 0.0f : v / s; };
    return {safeDivide(unrotated.x, _localScale.x), safeDivide(unrotated.y, _localScale.y),
            safeDivide(unrotated.z, _localScale.z)};
}

Vec3 Object::TransformDirection(const Vec3& local) const {
    // Only rotation is applied, so position and scale leave a direction and its length alone.
    return Rotation() * local;
}

Vec3 Object::InverseTransformDirection(const Vec3& world) const {
    return glm::inverse(Rotation()) * world;
}

void Object::LookAt(const Vec3& target, const Vec3& up) {
    const Vec3 direction = target - Position();
    // With the target exactly at the object there is no direction, and the rotation is kept.
    if (math::SqrMagnitude(direction) > 0.0f) {
        SetRotation(math::LookRotation(direction, up));
    }
}

void Object::Rotate(const Vec3& eulerDegrees) {
    // Multiplying on the right turns about the object's own axes as they are now.
    SetLocalRotation(_localRotation * math::Euler(eulerDegrees));
}

Component* Object::AddComponent(const TypeInfo& type) {
    std::unique_ptr<Component> component = type.create();
    // Taken before ownership moves into the list. It stays valid when the list grows, because only
    // the owning pointers move.
    Component* raw = component.get();
    Attach(std::move(component));
    return raw;
}

int Object::ComponentIndex(const Component* component) const {
    for (std::size_t i = 0; i < _components.size(); ++i) {
        if (_components[i].get() == component) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void Object::Attach(std::unique_ptr<Component> component) {
    // The owner is set and the component stored before the World is told, so it receives a
    // component that already belongs to its object.
    component->_object = this;
    _components.push_back(std::move(component));
    _world->OnComponentAttached(*_components.back());
}

}  // namespace ww
