// Routines: what each wait resumes after, awaiting other routines, and the ways a
// routine ends (stopped, its object deactivated or destroyed, a scene change).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/core_test_support.h"

namespace ww::test {
namespace {

using Routines = CoreTest;

// The result is written after the wait, so a caller that starts with -1 can tell a routine that is
// still waiting from one that has finished.
Routine CountFramesFor(float seconds, int* framesWaited) {
    const std::uint64_t from = Time::FrameCount();
    co_await WaitSeconds(seconds);
    *framesWaited = static_cast<int>(Time::FrameCount() - from);
}

// The name is taken by value because a routine outlives the call that makes it: a parameter by
// value is copied into the coroutine frame, while a reference to a temporary string would dangle
// after the first wait.
Routine OneFrame(std::string name) {
    Note(name + " before");
    co_await NextFrame();
    Note(name + " after");
}

Routine TwoSteps(std::string name) {
    Note(name + " before");
    co_await NextPhysicsStep();
    Note(name + " step 1");
    co_await NextPhysicsStep();
    Note(name + " step 2");
}

Routine Child(std::string name) {
    // The probe notes when it is destroyed, whether the routine reaches its end or is stopped
    // halfway. This is how the tests see that a coroutine frame was freed.
    ScopeProbe local(name + " local");
    Note(name + " begins");
    co_await NextFrame();
    Note(name + " ends");
}

Routine Parent() {
    Note("parent begins");
    co_await Child("child");
    Note("parent resumes");
    co_await Child("second child");
    Note("parent ends");
}

// The routine keeps the pointer and reads through it on each check, so the flag has to outlive the
// wait.
Routine WaitForFlag(const bool* flag) {
    co_await WaitUntil([flag] { return *flag; });
    Note("flag seen");
}

Routine Guarded(std::string name) {
    ScopeProbe local(name + " local");
    Note(name + " waits");
    co_await WaitSeconds(1.0f);
    Note(name + " resumed");
}

// Two coroutine frames are alive during the wait, this one and the one it awaits. Each holds a
// probe, so stopping the outer routine can be seen to free both.
Routine GuardedChild(std::string name) {
    ScopeProbe outer(name + " outer");
    co_await Guarded(name + " inner");
    Note(name + " after child");
}

// The loop has no way out, so a routine like this ends only when something outside ends it.
Routine EveryFrame(std::string name) {
    ScopeProbe local(name + " local");
    for (;;) {
        co_await NextFrame();
        Note(name + " frame");
    }
}

Routine DeactivateOwnObject(Object* object) {
    ScopeProbe local("self local");
    co_await NextFrame();
    Note("self deactivates");
    // The routine is itself running when this call ends the object's routines. A coroutine may be
    // destroyed only while suspended, so its frame has to live until the next co_await.
    object->SetActive(false);
    co_await NextFrame();
    Note("self after deactivation");
}

TEST_F(Routines, WaitSecondsCountsScaledGameTime) {
    struct Case {
        float seconds;
        float timeScale;
        float frameTime;
    };
    // Expected waits are seconds / (scale * frame time): 60 frames for the first case, 120 at half
    // speed, 15 for half a second at double speed, and 20 with the long frames.
    const Case cases[] = {
        {1.0f, 1.0f, 1.0f / 60.0f},
        {1.0f, 0.5f, 1.0f / 60.0f},
        {0.5f, 2.0f, 1.0f / 60.0f},
        {2.0f, 1.0f, 0.1f},
    };
    for (const Case& c : cases) {
        World world;
        TestCoreProbe* owner = world.CreateObject("Owner")->AddComponent<TestCoreProbe>();
        owner->logTicks = false;
        Time::SetTimeScale(c.timeScale);
        world.RunFrame(c.frameTime);
        int framesWaited = -1;
        owner->StartRoutine(CountFramesFor(c.seconds, &framesWaited));
        // The limit of 1000 frames ends the loop if the wait does not finish. framesWaited is then
        // still -1 and the check below fails instead of hanging.
        for (int i = 0; i < 1000 && framesWaited < 0; ++i) {
            world.RunFrame(c.frameTime);
        }
        const double expected = c.seconds / (c.timeScale * c.frameTime);
        SCOPED_TRACE(testing::Message() << c.seconds << " s at scale " << c.timeScale);
        // Adding up frame times in floating point may reach the limit one frame early or late,
        // hence the margin of one.
        EXPECT_NEAR(framesWaited, expected, 1.0);
    }
}

Routine CountFramesUnscaled(float seconds, int* framesWaited) {
    const std::uint64_t from = Time::FrameCount();
    co_await WaitSecondsUnscaled(seconds);
    *framesWaited = static_cast<int>(Time::FrameCount() - from);
}

// While the game is paused (time scale 0) only waits in real time go on.
TEST_F(Routines, PausedGameStopsScaledWaitsButNotUnscaledOnes) {
    TestCoreProbe* owner = MakeProbe("Owner");
    owner->logTicks = false;
    Time::SetTimeScale(0.0f);
    int scaled = -1;
    int unscaled = -1;
    owner->StartRoutine(CountFramesFor(0.5f, &scaled));
    owner->StartRoutine(CountFramesUnscaled(0.5f, &unscaled));
    // 100 frames of 0.01 s are one second of real time, so the unscaled wait ends around frame 50,
    // while game time has not moved at all.
    RunFrames(100, 0.01f);
    EXPECT_EQ(scaled, -1);
    EXPECT_NEAR(unscaled, 50, 1);
    Time::SetTimeScale(1.0f);
    // The scaled wait starts from nothing here and needs 50 more frames, 150 in all since it
    // began. The 51st leaves room for rounding.
    RunFrames(51, 0.01f);
    EXPECT_NEAR(scaled, 150, 1);
}

TEST_F(Routines, NextFrameResumesAfterTheNextFramesTicks) {
    TestCoreProbe* owner = MakeProbe("Owner");
    RunFrames(1, 0.02f);
    owner->onTick = [](TestCoreProbe& self) {
        // The second tick falls in the second frame. Starting the routine from inside a tick is
        // the delicate moment, because this frame has yet to resume its waiting routines and must
        // leave the new one out.
        if (self.ticks == 2) {
            self.StartRoutine(OneFrame("r"));
        }
    };
    RunFrames(1, 0.02f);
    EXPECT_EQ(CountOf("r before"), 1);
    EXPECT_EQ(CountOf("r after"), 0) << "not in the same frame";
    CallLog().clear();
    RunFrames(1, 0.02f);
    EXPECT_EQ(CallLog(), (std::vector<std::string>{"Owner.PhysicsTick", "Owner.Tick", "r after"}));
}

TEST_F(Routines, NextPhysicsStepResumesAfterTheStepsPhysicsTicks) {
    TestCoreProbe* owner = MakeProbe("Owner");
    RunFrames(1, 0.02f);
    owner->StartRoutine(TwoSteps("r"));
    CallLog().clear();
    // Two steps in this frame: one resume after each step's physics ticks, both before the frame tick.
    RunFrames(1, 0.04f);
    EXPECT_EQ(CallLog(), (std::vector<std::string>{"Owner.PhysicsTick", "r step 1", "Owner.PhysicsTick",
                                                   "r step 2", "Owner.Tick"}));
}

TEST_F(Routines, NextPhysicsStepWaitsForAFrameThatHasAStep) {
    TestCoreProbe* owner = MakeProbe("Owner");
    owner->logTicks = false;
    RunFrames(1, 0.02f);
    owner->StartRoutine(TwoSteps("r"));
    // A physics step is 0.02 s, so this frame covers half of one and the next completes it. The
    // two together give a single step, which serves the first wait and leaves the second pending.
    RunFrames(1, 0.01f);  // no step due yet
    EXPECT_EQ(CountOf("r step 1"), 0);
    RunFrames(1, 0.01f);
    EXPECT_EQ(CountOf("r step 1"), 1);
    EXPECT_EQ(CountOf("r step 2"), 0);
}

TEST_F(Routines, AwaitedRoutineRunsToItsEndThenTheAwaiterContinues) {
    TestCoreProbe* owner = MakeProbe("Owner");
    owner->logTicks = false;
    const RoutineHandle handle = owner->StartRoutine(Parent());
    // StartRoutine runs the body at once up to its first real wait, through the awaited child as
    // well. That is why both have begun before the owner's Start, which comes with the first
    // frame.
    EXPECT_EQ(CallLog(),
              (std::vector<std::string>{"Owner.SetUp", "Owner.OnEnable", "parent begins", "child begins"}));
    CallLog().clear();
    RunFrames(1);
    // The child's end, the parent's return and the start of the second child all happen in one
    // frame. Awaiting a routine costs no extra frame, and the child's locals are freed before the
    // parent goes on.
    EXPECT_EQ(CallLog(), (std::vector<std::string>{"Owner.Start", "child ends", "child local freed",
                                                   "parent resumes", "second child begins"}));
    EXPECT_TRUE(handle.Running());
    RunFrames(1);
    EXPECT_EQ(CountOf("parent ends"), 1);
    EXPECT_EQ(CountOf("second child local freed"), 1);
    EXPECT_FALSE(handle.Running());
    // Finished routines have to leave the world's list as well, or it would grow for as long as
    // the scene lasts.
    EXPECT_EQ(_world.RunningRoutineCount(), 0u);
}

TEST_F(Routines, WaitUntilResumesOnTheFirstFrameTheConditionHolds) {
    TestCoreProbe* owner = MakeProbe("Owner");
    owner->logTicks = false;
    bool flag = false;
    owner->StartRoutine(WaitForFlag(&flag));
    RunFrames(3);
    EXPECT_EQ(CountOf("flag seen"), 0);
    flag = true;
    RunFrames(1);
    EXPECT_EQ(CountOf("flag seen"), 1);

    // A condition that already holds does not wait at all.
    CallLog().clear();
    // The note is there right after StartRoutine with no frame run, so the condition is tested
    // once before the routine suspends.
    owner->StartRoutine(WaitForFlag(&flag));
    EXPECT_EQ(CountOf("flag seen"), 1);
}

TEST_F(Routines, WaitForResumesOnceTheOtherRoutineEnded) {
    TestCoreProbe* owner = MakeProbe("Owner");
    owner->logTicks = false;
    RoutineHandle first = owner->StartRoutine(Guarded("first"));
    // The handle is passed as a parameter rather than captured, because captures stay in the
    // lambda object while parameters are copied into the coroutine frame.
    auto waiter = [](RoutineHandle other) -> Routine {
        co_await WaitFor(other);
        Note("waiter done");
    };
    owner->StartRoutine(waiter(first));
    RunFrames(5);
    EXPECT_EQ(CountOf("waiter done"), 0);
    // Being stopped counts as ended, so a waiter is released and does not hang on a routine that
    // will not finish.
    owner->StopRoutine(first);
    EXPECT_FALSE(first.Running());
    RunFrames(1);
    EXPECT_EQ(CountOf("waiter done"), 1);
}

TEST_F(Routines, StoppedRoutineNeverContinuesAndFreesItsLocals) {
    TestCoreProbe* owner = MakeProbe("Owner");
    owner->logTicks = false;
    RoutineHandle plain = owner->StartRoutine(Guarded("plain"));
    RoutineHandle nested = owner->StartRoutine(GuardedChild("nested"));
    // A copy of the handle must see the stop too, although it was not the one handed to
    // StopRoutine.
    RoutineHandle kept = nested;
    RunFrames(2);
    EXPECT_TRUE(plain.Running());
    owner->StopRoutine(plain);
    owner->StopRoutine(nested);
    // The locals are freed inside StopRoutine, with no frame in between. For the nested routine
    // that covers the awaited frame and the one awaiting it.
    EXPECT_EQ(CountOf("plain local freed"), 1);
    EXPECT_EQ(CountOf("nested inner local freed"), 1);
    EXPECT_EQ(CountOf("nested outer freed"), 1);
    EXPECT_FALSE(kept.Running());
    // These frames go well past the one-second wait, so a stopped routine left in some waiting
    // list would show up here.
    RunFrames(120);
    EXPECT_EQ(CountOf("plain resumed"), 0);
    EXPECT_EQ(CountOf("nested inner resumed"), 0);
    EXPECT_EQ(CountOf("nested after child"), 0);
}

TEST_F(Routines, RoutineRunsToItsEndWithoutBeingStopped) {
    TestCoreProbe* owner = MakeProbe("Owner");
    owner->logTicks = false;
    RoutineHandle handle = owner->StartRoutine(Guarded("r"));
    EXPECT_TRUE(handle.Running());
    RunFrames(70);
    EXPECT_EQ(CountOf("r resumed"), 1);
    EXPECT_EQ(CountOf("r local freed"), 1);
    EXPECT_FALSE(handle.Running());
    // A default handle belongs to no routine and can be asked without harm.
    EXPECT_FALSE(RoutineHandle().Running());
}

// The ways an owner's routines end, or do not.
TEST_F(Routines, OwnerStateDecidesWhetherRoutinesGoOn) {
    enum class Change {
        disableComponent,
        deactivateObject,
        deactivateParent,
        destroyObject,
        destroyComponent
    };
    struct Case {
        const char* name;
        Change change;
        bool keepsRunning;
    };
    const Case cases[] = {
        {"disable component", Change::disableComponent, true},
        {"deactivate object", Change::deactivateObject, false},
        {"deactivate parent", Change::deactivateParent, false},
        {"destroy object", Change::destroyObject, false},
        {"destroy component", Change::destroyComponent, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing at the start also removes what the previous case's world noted while it was
        // torn down at the end of the loop body, such as the locals of a routine that was still
        // running.
        CallLog().clear();
        World world;
        Object* parent = world.CreateObject("Parent");
        TestCoreProbe* owner = world.CreateObject("Owner", parent)->AddComponent<TestCoreProbe>();
        owner->logTicks = false;
        RoutineHandle handle = owner->StartRoutine(EveryFrame("r"));
        world.RunFrame(0.02f);
        ASSERT_EQ(CountOf("r frame"), 1);
        switch (c.change) {
            case Change::disableComponent:
                owner->SetEnabled(false);
                break;
            case Change::deactivateObject:
                owner->GetObject().SetActive(false);
                break;
            case Change::deactivateParent:
                parent->SetActive(false);
                break;
            case Change::destroyObject:
                world.Destroy(&owner->GetObject());
                break;
            case Change::destroyComponent:
                world.Destroy(owner);
                break;
        }
        // Destruction waits for the end of the frame: the routine still runs this frame.
        for (int i = 0; i < 3; ++i) {
            world.RunFrame(0.02f);
        }
        const bool destroyed = c.change == Change::destroyObject || c.change == Change::destroyComponent;
        // One frame was counted before the change. A routine that goes on adds three more for 4,
        // one whose owner is destroyed gets the rest of that frame for 2, and deactivation stops
        // it at once for 1.
        EXPECT_EQ(CountOf("r frame"), c.keepsRunning ? 4 : (destroyed ? 2 : 1));
        EXPECT_EQ(handle.Running(), c.keepsRunning);
        EXPECT_EQ(CountOf("r local freed"), c.keepsRunning ? 0 : 1);
    }
}

TEST_F(Routines, RoutineThatDeactivatesItsOwnObjectEndsCleanly) {
    TestCoreProbe* owner = MakeProbe("Owner");
    owner->logTicks = false;
    RoutineHandle handle = owner->StartRoutine(DeactivateOwnObject(&owner->GetObject()));
    TestCoreProbe* other = MakeProbe("Other");
    other->logTicks = false;
    // This routine belongs to another object and stands behind the first one in starting order, so
    // it shows that ending one during the walk neither ends nor skips the next.
    RoutineHandle otherHandle = other->StartRoutine(EveryFrame("other"));
    RunFrames(3);
    EXPECT_EQ(CountOf("self deactivates"), 1);
    EXPECT_EQ(CountOf("self after deactivation"), 0);
    EXPECT_EQ(CountOf("self local freed"), 1);
    EXPECT_FALSE(handle.Running());
    EXPECT_TRUE(otherHandle.Running());
    EXPECT_EQ(CountOf("other frame"), 3);
    // Routines cannot start on an inactive object.
    EXPECT_FALSE(owner->StartRoutine(EveryFrame("late")).Running());
    // The refused start returns a handle that is not running and leaves an error in the log, so
    // the caller need not handle a failure by itself.
    EXPECT_TRUE(_log.Contains(LogLevel::error, "inactive object"));
}

Routine ChangeSceneLater(World* world) {
    co_await NextFrame();
    // The objects not marked to be kept go away here, together with their routines, while this
    // routine is in the middle of being resumed.
    world->BeginScene("Next");
    Note("scene changed");
    co_await NextFrame();
    Note("changer resumed");
}

// A scene change from inside a routine frees other routines while the world is
// still walking its routine list.
TEST_F(Routines, SceneChangeFromARoutineIsSafe) {
    TestCoreProbe* director = MakeProbe("Director");
    director->logTicks = false;
    // The director has to be kept, or the scene change would end the very routine that asked for
    // it.
    _world.KeepAcrossScenes(&director->GetObject());
    std::vector<RoutineHandle> handles;
    for (int i = 0; i < 4; ++i) {
        TestCoreProbe* old = MakeProbe("Old" + std::to_string(i));
        old->logTicks = false;
        handles.push_back(old->StartRoutine(EveryFrame("old" + std::to_string(i))));
    }
    RoutineHandle changer = director->StartRoutine(ChangeSceneLater(&_world));
    // This object's routine starts after the one that changes the scene, so the walk still has to
    // reach it once the four before it have been removed.
    TestCoreProbe* after = MakeProbe("After");
    after->logTicks = false;
    _world.KeepAcrossScenes(&after->GetObject());
    RoutineHandle kept = after->StartRoutine(EveryFrame("kept"));
    RunFrames(3);
    EXPECT_EQ(CountOf("scene changed"), 1);
    EXPECT_EQ(CountOf("changer resumed"), 1);
    for (const RoutineHandle& h : handles) {
        EXPECT_FALSE(h.Running());
    }
    EXPECT_EQ(CountOf("old3 local freed"), 1);
    // Three frames give exactly three notes, so the removal made the walk neither miss this
    // routine nor resume it twice.
    EXPECT_EQ(CountOf("kept frame"), 3);
    EXPECT_TRUE(kept.Running());
    // The changer used the first frame to change the scene and the second to finish, so it has
    // ended by itself.
    EXPECT_FALSE(changer.Running());
}

}  // namespace
}  // namespace ww::test
