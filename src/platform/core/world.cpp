/*
 * Owns the scene objects and drives them through each frame: pending starts, fixed physics steps,
 * ticks, routines, then queued destruction and end-of-frame actions, with the systems called in
 * between. Objects made while a build is open stay out of play until the outermost build
 * completes, which gives them SetUp, then OnEnable, with Start following later. Callbacks may
 * create or destroy objects while lists are being walked, so queues are swapped out before they
 * run, loops go by index, and freed entries leave null holes that are closed once no walk is in
 * progress.
 */
#include "platform/core/world.h"

#include <algorithm>
#include <chrono>
#include <unordered_set>

#include "platform/core/fields.h"
#include "platform/core/log.h"
#include "platform/core/routine_slot.h"

namespace ww {
namespace {

// The world that Time and RoutineHandle consult. A new world takes the place of the previous one
// and puts it back when destroyed, so nested worlds must be destroyed in reverse order of their
// making.
World* gCurrent = nullptr;

// Counts the walks over the tick and routine lists in progress.
struct WalkGuard {
    // A count and not a flag, so that the end of an inner walk does not let CompactLists move
    // entries under an outer one.
    int& depth;
    explicit WalkGuard(int& d) : depth(d) { ++depth; }
    ~WalkGuard() { --depth; }
    WalkGuard(const WalkGuard&) = delete;
    WalkGuard& operator=(const WalkGuard&) = delete;
};

// Adds the wall-clock time from its making to its end into a profile's slot, when
// there is one; without a profile it reads no clock.
class ProfileScope {
public:
    explicit ProfileScope(double* slot) : _slot(slot) {
        if (_slot) {
            _start = std::chrono::steady_clock::now();
        }
    }
    ~ProfileScope() {
        if (_slot) {
            *_slot += std::chrono::duration<double>(std::chrono::steady_clock::now() - _start).count();
        }
    }
    ProfileScope(const ProfileScope&) = delete;
    ProfileScope& operator=(const ProfileScope&) = delete;

private:
    double* _slot;
    std::chrono::steady_clock::time_point _start{};
};

}  // namespace

World::World() : _previous(gCurrent) {
    gCurrent = this;
}

World::~World() {
    // Free everything without lifecycle calls beyond OnDisable/OnDestroy. Held by
    // reference: an OnDestroy may free another root at once.
    for (const Ref<Object>& ref : RootRefs()) {
        if (Object* root = ref.Get()) {
            FreeTree(*root);
        }
    }
    for (auto& slot : _routines) {
        // A routine started without an owner belongs to no component, so FreeTree does not stop it
        // and its coroutine is destroyed here.
        if (slot->top) {
            slot->top.destroy();
            slot->top = {};
        }
    }
    _routines.clear();
    _systems.clear();
    _objects.clear();
    // Restored last, so that the OnDestroy calls and destructors run above still find this world
    // through Current().
    gCurrent = _previous;
}

World* World::Current() {
    return gCurrent;
}

// ---------------------------------------------------------------- objects

Object* World::MakeObject(std::string name, Object* parent, bool asTemplate) {
    // The constructor is private and World is a friend, so std::make_unique could not call it.
    auto owned = std::unique_ptr<Object>(new Object(*this, std::move(name)));
    Object* object = owned.get();
    object->_template = asTemplate || (parent && parent->_template);
    // With no build open the object is in play at once and its components are set up as they are
    // attached. Otherwise it waits in _built until CompleteBuild turns the flag on.
    object->_inPlay = !object->_template && _buildDepth == 0;
    // Remembers the place in _objects so that FreeTree can remove the object without a search; the
    // two must change together.
    _objectIndex[object] = _objects.size();
    _objects.push_back(std::move(owned));
    if (parent) {
        object->_parent = parent;
        parent->_children.push_back(object);
        object->RefreshActiveInHierarchy();
    } else if (!object->_template) {
        // A template without a parent is not listed as a root, so the searches by path and name
        // and the clearing in BeginScene do not reach it.
        AddRoot(object);
    }
    if (!object->_inPlay && !object->_template) {
        _built.emplace_back(object);
    }
    return object;
}

Object* World::CreateObject(std::string name, Object* parent) {
    return MakeObject(std::move(name), parent, false);
}

Object* World::CreateTemplateObject(std::string name, Object* parent) {
    return MakeObject(std::move(name), parent, true);
}

Object* World::Instantiate(const Object& source, Object* parent) {
    BeginBuild();
    Object* copy = CopyObjectTree(source, parent);
    if (_buildDepth == 1) {
        // Only the objects of this copy are pending: bring them into play now. They
        // start later, so that the caller can still fill them in. The launch hooks
        // belong to the scene's own FinishBuild: a copy made while a scene is set up
        // (a pool filling itself) must not run them before the scene is enabled.
        CompleteBuild(false, false);
    } else {
        --_buildDepth;
    }
    return copy;
}

Object* World::Instantiate(const Object& source, const Vec3& position, const Quat& rotation, Object* parent) {
    BeginBuild();
    Object* copy = CopyObjectTree(source, parent);
    // The pose is set before the build completes, so SetUp and OnEnable already see the copy where
    // it belongs.
    copy->SetPositionAndRotation(position, rotation);
    if (_buildDepth == 1) {
        CompleteBuild(false, false);
    } else {
        --_buildDepth;
    }
    return copy;
}

void World::Destroy(Object* object, float delay) {
    if (!object || object->_destroyed || object->_template) {
        return;
    }
    if (delay <= 0.0f) {
        object->_destroyQueued = true;
    }
    // The object is only queued and stays usable until ProcessDestroyQueue runs. A delay counts in
    // scaled time: 2 s asked for at time 10 falls due at 12, and does not run down during a pause.
    // Asking twice does no harm, as the second entry's reference is empty by the time it is
    // reached.
    _destroyQueue.push_back({Ref<Object>(object), nullptr, {}, _time.time + std::max(0.0f, delay)});
}

void World::Destroy(Component* component) {
    if (!component || component->_destroyed || component->_destroyQueued) {
        return;
    }
    component->_destroyQueued = true;
    _destroyQueue.push_back({{}, component, Ref<Component>(component), _time.time});
}

void World::DestroyImmediate(Object* object) {
    if (object && !object->_destroyed) {
        FreeTree(*object);
    }
}

void World::KeepAcrossScenes(Object* object) {
    if (!object || object->_template) {
        return;
    }
    // Persistence is read from the root alone, so a child must first become a root; OnReparent
    // clears the flag again if it is later given a parent.
    if (object->_parent) {
        object->SetParent(nullptr, true);
    }
    object->_persistent = true;
}

bool World::IsKeptAcrossScenes(const Object* object) const {
    return object && const_cast<Object*>(object)->Root()->_persistent;
}

std::vector<Object*> World::Roots() const {
    std::vector<Object*> roots;
    roots.reserve(_roots.size());
    for (Object* root : _roots) {
        // Removed roots leave null places in _roots until CompactRoots runs, so each loop over it
        // has to skip them.
        if (root && !root->_destroyed) {
            roots.push_back(root);
        }
    }
    return roots;
}

std::vector<Ref<Object>> World::RootRefs() const {
    std::vector<Ref<Object>> refs;
    refs.reserve(_roots.size());
    for (Object* root : _roots) {
        if (root && !root->_destroyed) {
            refs.emplace_back(root);
        }
    }
    return refs;
}

Object* World::FindByPath(std::string_view path) const {
    if (!path.empty() && path.front() == '/') {
        path.remove_prefix(1);
    }
    const std::size_t slash = path.find('/');
    const std::string_view rootName = path.substr(0, slash);
    for (Object* root : _roots) {
        if (root && !root->_destroyed && root->Name() == rootName) {
            // For "/Garage/Lift/Arm" the root sought is "Garage" and "Lift/Arm" goes to
            // Object::Find. The first root of that name decides the answer; a later one with the
            // same name is not tried.
            return slash == std::string_view::npos ? root : root->Find(path.substr(slash + 1));
        }
    }
    return nullptr;
}

Object* World::FindByName(std::string_view name) const {
    // Roots and children are pushed in reverse, so the stack yields them in sibling order, depth
    // first, and the first match in that order wins. Inactive objects are searched too.
    std::vector<Object*> stack(_roots.rbegin(), _roots.rend());
    while (!stack.empty()) {
        Object* o = stack.back();
        stack.pop_back();
        if (!o || o->_destroyed) {
            continue;
        }
        if (o->Name() == name) {
            return o;
        }
        for (auto it = o->_children.rbegin(); it != o->_children.rend(); ++it) {
            stack.push_back(*it);
        }
    }
    return nullptr;
}

std::size_t World::ObjectCount() const {
    std::size_t count = 0;
    for (const auto& o : _objects) {
        count += (!o->_template && !o->_destroyed) ? 1 : 0;
    }
    return count;
}

// Must be called while _parent still holds the old parent, since that tells whether the object is
// now listed as a root.
void World::OnReparent(Object& object, Object* newParent) {
    if (object._template) {
        return;
    }
    if (!object._parent) {
        RemoveRoot(&object);
    }
    if (!newParent) {
        AddRoot(&object);
    } else {
        object._persistent = false;
    }
}

// ---------------------------------------------------------------- building

void World::BeginBuild() {
    ++_buildDepth;
}

void World::AddLaunchHook(std::function<void()> hook) {
    _launchHooks.push_back(std::move(hook));
}

void World::FinishBuild(bool runStarts) {
    CompleteBuild(runStarts, true);
}

void World::CompleteBuild(bool runStarts, bool runHooks) {
    if (_buildDepth == 0) {
        return;
    }
    // With two builds open, the inner call only lowers the depth from 2 to 1; its objects stay in
    // _built and come into play with the outer one.
    if (--_buildDepth > 0) {
        return;
    }
    std::vector<Ref<Object>> built;
    // Taken out before any callback runs, so that objects built by a callback go to a fresh list
    // and not into the one being read.
    built.swap(_built);
    std::vector<Object*> active;
    for (const Ref<Object>& ref : built) {
        if (Object* object = ref.Get(); object && !object->_destroyed) {
            // Set on every built object before the first SetUp, so that a component added during
            // SetUp to another object of this build is brought into play as well.
            object->_inPlay = true;
            if (object->_activeInHierarchy) {
                active.push_back(object);
            }
        }
    }
    // Two passes: each component gets its SetUp before the first OnEnable, so an OnEnable can rely
    // on its neighbours being set up.
    SetUpTree(active);
    EnableTree(active);
    if (runHooks) {
        std::vector<std::function<void()>> hooks;
        hooks.swap(_launchHooks);
        for (auto& hook : hooks) {
            hook();
        }
    }
    if (runStarts) {
        RunPendingStarts();
    }
}

void World::CancelBuild() {
    std::vector<Ref<Object>> built;
    built.swap(_built);
    _buildDepth = 0;
    // Launch hooks stay queued: they belong to the first scene that does load.
    for (const Ref<Object>& ref : built) {
        // The list holds children as well as their roots. Freeing a root expires the references to
        // its descendants, so they are passed over when their turn comes.
        if (Object* object = ref.Get(); object && !object->_destroyed) {
            FreeTree(*object);
        }
    }
}

void World::CollectTree(Object& root, std::vector<Object*>& out) const {
    out.push_back(&root);
    for (Object* child : root._children) {
        // A child switched off itself stays inactive whatever its ancestors do, so its whole
        // branch is left out. The root is taken without this test, which OnActiveChanged needs
        // when the root has just been switched off.
        if (child->_activeSelf) {
            CollectTree(*child, out);
        }
    }
}

void World::SetUpTree(const std::vector<Object*>& objects) {
    for (Object* object : objects) {
        // Still being built (its fields not yet read): its own FinishBuild sets it up.
        if (!object->_inPlay) {
            continue;
        }
        // Index loop: a set-up may add components to its own object.
        for (std::size_t i = 0; i < object->_components.size(); ++i) {
            Component& c = *object->_components[i];
            // The activity is read again for each component because an earlier SetUp may have
            // switched the object off. The flag is set before the call so that SetUp cannot be
            // entered twice.
            if (!c._setUp && !c._destroyed && object->_activeInHierarchy) {
                c._setUp = true;
                c.SetUp();
            }
        }
    }
}

void World::EnableTree(const std::vector<Object*>& objects) {
    for (Object* object : objects) {
        if (!object->_inPlay) {
            continue;
        }
        for (std::size_t i = 0; i < object->_components.size(); ++i) {
            Component& c = *object->_components[i];
            if (c._setUp && object->_activeInHierarchy) {
                Enable(c);
            }
        }
    }
}

void World::Enable(Component& c) {
    if (c._enableDelivered || !c._enabled || c._destroyed) {
        return;
    }
    // This flag keeps OnEnable and OnDisable in pairs: Enable does nothing while it is set and
    // Disable nothing while it is clear. It is changed before the callback, so a callback that
    // toggles the component sees the new state.
    c._enableDelivered = true;
    c.OnEnable();
    QueueStart(c);
}

void World::Disable(Component& c) {
    if (!c._enableDelivered) {
        return;
    }
    c._enableDelivered = false;
    c.OnDisable();
}

void World::DisableTree(Object& root) {
    std::vector<Object*> objects;
    CollectTree(root, objects);
    for (Object* object : objects) {
        for (std::size_t i = 0; i < object->_components.size(); ++i) {
            Disable(*object->_components[i]);
        }
    }
}

void World::QueueStart(Component& c) {
    if (c._started || c._startQueued) {
        return;
    }
    c._startQueued = true;
    _startQueue.emplace_back(&c);
}

void World::RunPendingStarts() {
    // Repeats until the queue stays empty, so components enabled by a Start are themselves started
    // within the same call.
    while (!_startQueue.empty()) {
        std::vector<Ref<Component>> queue;
        queue.swap(_startQueue);
        // Start in the order the components were enabled.
        for (const Ref<Component>& ref : queue) {
            Component* c = ref.Get();
            if (!c) {
                continue;
            }
            // Cleared even when the component is skipped for being inactive, so that its next
            // Enable can queue it again; without this it would never start.
            c->_startQueued = false;
            if (!c->_started && c->IsActiveAndEnabled() && c->_object->_inPlay) {
                c->_started = true;
                c->Start();
            }
        }
    }
}

void World::OnComponentAttached(Component& c) {
    const TypeInfo& type = c.Type();
    // Listed from the moment it is attached, even if inactive or still being built; TickComponents
    // passes over it until it has started.
    if (type.ticks) {
        c._tickIndex = _tickList.size();
        _tickList.push_back(&c);
    }
    if (type.physicsTicks) {
        c._physicsTickIndex = _physicsTickList.size();
        _physicsTickList.push_back(&c);
    }
    Object& object = *c._object;
    if (object._inPlay && object._activeInHierarchy && !object._template) {
        c._setUp = true;
        c.SetUp();
        // SetUp may have switched the object off or destroyed the component, so both are checked
        // again before OnEnable.
        if (object._activeInHierarchy && !c._destroyed) {
            Enable(c);
        }
    }
}

void World::OnActiveChanged(Object& object, bool wasActiveInHierarchy) {
    if (!object._inPlay || object._template) {
        return;
    }
    std::vector<Object*> objects;
    CollectTree(object, objects);
    if (wasActiveInHierarchy && !object._activeInHierarchy) {
        for (Object* o : objects) {
            for (std::size_t i = 0; i < o->_components.size(); ++i) {
                Disable(*o->_components[i]);
                // Routines end with the activity of their object. Turning off the component alone
                // goes through OnComponentEnabledChanged, which leaves them running.
                StopRoutines(o->_components[i].get());
            }
        }
    } else if (!wasActiveInHierarchy && object._activeInHierarchy) {
        SetUpTree(objects);
        EnableTree(objects);
    }
    for (Object* o : objects) {
        for (std::size_t i = 0; i < _systems.size(); ++i) {
            _systems[i]->OnObjectActiveChanged(*o);
        }
    }
}

void World::OnComponentEnabledChanged(Component& c) {
    Object& object = *c._object;
    // Nothing is lost by returning here: _enabled already holds the new value, and EnableTree
    // reads it when the object comes into play or becomes active.
    if (!object._inPlay || !object._activeInHierarchy || !c._setUp) {
        return;
    }
    if (c._enabled) {
        Enable(c);
    } else {
        Disable(c);
    }
}

// ---------------------------------------------------------------- destruction

void World::ProcessDestroyQueue() {
    // Destruction may ask for more destruction; keep going until nothing due is left.
    for (int guard = 0; guard < 64; ++guard) {
        std::vector<PendingDestroy> due;
        std::vector<PendingDestroy> later;
        for (auto& entry : _destroyQueue) {
            (entry.dueTime <= _time.time ? due : later).push_back(std::move(entry));
        }
        // Later entries go back before any destruction runs, so requests made by callbacks join
        // them and are seen by the next pass. What remains after 64 passes waits for the next
        // call.
        _destroyQueue.swap(later);
        if (due.empty()) {
            break;
        }
        for (auto& entry : due) {
            // An entry names either an object or a component. When the target has already gone,
            // for instance with its parent, both references are empty and the entry is dropped.
            if (Object* object = entry.object.Get()) {
                if (!object->_destroyed) {
                    FreeTree(*object);
                }
            } else if (Component* component = entry.componentRef.Get()) {
                DestroyComponentNow(*component);
            }
        }
    }
}

// The order matters: OnDisable comes before OnDestroy, and references expire only after both, so
// callbacks can still reach the component. Erasing it from its object's list frees it, so c must
// not be touched afterwards.
void World::DestroyComponentNow(Component& c) {
    Disable(c);
    StopRoutines(&c);
    if (c._setUp) {
        c.OnDestroy();
    }
    c._destroyed = true;
    c.Expire();
    if (Unlist(c)) {
        _needsCompact = true;
    }
    Object& object = *c._object;
    auto& list = object._components;
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == &c; });
    if (it != list.end()) {
        list.erase(it);
    }
}

