// The lifecycle of objects and components: building a scene, objects made during
// play, activation, enabling, destruction and the frame's physics steps.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/core_test_support.h"

namespace ww::test {
namespace {

using Lifecycle = CoreTest;

// True when every entry of `first` comes before every entry of `then` in the log.
::testing::AssertionResult AllBefore(const std::vector<std::string>& first,
                                     const std::vector<std::string>& then) {
    // Compares first occurrences, since IndexOf finds the first match: a later repeat of an entry
    // is not looked at. Clear the log first when an earlier round could have left the same entry.
    for (const std::string& a : first) {
        for (const std::string& b : then) {
            const int ia = IndexOf(a);
            const int ib = IndexOf(b);
            // An entry that was never logged has index -1 and fails the check, so this also proves
            // that each named call took place.
            if (ia < 0 || ib < 0 || ia > ib) {
                return ::testing::AssertionFailure()
                       << a << " (at " << ia << ") is not before " << b << " (at " << ib << ")";
            }
        }
    }
    return ::testing::AssertionSuccess();
}

TEST_F(Lifecycle, SceneIsSetUpThenEnabledThenLaunchHooksThenStarted) {
    _world.BeginBuild();
    TestCoreProbe* garage = MakeProbe("Garage");
    MakeProbe("Lift", &garage->GetObject());
    MakeProbe("Till");
    _world.AddLaunchHook([] { Note("hook"); });
    EXPECT_TRUE(CallLog().empty()) << "nothing runs while the scene is being built";
    _world.FinishBuild();

    const std::vector<std::string> setUps{"Garage.SetUp", "Lift.SetUp", "Till.SetUp"};
    const std::vector<std::string> enables{"Garage.OnEnable", "Lift.OnEnable", "Till.OnEnable"};
    const std::vector<std::string> starts{"Garage.Start", "Lift.Start", "Till.Start"};
    EXPECT_TRUE(AllBefore(setUps, enables));
    EXPECT_TRUE(AllBefore(enables, {"hook"}));
    EXPECT_TRUE(AllBefore({"hook"}, starts));
    EXPECT_EQ(CountOf("hook"), 1);
    // Three probes with three calls each, plus the hook. No frame has run, so there are no ticks,
    // and Start must have come from FinishBuild itself.
    EXPECT_EQ(CallLog().size(), 10u);
}

// A pool that fills itself while the scene is set up must not run the launch
// hooks (the save loader) before the rest of the scene is enabled.
TEST_F(Lifecycle, CopyMadeDuringSceneSetUpDoesNotRunLaunchHooksEarly) {
    // The template's own probe logs nothing; the Coin entries come from the copy, which keeps the
    // template's name.
    Object* coin = _world.CreateTemplateObject("Coin");
    coin->AddComponent<TestCoreProbe>();
    _world.BeginBuild();
    // This hook is added while FinishBuild is already setting objects up, after the other one was
    // queued. It must still run in the same launch, once, and before any of the three starts.
    MakeProbe("Till")->onSetUp = [](TestCoreProbe& self) {
        self.GetWorld().AddLaunchHook([] { Note("hook from a set-up"); });
    };
    TestCoreProbe* pool = MakeProbe("Pool");
    pool->onSetUp = [coin](TestCoreProbe& self) { self.GetWorld().Instantiate(*coin); };
    _world.AddLaunchHook([] { Note("hook"); });
    _world.FinishBuild();

    const std::vector<std::string> hooks{"hook", "hook from a set-up"};
    EXPECT_TRUE(AllBefore({"Pool.OnEnable", "Till.OnEnable", "Coin.OnEnable"}, hooks));
    EXPECT_TRUE(AllBefore(hooks, {"Pool.Start", "Till.Start", "Coin.Start"}));
    EXPECT_EQ(CountOf("hook"), 1);
    EXPECT_EQ(CountOf("hook from a set-up"), 1);
}

TEST_F(Lifecycle, InactiveObjectIsSetUpOnlyWhenFirstActivated) {
    _world.BeginBuild();
    TestCoreProbe* shelf = MakeProbe("Shelf");
    // Made inactive before the build ends, so FinishBuild passes over the shelf and also over the
    // tyre, whose own flag is still on.
    shelf->GetObject().SetActive(false);
    MakeProbe("Tyre", &shelf->GetObject());
    _world.FinishBuild();
    RunFrames(2);
    EXPECT_TRUE(EntriesStartingWith("Shelf.").empty());
    EXPECT_TRUE(EntriesStartingWith("Tyre.").empty());
    EXPECT_FALSE(shelf->IsSetUp());

    shelf->GetObject().SetActive(true);
    // The whole tree is set up before any part of it is enabled, so an OnEnable can count on its
    // children being set up. Start is missing here because it waits for the next frame.
    EXPECT_EQ(CallLog(),
              (std::vector<std::string>{"Shelf.SetUp", "Tyre.SetUp", "Shelf.OnEnable", "Tyre.OnEnable"}));
    RunFrames(1);
    EXPECT_TRUE(AllBefore({"Shelf.Start", "Tyre.Start"}, {"Shelf.Tick", "Tyre.Tick"}));

    // A second activation enables again, but never sets up or starts twice.
    shelf->GetObject().SetActive(false);
    shelf->GetObject().SetActive(true);
    RunFrames(1);
    EXPECT_EQ(CountOf("Shelf.SetUp"), 1);
    EXPECT_EQ(CountOf("Shelf.Start"), 1);
    // One enable from the first activation and one from the second, with a single disable between
    // them.
    EXPECT_EQ(CountOf("Tyre.OnEnable"), 2);
    EXPECT_EQ(CountOf("Tyre.OnDisable"), 1);
}

// Objects still being built get their fields after they are made; activating the
// live parent they hang under must not set them up before the build is finished.
TEST_F(Lifecycle, ObjectsStillBeingBuiltWaitForTheirBuildToFinish) {
    // Made outside a build, so the rack is set up and enabled at once. That is the first of the
    // two OnEnable calls counted below.
    TestCoreProbe* rack = MakeProbe("Rack");
    rack->GetObject().SetActive(false);
    _world.BeginBuild();
    MakeProbe("Tyre", &rack->GetObject());
    rack->GetObject().SetActive(true);
    // The parent is live and active now, yet the tyre still belongs to the open build and must
    // stay untouched.
    EXPECT_EQ(CountOf("Tyre.SetUp"), 0);
    EXPECT_EQ(CountOf("Rack.OnEnable"), 2);
    _world.FinishBuild();
    // Finishing the build also starts the tyre, without a frame. An object made in play outside a
    // build has to wait for the next frame instead.
    EXPECT_EQ(EntriesStartingWith("Tyre."),
              (std::vector<std::string>{"Tyre.SetUp", "Tyre.OnEnable", "Tyre.Start"}));
}

TEST_F(Lifecycle, ParentActivityDisablesAndEnablesTheWholeTree) {
    TestCoreProbe* bay = MakeProbe("Bay");
    TestCoreProbe* jack = MakeProbe("Jack", &bay->GetObject());
    RunFrames(1);
    // Drops the calls from creation and the first frame, so the exact comparison below holds just
    // what SetActive causes.
    CallLog().clear();

    bay->GetObject().SetActive(false);
    EXPECT_EQ(CallLog(), (std::vector<std::string>{"Bay.OnDisable", "Jack.OnDisable"}));
    // The jack's own flag stays on while its parent holds it inactive. That is why switching the
    // bay back on is enough to bring the jack back.
    EXPECT_FALSE(jack->GetObject().ActiveInHierarchy());
    EXPECT_TRUE(jack->GetObject().ActiveSelf());
    RunFrames(3);
    EXPECT_EQ(CountOf("Jack.Tick"), 0);

    CallLog().clear();
    bay->GetObject().SetActive(true);
    EXPECT_EQ(CallLog(), (std::vector<std::string>{"Bay.OnEnable", "Jack.OnEnable"}));
    RunFrames(1);
    EXPECT_EQ(CountOf("Jack.Tick"), 1);
}

// A copy is set up and enabled inside the call (a pooled suitcase has already been
// thrown when the caller gets it) but started later, after the caller filled it in.
TEST_F(Lifecycle, CopyMadeDuringPlayIsSetUpInsideTheCallAndStartedBeforeItsFirstTick) {
    Object* crate = _world.CreateTemplateObject("Crate");
    crate->AddComponent<TestCoreProbe>();
    TestCoreProbe* spawner = MakeProbe("Spawner");
    std::vector<std::string> seenAfterCall;
    int valueAtStart = -1;
    TestCoreProbe* made = nullptr;
    spawner->onTick = [&](TestCoreProbe& self) {
        // The hook runs on each tick; without this guard a second crate would be made in the next
        // frame.
        if (made) {
            return;
        }
        made = self.GetWorld().Instantiate(*crate)->GetComponent<TestCoreProbe>();
        // Taken before the caller touches the copy, so it shows what ran inside Instantiate alone.
        seenAfterCall = EntriesStartingWith("Crate.");
        // The value and the start hook are both set after the call returned. They still arrive in
        // time, because Start is held back to the next frame: valueAtStart becomes 7 and not the
        // default 0.
        made->SetValue(7);
        made->onStart = [&](TestCoreProbe& p) { valueAtStart = p.Value(); };
    };
    RunFrames(1);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(seenAfterCall, (std::vector<std::string>{"Crate.SetUp", "Crate.OnEnable"}));
    EXPECT_EQ(CountOf("Crate.Tick"), 0) << "not ticked in the frame it was made";

    RunFrames(1);
    EXPECT_EQ(valueAtStart, 7);
    // Physics ticks come before the frame tick, so Start has to precede both. Two frames of 1/60 s
    // add up to 0.033 s, enough for one step of 0.02 s, so a PhysicsTick is there to be found.
    EXPECT_TRUE(AllBefore({"Crate.Start"}, {"Crate.PhysicsTick", "Crate.Tick"}));
}

TEST_F(Lifecycle, ComponentAddedDuringPlayIsSetUpAtOnceAndStartedNextFrame) {
    TestCoreProbe* builder = MakeProbe("Builder");
    std::vector<std::string> seenAfterAdd;
    builder->onTick = [&](TestCoreProbe& self) {
        // The new object itself is the guard: once it can be found by name, no second one is made.
        if (self.GetWorld().FindByName("Fresh")) {
            return;
        }
        self.GetWorld().CreateObject("Fresh")->AddComponent<TestCoreProbe>();
        seenAfterAdd = EntriesStartingWith("Fresh.");
    };
    RunFrames(1);
    // AddComponent on a live object does the same as Instantiate: set-up and enable happen inside
    // the call, Start does not.
    EXPECT_EQ(seenAfterAdd, (std::vector<std::string>{"Fresh.SetUp", "Fresh.OnEnable"}));
    EXPECT_EQ(CountOf("Fresh.Start"), 0);
    RunFrames(1);
    EXPECT_EQ(EntriesStartingWith("Fresh."),
              (std::vector<std::string>{"Fresh.SetUp", "Fresh.OnEnable", "Fresh.Start", "Fresh.PhysicsTick",
                                        "Fresh.Tick"}));
}

TEST_F(Lifecycle, DisabledComponentIsNotTickedAndIsStartedWhenFirstEnabled) {
    TestCoreProbe* lamp = MakeProbe("Lamp");
    // The lamp was set up and enabled when it was made. Disabling it before any frame has run
    // leaves its Start pending, not dropped.
    lamp->SetEnabled(false);
    EXPECT_EQ(CountOf("Lamp.OnDisable"), 1);
    RunFrames(2);
    EXPECT_EQ(lamp->ticks, 0);
    EXPECT_EQ(lamp->physicsTicks, 0);
    EXPECT_EQ(CountOf("Lamp.Start"), 0);

    lamp->SetEnabled(true);
    RunFrames(1);
    // One enable at creation and one now, but a single Start, which the first frame after enabling
    // delivers in time for that frame's tick.
    EXPECT_EQ(CountOf("Lamp.OnEnable"), 2);
    EXPECT_EQ(CountOf("Lamp.Start"), 1);
    EXPECT_EQ(lamp->ticks, 1);
}

TEST_F(Lifecycle, DestroyHappensAtTheEndOfTheFrameAndTakesTheChildren) {
    TestCoreProbe* car = MakeProbe("Car");
    TestCoreProbe* wheel = MakeProbe("Wheel", &car->GetObject());
    TestCoreProbe* other = MakeProbe("Other");
    RunFrames(1);
    // A Ref turns false once its object is freed, which a raw pointer cannot show. The car and
    // wheel pointers must not be used after the frame that destroys them.
    const Ref<Object> carRef(&car->GetObject());
    const Ref<Object> wheelRef(&wheel->GetObject());
    bool aliveAfterDestroyCall = false;
    other->onTick = [&](TestCoreProbe& self) {
        // The hook keeps running in later frames, when the car is gone, so the reference is tested
        // first.
        if (carRef) {
            self.GetWorld().Destroy(carRef.Get());
            // The call only queues the car: it and its wheel can still be reached for the rest of
            // the tick.
            aliveAfterDestroyCall = carRef && wheelRef && carRef->IsDestroyQueued();
        }
    };
    // The car ticks before the other object and is still there during the frame.
    RunFrames(1);
    EXPECT_TRUE(aliveAfterDestroyCall);
    EXPECT_FALSE(carRef);
    EXPECT_FALSE(wheelRef);
    EXPECT_EQ(CountOf("Car.OnDestroy"), 1);
    EXPECT_EQ(CountOf("Wheel.OnDestroy"), 1);
    // The whole tree is disabled before any of it gets OnDestroy, so a parent's OnDestroy does not
    // run while a child is still enabled.
    EXPECT_TRUE(AllBefore({"Car.OnDisable", "Wheel.OnDisable"}, {"Car.OnDestroy", "Wheel.OnDestroy"}));
    // Other is the one object left; the wheel went with the car without a Destroy call of its own.
    EXPECT_EQ(_world.ObjectCount(), 1u);

    RunFrames(2);
    EXPECT_EQ(CountOf("Car.OnDestroy"), 1);
    // One tick in the first frame and one in the frame that destroyed it. Two more frames add
    // none.
    EXPECT_EQ(CountOf("Car.Tick"), 2);
}

TEST_F(Lifecycle, NeverSetUpObjectGetsNoOnDestroy) {
    TestCoreProbe* hidden = MakeProbe("Hidden");
    CallLog().clear();
    _world.BeginBuild();
    Object* late = _world.CreateObject("Late");
    // Switched off before the probe is added and while the build is open, so neither AddComponent
    // nor FinishBuild sets the probe up.
    late->SetActive(false);
    late->AddComponent<TestCoreProbe>();
    _world.FinishBuild();
    _world.Destroy(late);
    _world.Destroy(&hidden->GetObject());
    RunFrames(1);
    // OnDestroy is paired with SetUp: a component that never had the chance to acquire anything is
    // not asked to release it. Hidden was set up on creation and does get the call.
    EXPECT_EQ(CountOf("Late.OnDestroy"), 0);
    EXPECT_EQ(CountOf("Hidden.OnDestroy"), 1);
}

TEST_F(Lifecycle, DelayedDestroyCountsScaledGameTime) {
    TestCoreProbe* smoke = MakeProbe("Smoke");
    const Ref<Object> smokeRef(&smoke->GetObject());
    Time::SetTimeScale(0.5f);
    _world.Destroy(smokeRef.Get(), 1.0f);
    // One second of game time at half speed is two seconds of frames.
    RunFrames(110, 1.0f / 60.0f);
    // 110 frames of 1/60 s at half speed are about 0.92 s of game time, just short of the delay.
    EXPECT_TRUE(smokeRef);
    RunFrames(20, 1.0f / 60.0f);
    // After 130 frames the game time is about 1.08 s, so the delay of one second has passed.
    EXPECT_FALSE(smokeRef);
}

TEST_F(Lifecycle, PhysicsStepsAreFixedAndCountedFromScaledTime) {
    struct Case {
        float frameTime;
        int frames;
        float timeScale;
        int expectedSteps;
    };
    // The expected count is frames x frame time x scale / 0.02, so 120 frames of 1/60 s at half
    // speed give 1 s and 50 steps. The count is compared exactly: one step lost or gained through
    // rounding fails the row.
    const Case cases[] = {
        {1.0f / 60.0f, 60, 1.0f, 50},   // one second
        {1.0f / 30.0f, 30, 1.0f, 50},   // one second in bigger frames
        {0.02f, 10, 1.0f, 10},          // exactly one step a frame
        {1.0f / 60.0f, 120, 0.5f, 50},  // two seconds at half speed
        {1.0f / 60.0f, 30, 0.0f, 0},    // paused
    };
    for (const Case& c : cases) {
        // A fresh world for each row, so that neither time left over from the row before nor its
        // step count is carried in.
        World world;
        TestCoreProbe* body = world.CreateObject("Body")->AddComponent<TestCoreProbe>();
        body->logTicks = false;
        float tickDelta = 0.0f;
        // Reads the delta inside the frame tick, after the physics steps of the same frame have
        // run with the fixed step as their delta. The scaled frame time must be back by then.
        body->onTick = [&](TestCoreProbe&) { tickDelta = Time::DeltaTime(); };
        Time::SetTimeScale(c.timeScale);
        for (int i = 0; i < c.frames; ++i) {
            world.RunFrame(c.frameTime);
        }
        SCOPED_TRACE(testing::Message()
                     << "frame " << c.frameTime << " x" << c.frames << " scale " << c.timeScale);
        EXPECT_EQ(body->physicsTicks, c.expectedSteps);
        EXPECT_EQ(world.GetTime().physicsStepCount, static_cast<std::uint64_t>(c.expectedSteps));
        EXPECT_FLOAT_EQ(tickDelta, c.frameTime * c.timeScale);
        // While paused no step runs, and the probe's two fields still hold their initial zero and
        // false.
        if (c.expectedSteps > 0) {
            EXPECT_FLOAT_EQ(body->lastPhysicsDelta, Time::kFixedStep);
            EXPECT_TRUE(body->lastPhysicsInStep);
        }
        EXPECT_FALSE(Time::InPhysicsStep());
    }
}

TEST_F(Lifecycle, StalledFrameSimulatesAtMostAThirdOfASecond) {
    TestCoreProbe* body = MakeProbe("Body");
    body->logTicks = false;
    // Five seconds are cut to a third of a second, and 0.333 / 0.02 is 16.7, so 16 whole steps
    // fit. The bounds also allow 17.
    _world.RunFrame(5.0f);
    EXPECT_LE(_world.GetTime().time, 1.0 / 3.0 + 1e-6);
    EXPECT_GT(_world.GetTime().time, 0.3);
    EXPECT_LE(body->physicsTicks, 17);
    EXPECT_GE(body->physicsTicks, 16);
    EXPECT_LE(Time::DeltaTime(), 1.0f / 3.0f + 1e-6f);

    // Sped up, a frame of 0.25 s would be 0.75 s of game time: the cap is on game time.
    Time::SetTimeScale(3.0f);
    _world.RunFrame(0.25f);
    EXPECT_LE(Time::DeltaTime(), 1.0f / 3.0f + 1e-6f);
    // The cap applies to the scaled delta alone; the unscaled one still reports the full frame.
    EXPECT_FLOAT_EQ(Time::UnscaledDeltaTime(), 0.25f);
    Time::SetTimeScale(1.0f);
}

// An object may free another root at once while it is destroyed; freeing every
// root (a scene change, the world's end) must not then touch the freed one.
TEST_F(Lifecycle, RootFreedByAnotherRootsOnDestroyIsNotFreedTwice) {
    // Both ways of freeing every root are tried, because each has to cope with a root that
    // disappears during the walk.
    for (const bool sceneChange : {true, false}) {
        SCOPED_TRACE(sceneChange ? "scene change" : "world's end");
        CallLog().clear();
        {
            World world;
            TestCoreProbe* owner = world.CreateObject("Owner")->AddComponent<TestCoreProbe>();
            const Ref<Object> marker(world.CreateObject("Marker"));
            marker->AddComponent<TestCoreProbe>();
            // The reference is captured by value on purpose. marker is declared after world and so
            // leaves scope first, while in the second round this hook runs from the world's
            // destructor; a capture by reference would then point at a dead local.
            owner->onDestroy = [marker](TestCoreProbe& self) {
                self.GetWorld().DestroyImmediate(marker.Get());
            };
            world.RunFrame(0.02f);
            if (sceneChange) {
                world.BeginScene("Next");
                EXPECT_EQ(world.ObjectCount(), 0u);
            }
        }
        // In the scene-change round the world ends as well, right after. The count stays at one,
        // so neither object is destroyed again then.
        EXPECT_EQ(CountOf("Owner.OnDestroy"), 1);
        EXPECT_EQ(CountOf("Marker.OnDestroy"), 1);
    }
}

// Logs the world's calls to its systems.
class TestOrderSystem : public WorldSystem {
public:
    explicit TestOrderSystem(World&) {}
    void BeginFrame() override { Note("system.BeginFrame"); }
    void PhysicsStep(float step) override {
        Note("system.PhysicsStep");
        // A system is given the step as an argument, and Time::DeltaTime must agree with it during
        // the step, so code may read either.
        EXPECT_FLOAT_EQ(step, Time::kFixedStep);
        EXPECT_FLOAT_EQ(Time::DeltaTime(), Time::kFixedStep);
    }
    void AfterPhysicsStep() override { Note("system.AfterPhysicsStep"); }
    void FrameTick(float) override { Note("system.FrameTick"); }
    void EndFrame() override { Note("system.EndFrame"); }
    // Reads the name from the object, which therefore has to be intact still when the systems are
    // told.
    void OnObjectDestroyed(Object& object) override { Note("system.destroyed " + object.Name()); }
};

// Waits once for each kind of resume point. The first part is logged within a physics step; the
// second may not follow in the same frame, although that frame's tick is still to come, but one
// frame later.
Routine StepThenFrame() {
    co_await NextPhysicsStep();
    Note("routine.step");
    co_await NextFrame();
    Note("routine.frame");
}

TEST_F(Lifecycle, OneFrameRunsInTheGamesOrder) {
    _world.System<TestOrderSystem>();
    TestCoreProbe* probe = MakeProbe("Probe");
    TestCoreProbe* doomed = MakeProbe("Doomed");
    doomed->logTicks = false;
    // A first frame gets the Start calls out of the way. At 0.02 s a frame holds exactly one
    // physics step, which keeps the lists below fixed.
    _world.RunFrame(0.02f);
    const Subscription noting = _world.OnInput.Subscribe([] { Note("input"); });
    probe->StartRoutine(StepThenFrame());
    probe->onTick = [&](TestCoreProbe& self) {
        self.GetWorld().Destroy(&doomed->GetObject());
        self.GetWorld().RequestAtEndOfFrame([] { Note("end of frame"); });
    };
    CallLog().clear();
    _world.RunFrame(0.02f);
    // The routine resumes after the components' physics tick but before the systems step. Doomed
    // is disabled, destroyed and reported after all ticks, and the end-of-frame request runs later
    // still, so it sees a world without the destroyed object.
    EXPECT_EQ(CallLog(),
              (std::vector<std::string>{"system.BeginFrame", "input", "Probe.PhysicsTick", "routine.step",
                                        "system.PhysicsStep", "system.AfterPhysicsStep", "Probe.Tick",
                                        "system.FrameTick", "Doomed.OnDisable", "Doomed.OnDestroy",
                                        "system.destroyed Doomed", "end of frame", "system.EndFrame"}));
    // The hook must go before the next frame: doomed has been freed, and the hook would reach
    // through that pointer again.
    probe->onTick = nullptr;
    CallLog().clear();
    _world.RunFrame(0.02f);
    // The routine's second part runs after the systems' frame tick, in the place between ticking
    // and EndFrame.
    EXPECT_EQ(CallLog(),
              (std::vector<std::string>{"system.BeginFrame", "input", "Probe.PhysicsTick",
                                        "system.PhysicsStep", "system.AfterPhysicsStep", "Probe.Tick",
                                        "system.FrameTick", "routine.frame", "system.EndFrame"}));
}

// ---------------------------------------------------------------- systems

struct Counter {
    int created = 0;
    int frames = 0;
    int destroyed = 0;
};
// Kept outside the systems because each world, and its systems with it, is gone by the time the
// totals are checked.
Counter gLateSystem;

class TestLateSystem : public WorldSystem {
public:
    explicit TestLateSystem(World&) { ++gLateSystem.created; }
    void BeginFrame() override { ++gLateSystem.frames; }
};

class TestOtherLateSystem : public WorldSystem {
public:
    explicit TestOtherLateSystem(World&) {}
    void OnObjectDestroyed(Object&) override { ++gLateSystem.destroyed; }
};

// Systems are made lazily: one may ask for another while the world is calling
// every system (input asked for by the HUD in its frame start, for instance).
class TestEagerSystem : public WorldSystem {
public:
    explicit TestEagerSystem(World& world) : _world(world) {}
    // Asks again each frame. The first request makes the system in the middle of the world's own
    // walk over its systems, and later ones must return that same one.
    void BeginFrame() override { _world.System<TestLateSystem>(); }
    void EndFrame() override { _world.System<TestOtherLateSystem>(); }
    void OnObjectDestroyed(Object&) override { _world.System<TestOtherLateSystem>(); }
    void OnObjectActiveChanged(Object&) override { _world.System<TestLateSystem>(); }

private:
    World& _world;
};

TEST_F(Lifecycle, SystemMadeWhileSystemsAreCalledIsSafe) {
    gLateSystem = {};
    // Each round aims at a different callback as the place where a system is first made: the frame
    // start, a change of activity, or a destruction. Adding to a list while it is being walked can
    // move its entries, so each of these walks has to allow for it.
    for (int round = 0; round < 3; ++round) {
        World world;
        world.System<TestEagerSystem>();
        Object* a = world.CreateObject("A");
        switch (round) {
            case 0:
                world.RunFrame(0.02f);
                break;
            case 1:
                a->SetActive(false);
                break;
            case 2:
                world.DestroyImmediate(a);
                break;
        }
        // This frame runs in all rounds, so both late systems must exist afterwards: the frame
        // start asks for one and the frame end for the other.
        world.RunFrame(0.02f);
        EXPECT_NE(world.FindSystem<TestLateSystem>(), nullptr);
        EXPECT_NE(world.FindSystem<TestOtherLateSystem>(), nullptr);
    }
    // One for each of the three worlds, however many callbacks asked for it.
    EXPECT_EQ(gLateSystem.created, 3);
    EXPECT_GE(gLateSystem.frames, 3);
}

// A scene change asked for from a tick frees objects while the world is still
// walking its tick list: every object left must still tick exactly once a frame.
TEST_F(Lifecycle, SceneChangeFromATickIsSafe) {
    // Marks the probe's object to survive the scene change and hands the probe back, so making and
    // keeping fit in one line.
    auto keep = [&](TestCoreProbe* probe) {
        _world.KeepAcrossScenes(&probe->GetObject());
        return probe;
    };
    MakeProbe("Old0");
    // Kept and old objects alternate on purpose. Old0 goes from before the director in the tick
    // order and two others from after it, so a walk by plain position would skip or repeat the
    // kept ones behind them.
    TestCoreProbe* director = keep(MakeProbe("Director"));
    MakeProbe("Old1");
    MakeProbe("Old2");
    TestCoreProbe* firstKept = keep(MakeProbe("Kept1"));
    TestCoreProbe* secondKept = keep(MakeProbe("Kept2"));
    RunFrames(1);
    director->onTick = [](TestCoreProbe& self) {
        World& world = self.GetWorld();
        // The director survives and ticks again in the next frame, where this stops a second
        // change.
        if (world.ActiveSceneName() == "Next") {
            return;
        }
        world.BeginBuild();
        Object* fresh = world.CreateObject("Fresh");
        fresh->AddComponent<TestCoreProbe>();
        // Fresh exists before the scene begins, so it is handed over by name in the list;
        // otherwise it would be freed with the old scene's objects. The open build holds back its
        // set-up until the old ones are gone.
        world.BeginScene("Next", {fresh});
        world.FinishBuild();
    };
    RunFrames(2);
    EXPECT_EQ(_world.ActiveSceneName(), "Next");
    // The director, the two kept probes and Fresh.
    EXPECT_EQ(_world.ObjectCount(), 4u);
    EXPECT_EQ(CountOf("Old2.OnDestroy"), 1);
    EXPECT_EQ(CountOf("Fresh.Start"), 1);
    // One frame before the change and two after it, the frame of the change included.
    EXPECT_EQ(firstKept->ticks, 3);
    EXPECT_EQ(secondKept->ticks, 3);
    // Made in the first of the two frames, Fresh is not ticked until the second.
    EXPECT_EQ(CountOf("Fresh.Tick"), 1);
}

}  // namespace
}  // namespace ww::test
