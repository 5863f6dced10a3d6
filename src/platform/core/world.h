#pragma once
// The World holds the live scene, runs the lifecycle of its objects and steps
// the frame in the game's fixed order:
//   1. input is delivered;
//   2. for each physics step due: physics-step ticks, routines waiting for a
//      step, the systems' physics step (the physics world), then their reports;
//   3. frame ticks, the systems' frame work, then routines waiting for a frame,
//      for seconds or for a condition;
//   4. destruction asked for during the frame (or due after a delay);
//   5. a pending scene change; drawing is the runner's business after this.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/event.h"
#include "platform/core/object.h"
#include "platform/core/routine.h"
#include "platform/core/time.h"

namespace ww {

// A platform service stepped with the world (physics, navigation, animation, input, drawing).
class WorldSystem {
public:
    virtual ~WorldSystem() = default;
    virtual void BeginFrame() {}
    virtual void PhysicsStep(float /*step*/) {}
    virtual void AfterPhysicsStep() {}
    virtual void FrameTick(float /*deltaTime*/) {}
    virtual void EndFrame() {}
    // Called before an object (and each of its components) is freed.
    virtual void OnObjectDestroyed(Object& /*object*/) {}
    virtual void OnObjectActiveChanged(Object& /*object*/) {}
};

// Wall-clock seconds spent in each part of the frame, added up while a profile is
// set on the world (benchmarks and --stats). Costs nothing when none is set.
struct FrameProfile {
    double physicsTicks = 0.0;  // components' PhysicsTick and routines waiting for a step
    double ticks = 0.0;         // components' Tick
    double routines = 0.0;      // routines waiting for a frame, for seconds or a condition
    double other = 0.0;         // starts, destruction, end-of-frame work
    // Each system's calls (begin, physics step, reports, frame work, end), in the
    // order the world made its systems.
    std::vector<std::pair<const WorldSystem*, double>> systems;
    std::uint64_t frames = 0;

    double SystemSeconds(const WorldSystem* system) const {
        if (!system) {
            return 0.0;
        }
        for (const auto& [which, seconds] : systems) {
            if (which == system) {
                return seconds;
            }
        }
        return 0.0;
    }
    double TotalSeconds() const {
        double total = physicsTicks + ticks + routines + other;
        for (const auto& entry : systems) {
            total += entry.second;
        }
        return total;
    }
};

struct TimeState {
    float deltaTime = 0.0f;
    float unscaledDeltaTime = 0.0f;
    float timeScale = 1.0f;
    // While any holder holds the game paused (an advertisement card), game time
    // stands still whatever the time scale; the scale itself is left alone, so
    // whoever else sets and restores it (the pause menu) is not confused.
    int pauseHolds = 0;
    double time = 0.0;
    double unscaledTime = 0.0;
    double physicsAccumulator = 0.0;
    std::uint64_t frameCount = 0;
    std::uint64_t physicsStepCount = 0;
    bool inPhysicsStep = false;
};

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The world the game runs in; set while a World exists.
    static World* Current();

    // --- objects
    Object* CreateObject(std::string name, Object* parent = nullptr);
    // Copies a template or a live object (with its children and components). The
    // copy's references into itself point at the copy. It is set up and enabled
    // inside this call when active, and started before its first tick.
    Object* Instantiate(const Object& source, Object* parent = nullptr);
    Object* Instantiate(const Object& source, const Vec3& position, const Quat& rotation,
                        Object* parent = nullptr);
    // Destroyed at the end of the frame, or once delay seconds of game time have passed.
    void Destroy(Object* object, float delay = 0.0f);
    void Destroy(Component* component);
    // Frees the object now. Not for use from inside the object's own ticks.
    void DestroyImmediate(Object* object);
    // Keeps the object (a root) alive across scene loads.
    void KeepAcrossScenes(Object* object);
    bool IsKeptAcrossScenes(const Object* object) const;

    std::vector<Object*> Roots() const;
    // "/Root/Child" from the roots; "Root/Child" also works.
    Object* FindByPath(std::string_view path) const;
    Object* FindByName(std::string_view name) const;
    template <class T>
    std::vector<T*> FindAll(bool includeInactive = false) const {
        std::vector<T*> found;
        for (Object* root : Roots()) {
            auto some = root->GetComponentsInChildren<T>(includeInactive);
            found.insert(found.end(), some.begin(), some.end());
        }
        return found;
    }
    template <class T>
    T* FindFirst(bool includeInactive = false) const {
        for (Object* root : Roots()) {
            if (T* found = root->GetComponentInChildren<T>(includeInactive)) {
                return found;
            }
        }
        return nullptr;
    }
    std::size_t ObjectCount() const;

    // --- building a scene: objects made between these calls get no lifecycle calls
    // until FinishBuild, which sets every one up, enables the active ones, runs
    // the launch hooks, then starts them. CancelBuild frees them unseen.
    void BeginBuild();
    void FinishBuild(bool runStarts = true);
    void CancelBuild();
    bool Building() const { return _buildDepth > 0; }
    // Run once, inside the next FinishBuild, after enabling and before starting.
    void AddLaunchHook(std::function<void()> hook);