void World::FreeTree(Object& root) {
    std::vector<Object*> objects;
    // Every descendant, active or not.
    std::vector<Object*> stack{&root};
    while (!stack.empty()) {
        Object* o = stack.back();
        stack.pop_back();
        objects.push_back(o);
        for (Object* child : o->_children) {
            stack.push_back(child);
        }
    }
    for (Object* o : objects) {
        // The whole tree is marked before the first callback, so a Destroy or DestroyImmediate
        // that a callback makes on any of these objects returns at once and does not free it a
        // second time.
        o->_destroyed = true;
    }
    if (root._inPlay && root._activeInHierarchy) {
        DisableTree(root);
    }
    for (Object* o : objects) {
        for (std::size_t i = 0; i < o->_components.size(); ++i) {
            Component& c = *o->_components[i];
            StopRoutines(&c);
            // A component that was never set up, because its object was never active in play, gets
            // no OnDestroy.
            if (c._setUp && !c._destroyed) {
                c._destroyed = true;
                c.OnDestroy();
            }
            c._destroyed = true;
        }
    }
    // Systems are told while the tree is still attached and its references still resolve, so they
    // can look up what they keep for each object.
    for (Object* o : objects) {
        for (std::size_t i = 0; i < _systems.size(); ++i) {
            _systems[i]->OnObjectDestroyed(*o);
        }
    }
    // Detach the root, then free the whole tree.
    if (root._parent) {
        auto& siblings = root._parent->_children;
        siblings.erase(std::find(siblings.begin(), siblings.end(), &root));
        root._parent = nullptr;
    } else {
        RemoveRoot(&root);
    }
    for (Object* o : objects) {
        for (auto& c : o->_components) {
            // References expire only now, after the last callback and before any memory is
            // released, so no Ref can hand out a freed object.
            c->Expire();
            Unlist(*c);
        }
        o->Expire();
    }
    _needsCompact = true;
    for (Object* o : objects) {
        const auto it = _objectIndex.find(o);
        const std::size_t index = it->second;
        _objectIndex.erase(it);
        // The last object moves into the gap, so removal needs no shifting: freeing place 1 of 5
        // moves the object at 4 to 1 and corrects its index entry. The order of _objects therefore
        // means nothing.
        if (index != _objects.size() - 1) {
            std::swap(_objects[index], _objects.back());
            _objectIndex[_objects[index].get()] = index;
        }
        _objects.pop_back();
    }
}

