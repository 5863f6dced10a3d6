/*
 * Drives the animator through a small lift described in JSON and reads the results from the
 * current state, from the child objects the clips move, and from a probe that receives the clips'
 * events. Parameters are set between frames and take effect when the world runs the next one.
 * Tracks find their targets by object name, so the names in the JSON and in the scene have to
 * agree. The last two tests do without the fixture: one checks the parser's messages, the other
 * loads a controller from disk. That one swaps the process-wide content directory and has to put
 * it back.
 */
#include "platform/anim/animator.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/content/resources.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/time.h"
#include "platform/core/world.h"

namespace ww {

// Listens to the clips' events on the animated object.
class AnimEventProbe : public Component {
    WW_COMPONENT(AnimEventProbe, Component)
public:
    // The strings given here are what a clip's "operation" refers to. Renaming one without the
    // JSON would cut the event off from its method.
    static void Describe(TypeBuilder<AnimEventProbe>& type) {
        type.Operation("OnLifted", &AnimEventProbe::OnLifted);
        type.Operation("OnBeat", &AnimEventProbe::OnBeat);
    }
    // Stores the moment and not just a count, so a test can check both how often and when the
    // event came.
    void OnLifted() { liftedAt.push_back(Time::TimeSinceStart()); }
    // The argument comes from the event's "float" entry, 7 in the idle clip.
    void OnBeat(float value) { beats.push_back(value); }

    std::vector<double> liftedAt;
    std::vector<float> beats;
};
WW_REGISTER_COMPONENT(AnimEventProbe)

namespace {

// Also the tolerance for event times, since an event can be seen no more finely than one frame.
constexpr float kFrame = 0.05f;

// A lift: its platform rises on "liftUp" and sinks on "liftDown", a lamp comes on
// half-way up, and an arm layer can be blended in.
const char* const kLift = R"({
  "parameters": [
    {"name": "liftUp", "type": "trigger"},
    {"name": "liftDown", "type": "trigger"},
    {"name": "unused", "type": "trigger"},
    {"name": "Carrying", "type": "bool"},
    {"name": "Speed", "type": "float", "default": 0}
  ],
  "clips": {
    "up": {"duration": 1,
      "tracks": [
        {"target": "Platform", "property": "position",
         "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [0, 2, 0]}]},
        {"target": "Lamp", "property": "active",
         "keys": [{"time": 0, "value": false}, {"time": 0.5, "value": true}]}
      ],
      "events": [{"time": 0.8, "operation": "OnLifted"}]},
    "down": {"duration": 1,
      "tracks": [{"target": "Platform", "property": "position", "interpolation": "smooth",
                  "keys": [{"time": 0, "value": [0, 2, 0]}, {"time": 1, "value": [0, 0, 0]}]}]},
    "idle": {"duration": 2, "events": [{"time": 0.5, "operation": "OnBeat", "float": 7}]},
    "walk": {"duration": 1},
    "armsUp": {"duration": 1,
      "tracks": [{"target": "Arm", "property": "rotation", "keys": [{"time": 0, "value": [90, 0, 0]}]}]}
  },
  "layers": [
    {"name": "Base", "default": "Idle",
     "states": [
       {"name": "Idle", "clip": "idle", "loop": true},
       {"name": "Up", "clip": "up"},
       {"name": "Down", "clip": "down"},
       {"name": "Walk", "clip": "walk", "loop": true},
       {"name": "Carry"}
     ],
     "transitions": [
       {"from": "any", "to": "Up", "conditions": [{"trigger": "liftUp"}]},
       {"from": "Up", "to": "Down", "conditions": [{"trigger": "liftDown"}]},
       {"from": "Down", "to": "Idle", "exitTime": 1},
       {"from": "Idle", "to": "Walk", "conditions": [{"float": "Speed", "greater": 0.1}]},
       {"from": "Walk", "to": "Idle", "conditions": [{"float": "Speed", "less": 0.1}]},
       {"from": "Idle", "to": "Carry", "conditions": [{"bool": "Carrying", "equals": true}]},
       {"from": "Carry", "to": "Idle", "conditions": [{"bool": "Carrying", "equals": false}]}
     ]},
    {"name": "Arms", "weight": 0, "states": [{"name": "Hold", "clip": "armsUp", "loop": true}]}
  ]
})";

std::shared_ptr<const anim::Controller> LiftController() {
    std::vector<std::string> errors;
    auto controller = anim::ParseController(nlohmann::json::parse(kLift), "Lift", errors);
    // The message is built only when the check fails, and then the list has at least one entry, so
    // front() is not reached on an empty list.
    EXPECT_TRUE(errors.empty()) << errors.front();
    return controller;
}

class AnimTest : public ::testing::Test {
protected:
    // The probe sits on the same object as the animator, where the events are delivered, and the
    // three children carry the names the tracks look for. LogCapture still counts entries while
    // the log is quiet.
    AnimTest() {
        Log::SetQuiet(true);
        lift = world.CreateObject("Lift");
        platform = world.CreateObject("Platform", lift);
        lamp = world.CreateObject("Lamp", lift);
        arm = world.CreateObject("Arm", lift);
        probe = lift->AddComponent<AnimEventProbe>();
        animator = lift->AddComponent<Animator>();
        animator->SetController(LiftController());
    }