    // Template objects (resource store): never ticked, never found by scene queries.
    Object* CreateTemplateObject(std::string name, Object* parent = nullptr);

    // --- scenes
    const std::string& ActiveSceneName() const { return _sceneName; }
    // Frees every root not kept across scenes (except those in keep: the new
    // scene's own, already built), names the new scene and raises OnActiveSceneChanged.
    void BeginScene(const std::string& name, const std::vector<Object*>& keep = {});
    Event<const std::string&> OnActiveSceneChanged;
    // Runs at the end of the current frame (after destruction), never mid-frame.
    void RequestAtEndOfFrame(std::function<void()> action);

    // --- frame
    void RunFrame(float frameTime);
    TimeState& GetTime() { return _time; }
    const TimeState& GetTime() const { return _time; }
    Event<> OnInput;  // step 1 of a frame
    // Adds the frame's costs into profile from now on; null stops it.
    void SetProfile(FrameProfile* profile) { _profile = profile; }

    // --- systems
    template <class T>
    T& System() {
        const std::type_index key(typeid(T));
        auto it = _systemIndex.find(key);
        if (it == _systemIndex.end()) {
            _systems.push_back(std::make_unique<T>(*this));
            it = _systemIndex.emplace(key, _systems.back().get()).first;
        }
        return static_cast<T&>(*it->second);
    }
    template <class T>
    T* FindSystem() const {
        auto it = _systemIndex.find(std::type_index(typeid(T)));
        return it == _systemIndex.end() ? nullptr : static_cast<T*>(it->second);
    }

    // --- routines
    RoutineHandle StartRoutine(Component* owner, Routine routine);
    void StopRoutine(RoutineHandle routine);
    void StopRoutines(const Component* owner);
    bool RoutineRunning(RoutineHandle routine) const;
    std::size_t RunningRoutineCount() const;

    // --- used by Object and Component
    void OnComponentAttached(Component& component);
    void OnReparent(Object& object, Object* newParent);
    void OnActiveChanged(Object& object, bool wasActiveInHierarchy);
    void OnComponentEnabledChanged(Component& component);
    void RegisterRoutineWait(RoutineSlot& slot);

private:
    struct PendingDestroy {
        Ref<Object> object;
        Component* component;
        Ref<Component> componentRef;
        double dueTime;
    };

    Object* MakeObject(std::string name, Object* parent, bool asTemplate);
    void CompleteBuild(bool runStarts, bool runHooks);
    void BringIntoPlay(Object& root);
    void CollectTree(Object& root, std::vector<Object*>& out) const;
    // The live roots, as references that read empty if one is freed meanwhile.
    std::vector<Ref<Object>> RootRefs() const;
    void SetUpTree(const std::vector<Object*>& objects);
    void EnableTree(const std::vector<Object*>& objects);
    void DisableTree(Object& root);
    void Enable(Component& component);
    void Disable(Component& component);
    void QueueStart(Component& component);
    void RunPendingStarts();
    void RunPhysicsSteps();
    template <class F>
    void EachSystem(F&& call);
    void TickComponents(bool physics);
    // Takes the component out of the tick lists; true if it was in one.
    bool Unlist(Component& component);
    void ResumeRoutines(bool physicsPass);
    void ResumeSlot(RoutineSlot& slot);
    void FinishSlot(RoutineSlot& slot);
    void ProcessDestroyQueue();
    void DestroyComponentNow(Component& component);
    void FreeTree(Object& root);
    void CompactLists();
    void AddRoot(Object* object);
    void RemoveRoot(Object* object);
    void CompactRoots();
    void StopRoutinesOfTree(Object& root);

    std::vector<std::unique_ptr<Object>> _objects;  // creation order; owns every object
    std::unordered_map<const Object*, std::size_t> _objectIndex;
    // Scene roots in order (templates excluded). A root that goes leaves a null
    // behind, found through its slot, so that freeing a whole scene of roots takes
    // time in proportion to their number; the holes are closed now and then.
    std::vector<Object*> _roots;
    std::unordered_map<const Object*, std::size_t> _rootSlots;
    std::size_t _rootHoles = 0;
    std::vector<Object*> _keptAcrossScenes;
    // Only components whose type has its own Tick (or PhysicsTick) are listed, so a
    // frame's walk costs what ticks, not what is in the scene. Creation order; null
    // where destroyed.
    std::vector<Component*> _tickList;
    std::vector<Component*> _physicsTickList;
    std::vector<Ref<Component>> _startQueue;
    std::vector<PendingDestroy> _destroyQueue;
    std::vector<std::function<void()>> _endOfFrame;
    std::vector<std::function<void()>> _launchHooks;
    std::vector<Ref<Object>> _built;
    std::vector<std::unique_ptr<RoutineSlot>> _routines;
    std::uint64_t _nextRoutineId = 0;
    int _buildDepth = 0;
    std::string _sceneName;
    TimeState _time;
    std::vector<std::unique_ptr<WorldSystem>> _systems;
    std::unordered_map<std::type_index, WorldSystem*> _systemIndex;
    World* _previous = nullptr;
    FrameProfile* _profile = nullptr;
    bool _needsCompact = false;
    int _walking = 0;  // walks over the tick or routine list in progress
};

}  // namespace ww
