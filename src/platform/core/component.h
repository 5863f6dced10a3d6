#pragma once
// Components: the behaviour hung on scene objects. Lifecycle, in order:
//   SetUp      once, when the object is first active in the scene (loaded or created)
//   OnEnable   each time the component becomes enabled on an active object
//   Start      once, before the first tick after it was enabled
//   PhysicsTick / Tick   every physics step / every frame while enabled and active
//   OnDisable  each time it stops being enabled and active
//   OnDestroy  once, when it or its object is destroyed (if it was set up)
// For a loaded scene every object is set up, then every active one enabled, and
// only then started. An object created during play is set up and enabled inside
// the call that created it and started before its first tick.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/ref.h"
#include "platform/core/routine.h"

namespace ww {

class Object;
class World;
class Collider;
struct TypeInfo;
struct ControllerHit;

class Component : public Tracked {
public:
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    ~Component() override = default;

    virtual const TypeInfo& Type() const = 0;

    // --- lifecycle, for the game to override
    virtual void SetUp() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Tick() {}
    virtual void PhysicsTick() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    // --- content this component loads on first use (an animation controller),
    // checked when its scene or template loads so that a broken file stops the
    // start rather than going unnoticed. Adds one line per problem.
    virtual void CheckContent(std::vector<std::string>& /*problems*/) const {}

    // --- physics reports (trigger contacts against this object's colliders)
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}
    virtual void OnCollisionEnter(Collider& /*other*/) {}
    virtual void OnCollisionExit(Collider& /*other*/) {}
    virtual void OnControllerHit(const ControllerHit& /*hit*/) {}

    // --- state
    Object& GetObject() const { return *_object; }
    Object* ObjectPtr() const { return _object; }
    World& GetWorld() const;
    bool Enabled() const { return _enabled; }
    void SetEnabled(bool enabled);
    bool IsActiveAndEnabled() const;
    bool IsSetUp() const { return _setUp; }
    bool IsStarted() const { return _started; }
    bool IsDestroyed() const { return _destroyed; }

    // --- shortcuts to the object
    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInParent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;

    // --- routines owned by this component
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle& routine);
    void StopAllRoutines();

private:
    friend class World;
    friend class Object;

    Object* _object = nullptr;
    bool _enabled = true;
    bool _setUp = false;
    bool _enableDelivered = false;
    bool _started = false;
    bool _startQueued = false;
    bool _destroyed = false;
    bool _destroyQueued = false;
    // Places in the world's tick lists; kNotListed when the type does not tick.
    static constexpr std::size_t kNotListed = ~std::size_t{0};
    std::size_t _tickIndex = kNotListed;
    std::size_t _physicsTickIndex = kNotListed;
};

}  // namespace ww
