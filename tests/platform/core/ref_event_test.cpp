// Weak references to objects and components, and multicast events whose
// handlers change the subscriptions or destroy things while being raised.

#include <gtest/gtest.h>

#include <string>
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
    // The id is known only once Subscribe has returned, so the handler captures the variable by
    // reference and reads it when the event is raised.
    SubscriptionId self = 0;
    self = event.Subscribe([&](int) {
        calls.push_back("self");
        event.Unsubscribe(self);
    });
    event.Subscribe([&](int) { calls.push_back("second"); });
    event.Subscribe([&](int) { calls.push_back("third"); });
    // The first entry goes away while the list is being walked, yet the two behind it must be
    // neither skipped nor called twice.
    event.Raise(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"self", "second", "third"}));
    calls.clear();
    event.Raise(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"second", "third"}));
    EXPECT_EQ(event.ListenerCount(), 2);
}

TEST(EventRaise, HandlerThatUnsubscribesALaterOneStopsItsCall) {
    Event<> event;
    std::vector<std::string> calls;
    SubscriptionId later = 0;
    // On the second raise this handler unsubscribes an id that is already gone, which must do no
    // harm.
    event.Subscribe([&] {
        calls.push_back("first");
        event.Unsubscribe(later);
    });
    event.Subscribe([&] { calls.push_back("second"); });
    later = event.Subscribe([&] { calls.push_back("later"); });
    event.Raise();
    event.Raise();
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second", "first", "second"}));
}

TEST(EventRaise, HandlerSubscribedDuringARaiseIsFirstCalledOnTheNext) {
    Event<> event;
    std::vector<std::string> calls;
    bool added = false;
    event.Subscribe([&] {
        calls.push_back("adder");
        if (!added) {
            added = true;
            // Enough new handlers that the list has to grow while it is being walked.
            for (int i = 0; i < 16; ++i) {
                // The index is captured by value, because the loop variable no longer exists when
                // the handler is called.
                event.Subscribe([&calls, i] { calls.push_back("new" + std::to_string(i)); });
            }
        }
    });
    event.Subscribe([&] { calls.push_back("old"); });
    event.Raise();
    EXPECT_EQ(calls, (std::vector<std::string>{"adder", "old"}));
    calls.clear();
    event.Raise();
    // The adder, the old handler and the 16 new ones make 18, called in the order in which they
    // subscribed. The flag stops the adder from adding another 16.
    EXPECT_EQ(calls.size(), 18u);
    EXPECT_EQ(calls[2], "new0");
}

TEST(EventRaise, UnsubscribeAllRemovesOnlyThatOwnersHandlers) {
    Event<> event;
    int a = 0;
    int b = 0;
    // An owner is just an address used as a key, so two plain ints are enough. Their values are
    // not used.
    int ownerA = 0;
    int ownerB = 0;
    event.Subscribe(&ownerA, [&] { ++a; });
    event.Subscribe(&ownerB, [&] { ++b; });
    event.Subscribe(&ownerA, [&] { ++a; });
    event.UnsubscribeAll(&ownerA);
    event.Raise();
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);
    EXPECT_EQ(event.ListenerCount(), 1);
    EXPECT_TRUE(event.HasListeners());
    // During a raise, too.
    event.Subscribe(&ownerA, [&] { event.UnsubscribeAll(&ownerB); });
    event.Subscribe(&ownerB, [&] { ++b; });
    // The order is now B, A, B. The first raise lifts b from 1 to 2, then A's handler removes both
    // of B's before the last one is reached. The second raise finds no B, so b stays at 2.
    event.Raise();
    event.Raise();
    EXPECT_EQ(b, 2);
}

TEST(EventRaise, NestedRaiseKeepsEveryHandlerConsistent) {
    Event<int> event;
    std::vector<std::string> calls;
    SubscriptionId once = 0;
    // The outer raise calls this handler, which removes itself and raises again. The inner raise
    // skips it and reaches the other handler at depth 1, and only then does the outer walk go on
    // to that handler at depth 0.
    once = event.Subscribe([&](int depth) {
        calls.push_back("once@" + std::to_string(depth));
        event.Unsubscribe(once);
        if (depth == 0) {
            event.Raise(1);
        }
    });
    event.Subscribe([&](int depth) { calls.push_back("always@" + std::to_string(depth)); });
    event.Raise(0);
    EXPECT_EQ(calls, (std::vector<std::string>{"once@0", "always@1", "always@0"}));
    EXPECT_EQ(event.ListenerCount(), 1);
}

// Listens to an event for as long as it is enabled, and keeps what it heard.
class TestCoreListener : public Component {
    WW_COMPONENT(TestCoreListener, Component)
public:
    Event<>* source = nullptr;
    std::vector<int> heard;

    // The source is followed without a null check, so it must be set before the component is
    // enabled. Passing this as the owner lets OnDisable drop the handler, whose captured pointer
    // would otherwise outlive the component.
    void OnEnable() override {
        source->Subscribe(this, [this] { heard.push_back(static_cast<int>(heard.size())); });
    }
    void OnDisable() override { source->UnsubscribeAll(this); }
};
WW_REGISTER_COMPONENT(TestCoreListener)

TEST_F(Events, HandlerMayDestroyTheObjectOfALaterHandler) {
    Event<> bell;
    Ref<Object> victim;
    // The reference is still empty when this handler subscribes, and is captured so that it can be
    // filled in later. On the second raise the victim is gone, so DestroyImmediate is called with
    // null.
    bell.Subscribe([&] { _world.DestroyImmediate(victim.Get()); });
    // The listeners subscribe when enabled, so they get their source before that.
    _world.BeginBuild();
    victim = _world.CreateObject("Victim");
    victim.Get()->AddComponent<TestCoreListener>()->source = &bell;
    TestCoreListener* kept = _world.CreateObject("Kept")->AddComponent<TestCoreListener>();
    kept->source = &bell;
    _world.FinishBuild();
    int callsAfter = 0;
    bell.Subscribe([&] { ++callsAfter; });

    bell.Raise();  // the victim's handler would write into a freed component
    EXPECT_EQ(kept->heard.size(), 1u);
    EXPECT_EQ(callsAfter, 1);
    // The destroying handler, the kept listener and the counter are left. The victim's own
    // subscription went when its component was disabled.
    EXPECT_EQ(bell.ListenerCount(), 3);
    bell.Raise();
    EXPECT_EQ(kept->heard.size(), 2u);
    // The bell is a local of this test, while the world belongs to the fixture and outlives it.
    _world.DestroyImmediate(&kept->GetObject());  // it unsubscribes from the bell, which goes first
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
    // This call frees the component, its event and the very closure that is running. When control
    // comes back to Raise, it may not read the event's members again without knowing that the
    // event still exists.
    bell->rung.Subscribe([&] { _world.DestroyImmediate(&bell->GetObject()); });
    bell->rung.Subscribe([&] { ++later; });
    bell->rung.Raise();  // the event is freed inside its own raise
    EXPECT_EQ(_world.FindByName("Bell"), nullptr);
    EXPECT_EQ(later, 0) << "handlers of a freed event are not called";
}

}  // namespace
}  // namespace ww::test
