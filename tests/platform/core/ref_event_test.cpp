// Weak references to objects and components, and multicast events whose
// handlers change the subscriptions or destroy things while being raised.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/core_test_support.h"
#include "platform/core/event.h"
#include "platform/core/object_memo.h"

namespace ww::test {
namespace {

using References = CoreTest;

TEST_F(References, ReadEmptyOnceTheTargetIsDestroyed) {
    enum class Way {
        destroyObject,
        destroyParent,
        destroyImmediate,
        destroyParentImmediate,
        destroyComponent
    };
    // emptyAtOnce tells whether references are empty right after the call or not until the next
    // frame has run. objectGone is false where the component alone is destroyed and its object
    // lives on.
    struct Case {
        const char* name;
        Way way;
        bool objectGone;
        bool emptyAtOnce;
    };
    const Case cases[] = {
        {"destroy the object", Way::destroyObject, true, false},
        {"destroy its parent", Way::destroyParent, true, false},
        {"destroy it immediately", Way::destroyImmediate, true, true},
        {"destroy its parent immediately", Way::destroyParentImmediate, true, true},
        {"destroy only the component", Way::destroyComponent, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World world;
        Object* parent = world.CreateObject("Parent");
        Object* target = world.CreateObject("Target", parent);
        TestCoreProbe* probe = target->AddComponent<TestCoreProbe>();
        // The references are made before the destruction and not touched again, so whatever they
        // report later comes from the target's fate. The component is held both as its base and as
        // its own type, since both must agree.
        const Ref<Object> objectRef(target);
        const Ref<Component> componentRef(probe);
        const Ref<TestCoreProbe> probeRef(probe);
        // One frame runs first, so the probe has been through its start before it is destroyed.
        world.RunFrame(0.02f);
        switch (c.way) {
            case Way::destroyObject:
                world.Destroy(target);
                break;
            case Way::destroyParent:
                world.Destroy(parent);
                break;
            case Way::destroyImmediate:
                world.DestroyImmediate(target);
                break;
            case Way::destroyParentImmediate:
                world.DestroyImmediate(parent);
                break;
            case Way::destroyComponent:
                world.Destroy(probe);
                break;
        }
        EXPECT_EQ(static_cast<bool>(componentRef), !c.emptyAtOnce);
        EXPECT_EQ(static_cast<bool>(probeRef), !c.emptyAtOnce);
        // Destroy merely marks the target. Until the frame ends, the object and its component can
        // still be reached and used, which is why the raw pointers are valid in this block.
        if (!c.emptyAtOnce) {
            EXPECT_EQ(objectRef.Get(), target);
            EXPECT_EQ(probeRef.Get(), probe);
            EXPECT_EQ(target->GetComponent<TestCoreProbe>(), probe);
        }
        // The pending destruction is carried out during this frame. With the immediate ways there
        // is nothing left to do, and the references must simply stay empty.
        world.RunFrame(0.02f);
        EXPECT_FALSE(componentRef);
        EXPECT_FALSE(probeRef);
        EXPECT_EQ(probeRef.Get(), nullptr);
        EXPECT_EQ(static_cast<bool>(objectRef), !c.objectGone);
        // The raw pointer may be followed only where the object survived. In the other cases it
        // dangles by now.
        if (!c.objectGone) {
            EXPECT_EQ(target->GetComponent<TestCoreProbe>(), nullptr);
            EXPECT_TRUE(target->Components().empty());
        }
        // Whichever way the component goes, directly, with its object or with the parent, it hears
        // of its destruction exactly once.
        EXPECT_EQ(CountOf("Target.OnDestroy"), 1);
        // The log is shared by the cases while the world is not, so an old note would be counted
        // in the next one.
        CallLog().clear();
    }
}

TEST_F(References, StayEmptyWhenNewObjectsAreMadeAfterwards) {
    Object* first = _world.CreateObject("First");
    const Ref<Object> ref(first);
    _world.DestroyImmediate(first);
    // New objects may well reuse the freed memory; the reference must not see them.
    for (int i = 0; i < 64; ++i) {
        _world.CreateObject("New" + std::to_string(i));
    }
    EXPECT_FALSE(ref);
    EXPECT_EQ(ref.Get(), nullptr);
    EXPECT_EQ(_world.FindByName("First"), nullptr);
}

// A memo keyed by object: its notes die with their objects, so an object made
// later at the freed address (whether the heap reuses it or not) starts clean.
TEST_F(References, ObjectMemoForgetsDestroyedObjects) {
    // The memo is told nothing about destruction by the test, so it has to notice by itself that a
    // key has died.
    ObjectMemo<double> leaveAloneUntil;
    Object* first = _world.CreateObject("First");
    leaveAloneUntil.Set(first, 30.0);
    ASSERT_NE(leaveAloneUntil.Find(first), nullptr);
    EXPECT_EQ(*leaveAloneUntil.Find(first), 30.0);

    _world.DestroyImmediate(first);
    // The pointer dangles here, so it may serve as a key but must not be followed.
    EXPECT_EQ(leaveAloneUntil.Find(first), nullptr);  // same address, no note

    // Many notes on short-lived objects: every live one keeps its own value.
    std::vector<Object*> alive;
    for (int i = 0; i < 200; ++i) {
        Object* o = _world.CreateObject("New" + std::to_string(i));
        leaveAloneUntil.Set(o, i);
        // Destroying each even object at once invites the heap to hand its address to the next
        // one, so old and new notes compete for the same key.
        if (i % 2 == 0) {
            _world.DestroyImmediate(o);
        } else {
            alive.push_back(o);
        }
    }
    for (std::size_t k = 0; k < alive.size(); ++k) {
        ASSERT_NE(leaveAloneUntil.Find(alive[k]), nullptr);
        // The survivors are the odd ones, so entry k was made with i = 2k + 1: alive[0] holds 1
        // and alive[3] holds 7.
        EXPECT_EQ(*leaveAloneUntil.Find(alive[k]), static_cast<double>(2 * k + 1));
    }
}

// ---------------------------------------------------------------- events

using Events = CoreTest;

TEST(EventRaise, HandlerThatUnsubscribesItselfIsNotCalledAgain) {
    Event<int> event;
    std::vector<std::string> calls;
    Subscription self;
    self = event.Subscribe([&](int) {
        calls.push_back("self");
        self.Reset();
    });
    const Subscription second = event.Subscribe([&](int) { calls.push_back("second"); });
    const Subscription third = event.Subscribe([&](int) { calls.push_back("third"); });
    event.Raise(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"self", "second", "third"}));
    calls.clear();
    event.Raise(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"second", "third"}));
    EXPECT_EQ(event.ListenerCount(), 2);
    EXPECT_FALSE(self.Active());
    EXPECT_TRUE(second.Active());
}