bool World::Unlist(Component& c) {
    bool listed = false;
    // The entry is nulled, not erased, because TickComponents may be walking this list by index.
    // Comparing the pointer makes a second call clear nothing and return false.
    if (c._tickIndex < _tickList.size() && _tickList[c._tickIndex] == &c) {
        _tickList[c._tickIndex] = nullptr;
        listed = true;
    }
    if (c._physicsTickIndex < _physicsTickList.size() && _physicsTickList[c._physicsTickIndex] == &c) {
        _physicsTickList[c._physicsTickIndex] = nullptr;
        listed = true;
    }
    c._tickIndex = Component::kNotListed;
    c._physicsTickIndex = Component::kNotListed;
    return listed;
}

void World::AddRoot(Object* object) {
    _rootSlots[object] = _roots.size();
    _roots.push_back(object);
}

void World::RemoveRoot(Object* object) {
    const auto slot = _rootSlots.find(object);
    if (slot == _rootSlots.end()) {
        return;
    }
    // A hole keeps the other roots' places and order, which decide the order of searches and of
    // scene clearing.
    _roots[slot->second] = nullptr;
    _rootSlots.erase(slot);
    ++_rootHoles;
    // Closing the holes costs one pass over the roots; done once they are half of
    // them, that stays in proportion to the roots removed.
    if (_rootHoles > 16 && _rootHoles * 2 > _roots.size()) {
        // The size includes the holes: with 40 places this waits for hole 21 (42 > 40), with 20
        // places for hole 17, since 16 or fewer are left alone.
        CompactRoots();
    }
}

