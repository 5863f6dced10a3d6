#pragma once
// Small pieces shared by the core tests: a call log, a probe component that
// writes every lifecycle call into it, and a fixture that owns a world.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/fields.h"
#include "platform/core/log.h"
#include "platform/core/world.h"

namespace ww::test {

// Every probe and routine of a test appends here, as "Object.Call".
std::vector<std::string>& CallLog();
void Note(std::string entry);
int CountOf(std::string_view entry);
// Index of the first entry equal to entry, or -1.
int IndexOf(std::string_view entry);
// Entries that begin with prefix, in order.
std::vector<std::string> EntriesStartingWith(std::string_view prefix);

// Records each lifecycle call as "ObjectName.Call" and runs the hook a test set for it.
class TestCoreProbe : public Component {
    WW_COMPONENT(TestCoreProbe, Component)
public:
    static void Describe(TypeBuilder<TestCoreProbe>& type);

    void SetUp() override;
    void OnEnable() override;
    void Start() override;
    void Tick() override;
    void PhysicsTick() override;
    void OnDisable() override;
    void OnDestroy() override;

    using Hook = std::function<void(TestCoreProbe&)>;
    Hook onSetUp, onEnable, onStart, onTick, onPhysicsTick, onDisable, onDestroy;
    // Ticks are frequent: they are only logged when asked for.
    bool logTicks = true;
    float lastPhysicsDelta = 0.0f;
    bool lastPhysicsInStep = false;
    int ticks = 0;
    int physicsTicks = 0;

    int Value() const { return _value; }
    void SetValue(int value) { _value = value; }

private:
    void Record(const char* call);
    int _value = 0;
};

// Runs when it leaves scope, so a test sees the locals of a stopped routine freed.
struct ScopeProbe {
    std::string name;
    explicit ScopeProbe(std::string n) : name(std::move(n)) {}
    ScopeProbe(const ScopeProbe&) = delete;
    ScopeProbe& operator=(const ScopeProbe&) = delete;
    ~ScopeProbe() { Note(name + " freed"); }
};

class CoreTest : public ::testing::Test {
protected:
    CoreTest();
    ~CoreTest() override;

    // An object in play with a probe on it.
    TestCoreProbe* MakeProbe(const std::string& name, Object* parent = nullptr);
    void RunFrames(int count, float frameTime = 1.0f / 60.0f);

    LogCapture _log;
    World _world;
};

}  // namespace ww::test