// A later handler ended during a raise, by Reset or by its handle's death, is
// not called by that raise.
TEST(EventRaise, HandlerEndedDuringARaiseIsNotCalledByIt) {
    enum class End { reset, destroyHandle, replaceHandle };
    const struct {
        const char* name;
        End end;
    } cases[] = {
        {"reset", End::reset},
        {"handle destroyed", End::destroyHandle},
        {"handle assigned another", End::replaceHandle},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Event<> event;
        std::vector<std::string> calls;
        auto later = std::make_unique<Subscription>();
        const Subscription first = event.Subscribe([&] {
            calls.push_back("first");
            switch (c.end) {
                case End::reset:
                    later->Reset();
                    break;
                case End::destroyHandle:
                    later.reset();
                    break;
                case End::replaceHandle:
                    *later = event.Subscribe([&] { calls.push_back("replacement"); });
                    break;
            }
        });
        const Subscription second = event.Subscribe([&] { calls.push_back("second"); });
        *later = event.Subscribe([&] { calls.push_back("later"); });
        event.Raise();
        EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));
        calls.clear();
        event.Raise();
        // (a replacement is replaced again before the raise reaches it)
        EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));
        EXPECT_EQ(event.ListenerCount(), c.end == End::replaceHandle ? 3 : 2);
    }
}

TEST(EventRaise, HandlerSubscribedDuringARaiseIsFirstCalledOnTheNext) {
    Event<> event;
    std::vector<std::string> calls;
    std::vector<Subscription> added;
    const Subscription adder = event.Subscribe([&] {
        calls.push_back("adder");
        if (added.empty()) {
            // Enough new handlers that the list has to grow while it is being walked.
            for (int i = 0; i < 16; ++i) {
                added.push_back(event.Subscribe([&calls, i] { calls.push_back("new" + std::to_string(i)); }));
            }
        }
    });
    const Subscription old = event.Subscribe([&] { calls.push_back("old"); });
    event.Raise();
    EXPECT_EQ(calls, (std::vector<std::string>{"adder", "old"}));
    calls.clear();
    event.Raise();
    EXPECT_EQ(calls.size(), 18u);
    EXPECT_EQ(calls[2], "new0");
}