void World::CompactRoots() {
    std::erase(_roots, nullptr);
    for (std::size_t i = 0; i < _roots.size(); ++i) {
        _rootSlots[_roots[i]] = i;
    }
    _rootHoles = 0;
}

void World::CompactLists() {
    // A tick or routine may free objects (a scene change): the lists being walked
    // keep their places until the walk is over, and are compacted at the frame's end.
    if (!_needsCompact || _walking > 0) {
        return;
    }
    _needsCompact = false;
    std::erase(_tickList, nullptr);
    for (std::size_t i = 0; i < _tickList.size(); ++i) {
        // Each component holds its own place in the list, so the indexes must be rewritten after
        // the holes are closed or Unlist would look in the wrong entry.
        _tickList[i]->_tickIndex = i;
    }
    std::erase(_physicsTickList, nullptr);
    for (std::size_t i = 0; i < _physicsTickList.size(); ++i) {
        _physicsTickList[i]->_physicsTickIndex = i;
    }
    std::erase_if(_routines, [](const auto& slot) { return !slot->top; });
}

// ---------------------------------------------------------------- scenes

void World::BeginScene(const std::string& name, const std::vector<Object*>& keep) {
    // Only roots are compared with this set, so naming a child in it does not save the tree the
    // child is in.
    const std::unordered_set<const Object*> kept(keep.begin(), keep.end());
    for (const Ref<Object>& ref : RootRefs()) {
        Object* root = ref.Get();
        if (root && !root->_persistent && !kept.contains(root)) {
            FreeTree(*root);
        }
    }
    CompactLists();
    _sceneName = name;
    // Raised once the old scene's objects are gone and the new name is in place, so listeners see
    // only what was kept.
    OnActiveSceneChanged.Raise(name);
}

