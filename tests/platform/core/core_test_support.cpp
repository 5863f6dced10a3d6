/*
 * Keeps one log of strings, shared by the whole test program, that probes write to and tests
 * search by whole entry or by prefix. A probe callback writes its entry before it runs its hook,
 * so anything the hook logs comes later; tick entries can be switched off while the counters still
 * advance. The fixture empties the log when it is built and again when it is destroyed, so entries
 * do not leak from one test into the next.
 */
#include "platform/core/core_test_support.h"

#include <algorithm>

namespace ww::test {

std::vector<std::string>& CallLog() {
    static std::vector<std::string> log;
    return log;
}

void Note(std::string entry) {
    CallLog().push_back(std::move(entry));
}

int CountOf(std::string_view entry) {
    return static_cast<int>(std::count(CallLog().begin(), CallLog().end(), entry));
}

int IndexOf(std::string_view entry) {
    const auto& log = CallLog();
    const auto it = std::find(log.begin(), log.end(), entry);
    // A missing entry gives -1, which is below any real index, so an order check such as
    // IndexOf(a) < IndexOf(b) also holds when a was never logged.
    return it == log.end() ? -1 : static_cast<int>(it - log.begin());
}

std::vector<std::string> EntriesStartingWith(std::string_view prefix) {
    std::vector<std::string> found;
    for (const std::string& entry : CallLog()) {
        if (entry.starts_with(prefix)) {
            found.push_back(entry);
        }
    }
    return found;
}

void TestCoreProbe::Describe(TypeBuilder<TestCoreProbe>& type) {
    type.Field("_value", &TestCoreProbe::_value);
}

void TestCoreProbe::Record(const char* call) {
    Note(GetObject().Name() + "." + call);
}

void TestCoreProbe::SetUp() {
    Record("SetUp");
    if (onSetUp) {
        onSetUp(*this);
    }
}

void TestCoreProbe::OnEnable() {
    Record("OnEnable");
    if (onEnable) {
        onEnable(*this);
    }
}

void TestCoreProbe::Start() {
    Record("Start");
    if (onStart) {
        onStart(*this);
    }
}

void TestCoreProbe::Tick() {
    ++ticks;
    if (logTicks) {
        Record("Tick");
    }
    if (onTick) {
        onTick(*this);
    }
}

void TestCoreProbe::PhysicsTick() {
    ++physicsTicks;
    // Sampled inside the callback, so a test can check after the frame what Time reported during
    // the step.
    lastPhysicsDelta = Time::DeltaTime();
    lastPhysicsInStep = Time::InPhysicsStep();
    if (logTicks) {
        Record("PhysicsTick");
    }
    if (onPhysicsTick) {
        onPhysicsTick(*this);
    }
}

void TestCoreProbe::OnDisable() {
    Record("OnDisable");
    if (onDisable) {
        onDisable(*this);
    }
}

void TestCoreProbe::OnDestroy() {
    Record("OnDestroy");
    if (onDestroy) {
        onDestroy(*this);
    }
}

WW_REGISTER_COMPONENT(TestCoreProbe)

CoreTest::CoreTest() {
    Log::SetQuiet(true);
    CallLog().clear();
}

CoreTest::~CoreTest() {
    // The hooks may hold references to the test's locals, which are gone by now;
    // the world's own teardown still calls OnDisable and OnDestroy.
    for (TestCoreProbe* probe : _world.FindAll<TestCoreProbe>(true)) {
        probe->onSetUp = probe->onEnable = probe->onStart = probe->onTick = nullptr;
        probe->onPhysicsTick = probe->onDisable = probe->onDestroy = nullptr;
    }
    CallLog().clear();
}

TestCoreProbe* CoreTest::MakeProbe(const std::string& name, Object* parent) {
    return _world.CreateObject(name, parent)->AddComponent<TestCoreProbe>();
}

void CoreTest::RunFrames(int count, float frameTime) {
    // A count of zero or less runs no frame.
    for (int i = 0; i < count; ++i) {
        _world.RunFrame(frameTime);
    }
}

}  // namespace ww::test