    // The small margin stops rounding in the running sum from adding a frame: 0.5 s is meant to be
    // exactly 10 frames, which the position checks depend on.
    void Run(float seconds) {
        for (float t = 0.0f; t < seconds - 1e-4f; t += kFrame) {
            world.RunFrame(kFrame);
        }
    }

    World world;
    Object* lift = nullptr;
    Object* platform = nullptr;
    Object* lamp = nullptr;
    Object* arm = nullptr;
    AnimEventProbe* probe = nullptr;
    Animator* animator = nullptr;
};

TEST_F(AnimTest, EventFiresOnceAtItsTimeAndSoonerAtHigherSpeed) {
    struct Case {
        float speed;
        double expectedAt;
    };
    for (const Case c : {Case{1.0f, 0.8}, Case{2.0f, 0.4}}) {
        SCOPED_TRACE(c.speed);
        // The first case leaves the lift in Up with one recorded event, and nothing leads from Up
        // to itself. Clearing the list and going back to Idle lets the second case start over.
        probe->liftedAt.clear();
        animator->Play("Idle");
        animator->SetSpeed(c.speed);
        const double start = Time::TimeSinceStart();
        animator->SetTrigger("liftUp");
        // Three seconds outlast the one-second clip at either speed, so an event that fired again
        // would be counted.
        Run(3.0f);
        ASSERT_EQ(probe->liftedAt.size(), 1u);
        // The event sits at 0.8 s of the clip, so double speed brings it to 0.4 s. It may be
        // noticed up to one frame late but not early.
        EXPECT_GE(probe->liftedAt[0] - start, c.expectedAt - 1e-4);
        EXPECT_LT(probe->liftedAt[0] - start, c.expectedAt + kFrame);
    }
}

TEST_F(AnimTest, LoopingEventFiresOncePerLoopWithItsArgument) {
    // The idle clip is 2 s long with an event at 0.5 s.
    struct Case {
        float speed;
        std::size_t beats;
    };
    // At speed 1, 6.2 s pass the events at 0.5, 2.5 and 4.5, with the next at 6.5. At speed 2 the
    // clip runs 12.4 s and passes six, up to 10.5. At speed 0 clip time stands still.
    for (const Case c : {Case{1.0f, 3}, Case{2.0f, 6}, Case{0.0f, 0}}) {
        SCOPED_TRACE(c.speed);
        probe->beats.clear();
        animator->Play("Walk");
        world.RunFrame(kFrame);
        animator->SetSpeed(c.speed);
        // The counts need Idle to begin at clip time 0. The first case ends 0.2 s into a loop;
        // carried on from there, the double-speed case would reach 12.6 s and count a seventh beat
        // at 12.5.
        animator->Play("Idle");
        Run(6.2f);
        EXPECT_EQ(probe->beats.size(), c.beats);
        for (const float value : probe->beats) {
            EXPECT_EQ(value, 7.0f);
        }
    }
}

TEST_F(AnimTest, TriggerNoTransitionUsesIsHarmless) {
    LogCapture log;
    animator->SetTrigger("unused");
    Run(0.5f);
    EXPECT_TRUE(animator->IsInState("Idle"));
    EXPECT_TRUE(animator->IsTriggerSet("unused")) << "stays set until a transition consumes it";
    EXPECT_FALSE(log.HasErrors()) << log.Text();

    animator->SetTrigger("neverDeclared");
    animator->SetTrigger("neverDeclared");
    animator->SetFloat("neverDeclared", 1.0f);
    Run(0.5f);
    EXPECT_TRUE(animator->IsInState("Idle"));
    // Three calls with the same unknown name give one error: it is reported once per name, not
    // once per call or kind of value.
    EXPECT_EQ(log.Count(LogLevel::error), 1) << log.Text();
    EXPECT_TRUE(log.Contains(LogLevel::error, "\"neverDeclared\"")) << log.Text();
}

TEST_F(AnimTest, TransitionConsumesItsTrigger) {
    animator->SetTrigger("liftUp");
    world.RunFrame(kFrame);
    EXPECT_TRUE(animator->IsInState("Up"));
    EXPECT_FALSE(animator->IsTriggerSet("liftUp"));

    // Already up: the trigger waits, unused, until a state it leads from is reached.
    animator->SetTrigger("liftUp");
    // Runs past the end of the one-second clip. Up neither loops nor has a way out by time, so it
    // holds, and the "any" transition does not restart the state it leads to.
    Run(1.5f);
    EXPECT_TRUE(animator->IsInState("Up"));
    EXPECT_TRUE(animator->IsTriggerSet("liftUp"));
    animator->SetTrigger("liftDown");
    // Both triggers are set now, and both have a transition that could follow. Only the step to
    // Down is taken in this frame.
    world.RunFrame(kFrame);
    EXPECT_TRUE(animator->IsInState("Down")) << "one transition per frame";
    EXPECT_FALSE(animator->IsTriggerSet("liftDown"));
    EXPECT_TRUE(animator->IsTriggerSet("liftUp"));
    world.RunFrame(kFrame);
    EXPECT_TRUE(animator->IsInState("Up")) << "the waiting trigger is taken from Down";
    EXPECT_FALSE(animator->IsTriggerSet("liftUp"));
}

TEST_F(AnimTest, MoveTrackPlacesTheChildAtTheKeys) {
    animator->SetTrigger("liftUp");
    // The frame that takes the transition also advances the new clip. Ten frames of 0.05 s give
    // clip time 0.5 and height 1.0; if the first frame did not count, the height would be 0.9.
    Run(0.5f);
    EXPECT_NEAR(platform->LocalPosition().y, 1.0f, 1e-4f) << "half-way between the keys";
    // Clip time would now be 1.5 s, half a second beyond the last key.
    Run(1.0f);
    EXPECT_NEAR(platform->LocalPosition().y, 2.0f, 1e-4f) << "holds the last key";

    animator->SetTrigger("liftDown");
    // smoothstep(0.25) is 3 * 0.0625 - 2 * 0.015625 = 0.15625, so the platform has sunk by 0.3125.
    Run(0.25f);
    // Smooth keys: 2 - 2 * smoothstep(0.25) instead of the linear 1.5.
    EXPECT_NEAR(platform->LocalPosition().y, 1.6875f, 1e-4f);
    // Long enough to finish the clip and leave through the exit time of 1, which needs no trigger.
    Run(2.0f);
    EXPECT_TRUE(animator->IsInState("Idle"));
    EXPECT_NEAR(platform->LocalPosition().y, 0.0f, 1e-4f) << "idle does not move it, so it stays down";
}

TEST_F(AnimTest, ShowHideTrackTogglesTheChild) {
    animator->SetTrigger("liftUp");
    // An active track switches at its keys and does not blend: at 0.25 s the key at 0 still holds,
    // and at 0.75 s the one at 0.5 has taken over.
    Run(0.25f);
    EXPECT_FALSE(lamp->ActiveSelf());
    Run(0.5f);
    EXPECT_TRUE(lamp->ActiveSelf());
}

TEST_F(AnimTest, BoolAndFloatConditions) {
    struct Step {
        const char* parameter;
        float value;
        const char* state;
    };
    // Each row plays one frame and builds on the row before. Carrying changes nothing in Walk,
    // which has no way to Carry. When Speed falls to 0 the first frame reaches Idle, and the
    // repeated row gives the frame that goes on to Carry.
    const Step steps[] = {
        {"Speed", 0.05f, "Idle"}, {"Speed", 0.5f, "Walk"},  {"Carrying", 1.0f, "Walk"},
        {"Speed", 0.0f, "Idle"},  {"Speed", 0.0f, "Carry"}, {"Carrying", 0.0f, "Idle"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(std::string(step.parameter) + " " + std::to_string(step.value));
        // The value column serves both kinds of parameter; for a bool, anything but 0 is true.
        if (std::string(step.parameter) == "Carrying") {
            animator->SetBool(step.parameter, step.value != 0.0f);
        } else {
            animator->SetFloat(step.parameter, step.value);
        }
        world.RunFrame(kFrame);
        EXPECT_EQ(animator->CurrentStateName(), step.state);
    }
}

TEST_F(AnimTest, LayerWeightBlendsOverTheLayersBelow) {
    // The arm clip holds 90 degrees, and the base layer has no track for the arm. Weight 0.5
    // therefore gives 45, and the final 0 shows that the arm returns and does not keep the last
    // blend.
    const float angles[][2] = {{0.0f, 0.0f}, {1.0f, 90.0f}, {0.5f, 45.0f}, {0.0f, 0.0f}};
    for (const auto& [weight, expected] : angles) {
        animator->SetLayerWeight(1, weight);
        world.RunFrame(kFrame);
        EXPECT_NEAR(math::Angle(arm->LocalRotation(), math::kIdentity), expected, 0.1f) << weight;
    }
    EXPECT_EQ(animator->GetLayerWeight(0), 1.0f);
    // The Arms layer names no default state, so it starts in the one it has.
    EXPECT_EQ(animator->CurrentStateName(1), "Hold");
}

TEST(AnimControllerFile, ProblemsNameTheirPlace) {
    // Each mistake sits in a place of its own, so the test also proves that the parser goes on
    // after the first problem and collects them all.
    const auto bad = nlohmann::json::parse(R"({
      "parameters": [{"name": "go", "type": "trigger"}, {"name": "n", "type": "integer"}],
      "clips": {"a": {"duration": 1, "tracks": [{"target": "X", "property": "spin",
                      "keys": [{"time": 0, "value": [0, 0, 0]}]}],
                      "events": [{"time": 2, "operation": "Late"}]},
                "b": {"duration": 1, "tracks": [{"target": "X", "keys": [{"time": 1, "value": [0, 0, 0]},
                                                                      {"time": 0, "value": [1, 0, 0]}]}]}},
      "layers": [{"states": [{"name": "A", "clip": "a"}, {"name": "B", "clip": "nope"}],
                  "transitions": [{"from": "A", "to": "C", "conditions": [{"trigger": "go"}]},
                                  {"from": "any", "to": "B", "conditions": [{"trigger": "stop"}]},
                                  {"from": "A", "to": "B"}]}]
    })");
    std::vector<std::string> errors;
    EXPECT_EQ(anim::ParseController(bad, "animations/Bad.json", errors), nullptr);
    const char* expected[] = {
        "animations/Bad.json: parameters[1].type: \"integer\" is not trigger, bool or float",
        "animations/Bad.json: clips.a.tracks[0].property: \"spin\" is not position, rotation, scale or "
        "active",
        "animations/Bad.json: clips.a.events[0].time: outside the clip",
        "animations/Bad.json: clips.b.tracks[0].keys[1].time: keys must be in time order",
        "animations/Bad.json: layers[0].states[1].clip: no clip named \"nope\"",
        "animations/Bad.json: layers[0].transitions[0].to: no state named \"C\"",
        "animations/Bad.json: layers[0].transitions[1].conditions[0]: no parameter named \"stop\"",
        "animations/Bad.json: layers[0].transitions[2]: needs conditions or an exit time",
    };
    std::string all;
    for (const std::string& e : errors) {
        all += e + "\n";
    }
    for (const char* message : expected) {
        bool found = false;
        for (const std::string& e : errors) {
            // rfind with position 0 can match only at the start, so this is a prefix test. Further
            // text after the expected words is accepted, as are extra errors and another order.
            found = found || e.rfind(message, 0) == 0;
        }
        EXPECT_TRUE(found) << message << "\nin:\n" << all;
    }
}

// The controller named by _controller comes from content/animations/<name>.json.
TEST(AnimatorContent, LoadsItsControllerByName) {
    Log::SetQuiet(true);
    const std::filesystem::path oldDir = Resources::ContentDir();
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "wrench_anim_test";
    std::filesystem::create_directories(dir / "animations");
    // The stream is a temporary that closes at the end of this statement, so the file is fully
    // written before anything reads it.
    std::ofstream(dir / "animations" / "TestLift.json") << kLift;
    Resources::SetContentDir(dir);
    // Loaded controllers are remembered, so they are dropped whenever the content directory
    // changes. Otherwise one loaded from the old directory could be used here.
    anim::ForgetLoadedControllers();

    World world;
    LogCapture log;
    Object* lift = world.CreateObject("Lift");
    world.CreateObject("Platform", lift);
    world.CreateObject("Lamp", lift);
    world.CreateObject("Arm", lift);
    lift->AddComponent<AnimEventProbe>();
    Object* missing = world.CreateObject("Missing");
    Animator* broken = missing->AddComponent<Animator>();
    // Checked first, so that renaming the field fails here with a clear cause.
    ASSERT_NE(TypeRegistry::Find("Animator")->FindField("_controller"), nullptr);
    Animator* animator = lift->AddComponent<Animator>();
    std::vector<std::string> unused;
    // Set the editor field as a scene file would.
    class NoRefs : public FieldReader {
        // The only field set here is a plain string, so the reader has no references or templates
        // to resolve.
        bool ReadRef(const Json&, Object*&, Component*&, std::string&) override { return false; }
        bool ReadTemplate(const Json&, Template&, std::string&) override { return false; }
    } reader;
    ASSERT_TRUE(ReadComponentFields(*animator, Json{{"_controller", "TestLift"}}, reader, unused));
    ASSERT_TRUE(ReadComponentFields(*broken, Json{{"_controller", "NoSuchController"}}, reader, unused));

    animator->SetTrigger("liftUp");
    broken->SetTrigger("liftUp");
    world.RunFrame(kFrame);
    // The second frame matters for the error count below: a failed load must be reported once and
    // not again on each frame.
    world.RunFrame(kFrame);
    EXPECT_TRUE(animator->IsInState("Up"));
    // Without a controller the animator has no state, and the trigger set on it adds no error of
    // its own.
    EXPECT_EQ(broken->CurrentStateName(), "");
    EXPECT_EQ(log.Count(LogLevel::error), 1) << log.Text();
    EXPECT_TRUE(log.Contains(LogLevel::error, "animations/NoSuchController.json")) << log.Text();

    // Both the directory and the remembered controllers are process-wide, so later tests would
    // otherwise look in a folder that is about to be deleted.
    Resources::SetContentDir(oldDir);
    anim::ForgetLoadedControllers();
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace ww