void World::RequestAtEndOfFrame(std::function<void()> action) {
    _endOfFrame.push_back(std::move(action));
}

// ---------------------------------------------------------------- frame

void World::RunFrame(float frameTime) {
    // With a 0.5 s frame at time scale 2, this gives 1/3 s of unscaled time, and the scaled 2/3 s
    // is cut to 1/3 s again below. A negative frame time counts as zero.
    const float capped = std::clamp(frameTime, 0.0f, Time::kMaxFrameTime);
    _time.frameCount++;
    _time.unscaledDeltaTime = capped;
    // The cap is on game time too, so a sped-up game does not snowball either.
    _time.deltaTime = _time.pauseHolds > 0 ? 0.0f : std::min(capped * _time.timeScale, Time::kMaxFrameTime);
    _time.unscaledTime += capped;
    _time.time += _time.deltaTime;
    if (_profile) {
        _profile->frames++;
    }

    EachSystem([](WorldSystem& system) { system.BeginFrame(); });
    {
        const ProfileScope cost(_profile ? &_profile->other : nullptr);
        OnInput.Raise();
        // Starts run before the physics steps, so what was enabled since the last frame, or by the
        // input handlers, can take part in this frame's physics ticks.
        RunPendingStarts();
    }
    RunPhysicsSteps();

    {
        const ProfileScope cost(_profile ? &_profile->other : nullptr);
        RunPendingStarts();
    }
    {
        const ProfileScope cost(_profile ? &_profile->ticks : nullptr);
        TickComponents(false);
    }
    EachSystem([this](WorldSystem& system) { system.FrameTick(_time.deltaTime); });
    {
        const ProfileScope cost(_profile ? &_profile->routines : nullptr);
        ResumeRoutines(false);
    }

    {
        const ProfileScope cost(_profile ? &_profile->other : nullptr);
        ProcessDestroyQueue();
        CompactLists();
        std::vector<std::function<void()>> actions;
        // An action requested by one of these actions goes into the emptied list and runs at the
        // end of the next frame.
        actions.swap(_endOfFrame);
        for (auto& action : actions) {
            action();
        }
    }
    EachSystem([](WorldSystem& system) { system.EndFrame(); });
}