TEST(EventRaise, NestedRaiseKeepsEveryHandlerConsistent) {
    Event<int> event;
    std::vector<std::string> calls;
    Subscription once;
    once = event.Subscribe([&](int depth) {
        calls.push_back("once@" + std::to_string(depth));
        once.Reset();
        if (depth == 0) {
            event.Raise(1);
        }
    });
    const Subscription always =
        event.Subscribe([&](int depth) { calls.push_back("always@" + std::to_string(depth)); });
    event.Raise(0);
    EXPECT_EQ(calls, (std::vector<std::string>{"once@0", "always@1", "always@0"}));
    EXPECT_EQ(event.ListenerCount(), 1);
}

// ---------------------------------------------------------------- subscription handles

// Every way a handle ends its subscription: the handler is not called again and
// the others are.
TEST(EventSubscription, EndsWhenItsHandleDiesOrIsReset) {
    enum class End { leaveScope, reset, assignEmpty, assignAnother };
    const struct {
        const char* name;
        End end;
    } cases[] = {
        {"handle leaves its scope", End::leaveScope},
        {"reset", End::reset},
        {"an empty handle assigned over it", End::assignEmpty},
        {"another subscription assigned over it", End::assignAnother},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Event<int> event;
        std::vector<int> ended;
        std::vector<int> kept;
        const Subscription keeper = event.Subscribe([&](int value) { kept.push_back(value); });
        {
            Subscription handle = event.Subscribe([&](int value) { ended.push_back(value); });
            event.Raise(1);
            switch (c.end) {
                case End::leaveScope:
                    break;
                case End::reset:
                    handle.Reset();
                    EXPECT_FALSE(handle.Active());
                    break;
                case End::assignEmpty:
                    handle = Subscription();
                    break;
                case End::assignAnother:
                    handle = event.Subscribe([](int) {});
                    EXPECT_TRUE(handle.Active());
                    break;
            }
            if (c.end == End::reset || c.end == End::assignEmpty) {
                EXPECT_EQ(event.ListenerCount(), 1);
            }
        }
        event.Raise(2);
        EXPECT_EQ(ended, (std::vector<int>{1}));
        EXPECT_EQ(kept, (std::vector<int>{1, 2}));
        EXPECT_EQ(event.ListenerCount(), 1);
        EXPECT_TRUE(keeper.Active());
    }
}

// The handle may outlive its event: ending it afterwards touches nothing (the
// sanitizer build sees any read of the freed event).
TEST(EventSubscription, HandleOutlivingItsEventEndsHarmlessly) {
    Subscription reset;
    Subscription dropped;
    Subscription moved;
    {
        Event<std::string> event;
        int calls = 0;
        reset = event.Subscribe([&](const std::string&) { ++calls; });
        dropped = event.Subscribe([&](const std::string&) { ++calls; });
        moved = event.Subscribe([&](const std::string&) { ++calls; });
        event.Raise("once");
        EXPECT_EQ(calls, 3);
        EXPECT_TRUE(reset.Active());
    }
    EXPECT_FALSE(reset.Active());
    reset.Reset();
    reset.Reset();
    const Subscription taken = std::move(moved);
    EXPECT_FALSE(taken.Active());
    // dropped and taken die here, after their event.
}

TEST(EventSubscription, MovedHandleKeepsTheSubscription) {
    Event<> event;
    int calls = 0;
    Subscription first = event.Subscribe([&] { ++calls; });
    Subscription second(std::move(first));
    EXPECT_FALSE(first.Active());
    EXPECT_TRUE(second.Active());
    first.Reset();  // the moved-from handle holds nothing
    event.Raise();
    EXPECT_EQ(calls, 1);

    // Into a container that grows (and moves its handles), then out again.
    std::vector<Subscription> held;
    held.push_back(std::move(second));
    for (int i = 0; i < 8; ++i) {
        held.push_back(event.Subscribe([&] { calls += 10; }));
    }
    event.Raise();
    EXPECT_EQ(calls, 1 + 1 + 80);
    Subscription back = std::move(held.front());
    held.clear();
    event.Raise();
    EXPECT_EQ(calls, 82 + 1);
    EXPECT_TRUE(back.Active());
}