template <class F>
void World::EachSystem(F&& call) {
    // Index loop: a system's call may make another system.
    for (std::size_t i = 0; i < _systems.size(); ++i) {
        double* slot = nullptr;
        if (_profile) {
            if (_profile->systems.size() <= i) {
                _profile->systems.resize(_systems.size(), {nullptr, 0.0});
            }
            _profile->systems[i].first = _systems[i].get();
            // The address is taken after the resize above, which may move the entries.
            slot = &_profile->systems[i].second;
        }
        const ProfileScope cost(slot);
        call(*_systems[i]);
    }
}

void World::RunPhysicsSteps() {
    _time.physicsAccumulator += _time.deltaTime;
    const float frameDelta = _time.deltaTime;
    // A small tolerance keeps 0.02 s frames from skipping a step to rounding.
    while (_time.physicsAccumulator >= Time::kFixedStep - 1e-7) {
        // The remainder carries over: a 0.05 s frame from an empty accumulator runs two steps and
        // leaves 0.01 s, so the next such frame runs three.
        _time.physicsAccumulator -= Time::kFixedStep;
        _time.physicsStepCount++;
        _time.inPhysicsStep = true;
        // Time::DeltaTime() reads this field, so tick code gets the fixed step here. The frame's
        // own length is put back after each step, before pending starts run and for the frame
        // ticks that follow.
        _time.deltaTime = Time::kFixedStep;
        {
            const ProfileScope cost(_profile ? &_profile->physicsTicks : nullptr);
            TickComponents(true);
            ResumeRoutines(true);
        }
        EachSystem([](WorldSystem& system) { system.PhysicsStep(Time::kFixedStep); });
        EachSystem([](WorldSystem& system) { system.AfterPhysicsStep(); });
        _time.inPhysicsStep = false;
        _time.deltaTime = frameDelta;
        const ProfileScope cost(_profile ? &_profile->other : nullptr);
        RunPendingStarts();
    }
}