// Listens to an event for as long as it is enabled, and keeps what it heard.
class TestCoreListener : public Component {
    WW_COMPONENT(TestCoreListener, Component)
public:
    Event<>* source = nullptr;
    std::vector<int> heard;

    void OnEnable() override {
        _heard = source->Subscribe([this] { heard.push_back(static_cast<int>(heard.size())); });
    }
    void OnDisable() override { _heard.Reset(); }

private:
    Subscription _heard;
};
WW_REGISTER_COMPONENT(TestCoreListener)

// Holds its subscription as a member and never ends it by hand.
class TestCoreHolder : public Component {
    WW_COMPONENT(TestCoreHolder, Component)
public:
    void Listen(Event<>& source, std::function<void()> handler) {
        _heard = source.Subscribe(std::move(handler));
    }

private:
    Subscription _heard;
};
WW_REGISTER_COMPONENT(TestCoreHolder)

TEST_F(Events, ComponentsHandlesEndWithIt) {
    Event<> bell;
    int heard = 0;
    TestCoreHolder* holder = _world.CreateObject("Holder")->AddComponent<TestCoreHolder>();
    holder->Listen(bell, [&] { ++heard; });
    bell.Raise();
    _world.Destroy(&holder->GetObject());
    _world.RunFrame(0.02f);
    bell.Raise();
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(bell.ListenerCount(), 0);
}

TEST_F(Events, ComponentMayOutliveTheEventItListensTo) {
    TestCoreHolder* holder = _world.CreateObject("Holder")->AddComponent<TestCoreHolder>();
    {
        Event<> bell;
        holder->Listen(bell, [] {});
    }
    _world.DestroyImmediate(&holder->GetObject());  // its handle dies after the event
}

TEST_F(Events, HandlerMayDestroyTheObjectOfALaterHandler) {
    Event<> bell;
    Ref<Object> victim;
    const Subscription destroyer = bell.Subscribe([&] { _world.DestroyImmediate(victim.Get()); });
    // The listeners subscribe when enabled, so they get their source before that.
    _world.BeginBuild();
    victim = _world.CreateObject("Victim");
    victim.Get()->AddComponent<TestCoreListener>()->source = &bell;
    TestCoreListener* kept = _world.CreateObject("Kept")->AddComponent<TestCoreListener>();
    kept->source = &bell;
    _world.FinishBuild();
    int callsAfter = 0;
    const Subscription after = bell.Subscribe([&] { ++callsAfter; });

    bell.Raise();  // the victim's handler would write into a freed component
    EXPECT_EQ(kept->heard.size(), 1u);
    EXPECT_EQ(callsAfter, 1);
    EXPECT_EQ(bell.ListenerCount(), 3);
    bell.Raise();
    EXPECT_EQ(kept->heard.size(), 2u);
    _world.DestroyImmediate(&kept->GetObject());  // it unsubscribes from the bell, which goes first
}

// The same when the later handler's holder is freed inside the raise.
TEST_F(Events, HandlerMayDestroyTheHolderOfALaterHandler) {
    Event<> bell;
    int heard = 0;
    TestCoreHolder* holder = _world.CreateObject("Holder")->AddComponent<TestCoreHolder>();
    const Subscription destroyer = bell.Subscribe([&] { _world.DestroyImmediate(&holder->GetObject()); });
    holder->Listen(bell, [&] { ++heard; });
    bell.Raise();
    EXPECT_EQ(heard, 0);
    EXPECT_EQ(bell.ListenerCount(), 1);
}

// Owns an event that others listen to (a button and its press, say).
class TestCoreBell : public Component {
    WW_COMPONENT(TestCoreBell, Component)
public:
    Event<> rung;
};
WW_REGISTER_COMPONENT(TestCoreBell)

TEST_F(Events, HandlerMayDestroyTheObjectThatOwnsTheEvent) {
    TestCoreBell* bell = _world.CreateObject("Bell")->AddComponent<TestCoreBell>();
    int later = 0;
    Subscription destroyer = bell->rung.Subscribe([&] { _world.DestroyImmediate(&bell->GetObject()); });
    const Subscription counter = bell->rung.Subscribe([&] { ++later; });
    bell->rung.Raise();  // the event is freed inside its own raise
    EXPECT_EQ(_world.FindByName("Bell"), nullptr);
    EXPECT_EQ(later, 0) << "handlers of a freed event are not called";
    EXPECT_FALSE(destroyer.Active());
}

}  // namespace
}  // namespace ww::test