void World::TickComponents(bool physics) {
    const WalkGuard walking(_walking);
    const std::vector<Component*>& list = physics ? _physicsTickList : _tickList;
    // The count is fixed at the start, so components attached during the walk wait for the next
    // pass. Indexing also stays valid if the list grows and moves its storage.
    const std::size_t count = list.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = list[i];
        // Checked at each turn, because an earlier tick in the same walk may have freed, disabled
        // or deactivated this component; a freed one reads as null.
        if (!c || !c->_started || !c->IsActiveAndEnabled()) {
            continue;
        }
        if (physics) {
            c->PhysicsTick();
        } else {
            c->Tick();
        }
    }
}

// ---------------------------------------------------------------- routines

RoutineHandle World::StartRoutine(Component* owner, Routine routine) {
    // The routine runs at once up to its first wait, inside this call. One that never waits has
    // already ended when the handle is returned, and the handle then reads as not running.
    if (!routine.Valid()) {
        return {};
    }
    if (owner && (!owner->_object->_activeInHierarchy || owner->_object->_template || owner->_destroyed)) {
        Log::Error("A routine cannot start on an inactive object: " + owner->GetObject().Path());
        return {};
    }
    auto slot = std::make_unique<RoutineSlot>();
    slot->world = this;
    slot->id = ++_nextRoutineId;
    slot->owner = owner;
    slot->ownerRef = Ref<Component>(owner);
    slot->top = routine.Release();
    slot->current = slot->top;
    // Must be set before the first resume: the wait types follow this pointer without checking it.
    slot->top.promise().slot = slot.get();
    RoutineSlot& raw = *slot;
    // Slots are held by pointer, so raw and the promise's pointer stay good if the routine starts
    // others and _routines grows.
    _routines.push_back(std::move(slot));
    ResumeSlot(raw);
    return RoutineHandle(raw.id);
}

void World::ResumeSlot(RoutineSlot& slot) {
    // Cleared before resuming, as the coroutine writes its next wait here while it runs; clearing
    // afterwards would wipe that out.
    slot.wait = RoutineWait::none;
    slot.condition = nullptr;
    // A coroutine frame must not be destroyed while it executes. While this is set, StopRoutine
    // and StopRoutines only mark the slot, and the frame is freed below once the coroutine has
    // suspended.
    slot.running = true;
    slot.current.resume();
    slot.running = false;
    if (slot.finished || slot.stopped) {
        FinishSlot(slot);
    }
}

void World::FinishSlot(RoutineSlot& slot) {
    if (slot.top) {
        Routine::Handle top = slot.top;
        // The handles are emptied first because destroying the frame runs the destructors of its
        // locals, which may try to stop this same routine. Routines it was awaiting are held in
        // that frame and go with it.
        slot.top = {};
        slot.current = {};
        top.destroy();
    }
    slot.finished = true;
    _needsCompact = true;
}

void World::StopRoutine(RoutineHandle routine) {
    for (auto& slot : _routines) {
        if (slot->id == routine.Id() && slot->top) {
            slot->stopped = true;
            if (!slot->running) {
                FinishSlot(*slot);
            }
            return;
        }
    }
}

void World::StopRoutines(const Component* owner) {
    // Index loop: destroying a coroutine runs destructors that may start another routine and so
    // grow the list.
    for (std::size_t i = 0; i < _routines.size(); ++i) {
        RoutineSlot& slot = *_routines[i];
        if (slot.owner == owner && slot.top) {
            slot.stopped = true;
            if (!slot.running) {
                FinishSlot(slot);
            }
        }
    }
}

bool World::RoutineRunning(RoutineHandle routine) const {
    for (const auto& slot : _routines) {
        if (slot->id == routine.Id()) {
            return slot->top && !slot->stopped && !slot->finished;
        }
    }
    return false;
}

std::size_t World::RunningRoutineCount() const {
    return static_cast<std::size_t>(std::count_if(_routines.begin(), _routines.end(), [](const auto& slot) {
        return slot->top && !slot->stopped && !slot->finished;
    }));
}

void World::RegisterRoutineWait(RoutineSlot&) {}

void World::ResumeRoutines(bool physicsPass) {
    const WalkGuard walking(_walking);
    // Routines started during this walk have already run to their first wait, so they are left for
    // a later pass.
    const std::size_t count = _routines.size();
    for (std::size_t i = 0; i < count; ++i) {
        RoutineSlot& slot = *_routines[i];
        if (!slot.top || slot.running || slot.stopped) {
            continue;
        }
        bool due = false;
        if (physicsPass) {
            // A wait begun in step 7 is due in step 8, which may fall in the same frame. Steps are
            // compared here, not frames, so several waits can pass in one long frame.
            due = slot.wait == RoutineWait::physicsStep && slot.markStep < _time.physicsStepCount;
        } else if (slot.markFrame < _time.frameCount) {
            // A 0.5 s wait begun at time 2.0 is due in the first later frame whose time is at
            // least 2.5. The overshoot is not carried into the routine's next wait, which counts
            // from the time at which it resumes.
            switch (slot.wait) {
                case RoutineWait::frame:
                    due = true;
                    break;
                case RoutineWait::seconds:
                    due = _time.time >= slot.until;
                    break;
                case RoutineWait::unscaledSeconds:
                    due = _time.unscaledTime >= slot.until;
                    break;
                case RoutineWait::condition:
                    due = !slot.condition || slot.condition();
                    break;
                case RoutineWait::none:
                case RoutineWait::physicsStep:
                    break;
            }
        }
        if (due) {
            ResumeSlot(slot);
        }
    }
}

// ---------------------------------------------------------------- time

namespace Time {

// These functions answer for the current world. With none they give neutral values, zero lengths
// and a scale of 1, so they can be called before a world exists.
float DeltaTime() {
    return gCurrent ? gCurrent->GetTime().deltaTime : 0.0f;
}
float UnscaledDeltaTime() {
    return gCurrent ? gCurrent->GetTime().unscaledDeltaTime : 0.0f;
}
float FixedDeltaTime() {
    return kFixedStep;
}
double TimeSinceStart() {
    return gCurrent ? gCurrent->GetTime().time : 0.0;
}
double UnscaledTime() {
    return gCurrent ? gCurrent->GetTime().unscaledTime : 0.0;
}
float TimeScale() {
    return gCurrent ? gCurrent->GetTime().timeScale : 1.0f;
}
// Negative scales become zero, so game time never runs backwards. The new scale takes effect when
// the next RunFrame works out its frame length, and the call is ignored without a world.
void SetTimeScale(float scale) {
    if (gCurrent) {
        gCurrent->GetTime().timeScale = std::max(0.0f, scale);
    }
}
std::uint64_t FrameCount() {
    return gCurrent ? gCurrent->GetTime().frameCount : 0;
}
bool InPhysicsStep() {
    return gCurrent && gCurrent->GetTime().inPhysicsStep;
}

}  // namespace Time

}  // namespace ww
