// Physics: resting bodies, trigger reports (passing through, switching off,
// destruction), the character mover sliding along walls, ray casts and sphere
// overlaps by layer. Every scene is built in code.

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/fields.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/physics/character_mover.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"

namespace ww::test {
namespace {

// Writes every physics report its object receives, as "enter Other", "exit Other",
// "touch Other", "part Other" and "hit Other".
class PhysicsReportLog : public Component {
    WW_COMPONENT(PhysicsReportLog, Component)
public:
    void OnTriggerEnter(Collider& other) override { Add("enter ", other); }
    void OnTriggerExit(Collider& other) override { Add("exit ", other); }
    void OnCollisionEnter(Collider& other) override { Add("touch ", other); }
    void OnCollisionExit(Collider& other) override { Add("part ", other); }
    void OnControllerHit(const ControllerHit& hit) override {
        // Follows the collider pointer without a check, so a hit must name a collider.
        Add("hit ", *hit.collider);
        // Keeps a copy of the latest hit, so normal and body can be examined after the steps are
        // over. Until the first hit it holds its default values.
        lastHit = hit;
    }

    // Matches whole entries, verb and name together, as in "enter Visitor"; a verb alone counts
    // nothing.
    int Count(std::string_view event) const {
        return static_cast<int>(std::count(events.begin(), events.end(), std::string(event)));
    }
    std::string Text() const {
        std::string text;
        for (const std::string& e : events) {
            text += e + "; ";
        }
        return text;
    }

    std::vector<std::string> events;
    ControllerHit lastHit;

private:
    // Stores the name as text when the report arrives, so an entry stays readable after the other
    // object has been destroyed.
    void Add(const char* what, const Collider& other) { events.push_back(what + other.GetObject().Name()); }
};
WW_REGISTER_COMPONENT(PhysicsReportLog)

constexpr int kMoneyLayer = 7;

class PhysicsTest : public ::testing::Test {
protected:
    PhysicsWorld& Physics() { return world.System<PhysicsWorld>(); }

    // Without a Rigidbody the box is a static collider. Size is the full extent, not half of it:
    // the floor is 1 high with its centre at -0.5, and its top lies at 0.
    Object* Box(const std::string& name, const Vec3& position, const Vec3& size, bool trigger = false,
                Object* parent = nullptr) {
        Object* object = world.CreateObject(name, parent);
        object->SetPosition(position);
        auto* box = object->AddComponent<BoxCollider>();
        box->SetSize(size);
        box->SetTrigger(trigger);
        return object;
    }
    // Call this after the colliders are set up or before, as the tests need. Kinematic bodies are
    // moved by the test itself; the others are moved by the simulation.
    Rigidbody* Body(Object* object, float mass, bool kinematic = false, bool gravity = true) {
        auto* body = object->AddComponent<Rigidbody>();
        body->SetMass(mass);
        body->SetKinematic(kinematic);
        body->SetUseGravity(gravity);
        return body;
    }
    // Shares its name with the logging class. A plain Log(object) calls this helper, while
    // Log::SetQuiet still finds the class, because functions are ignored in front of a double
    // colon.
    PhysicsReportLog* Log(Object* object) { return object->AddComponent<PhysicsReportLog>(); }
    // A floor whose top is at height 0.
    Object* Floor() { return Box("Floor", Vec3(0.0f, -0.5f, 0.0f), Vec3(40.0f, 1.0f, 40.0f)); }
    void Step(int steps = 1) {
        for (int i = 0; i < steps; ++i) {
            // A frame exactly one fixed step long keeps frames and physics steps in line, so step
            // counts in the tests can be turned into time.
            world.RunFrame(Time::kFixedStep);
        }
    }

    World world;
};

// ---------------------------------------------------------------- bodies

TEST_F(PhysicsTest, DroppedMoneyBundleComesToRestAndReadsExactlyZero) {
    Object* floor = Floor();
    Object* bundle = Box("Bundle", Vec3(0.0f, 0.6f, 0.0f), Vec3(0.3f, 0.1f, 0.15f));
    bundle->SetEulerAngles(Vec3(0.0f, 30.0f, 0.0f));
    Rigidbody* body = Body(bundle, 0.1f);
    PhysicsReportLog* log = Log(bundle);

    // Ten steps are 0.2 s. With gravity near 9.8 the bundle falls about 0.2 m, while its underside
    // starts 0.55 m above the floor, so it is still in the air.
    Step(10);
    EXPECT_LT(body->Velocity().y, -1.0f) << "it falls";
    EXPECT_LT(bundle->Position().y, 0.6f) << "the fall is written back to the object";

    Step(200);
    EXPECT_TRUE(body->IsSleeping());
    // Compared exactly, not within a tolerance: a body at rest must report zero, not a tiny
    // leftover speed.
    EXPECT_EQ(body->Velocity(), Vec3(0.0f));
    EXPECT_EQ(body->AngularVelocity(), Vec3(0.0f));
    // The bundle is 0.1 high, so lying flat puts its centre at 0.05.
    EXPECT_NEAR(bundle->Position().y, 0.05f, 0.01f) << "lies flat on the floor";
    EXPECT_NEAR(bundle->EulerAngles().y, 30.0f, 1.0f);
    // Settling must not show up as a string of touch and part reports.
    EXPECT_EQ(log->Count("touch Floor"), 1) << log->Text();
    EXPECT_EQ(log->Count("part Floor"), 0) << log->Text();
    (void)floor;
}

TEST_F(PhysicsTest, ABodyWithItsColliderOffFallsAndLandsOnceItIsBackOn) {
    // A bundle thrown out of a pool: its collider is off for its first steps.
    Floor();
    Object* bundle = Box("Bundle", Vec3(0.0f, 1.0f, 0.0f), Vec3(0.3f, 0.1f, 0.15f));
    auto* box = bundle->GetComponent<BoxCollider>();
    // Switched off before the body is added, so the body begins without an active collider and
    // must fall all the same.
    box->SetEnabled(false);
    Rigidbody* body = Body(bundle, 0.1f);
    Step(5);
    EXPECT_LT(body->Velocity().y, -0.5f);
    EXPECT_LT(bundle->Position().y, 1.0f);
    // After five steps, 0.1 s, the bundle has dropped a few centimetres and is still far above the
    // floor, so the collider returns in free air.
    box->SetEnabled(true);
    Step(150);
    EXPECT_NEAR(bundle->Position().y, 0.05f, 0.01f);
    EXPECT_EQ(body->Velocity(), Vec3(0.0f));
}

TEST_F(PhysicsTest, SameSceneGivesTheSameRunToTheBit) {
    // Builds a world of its own on each call, so the second run cannot inherit anything from the
    // first. The fixture's world is not used.
    const auto run = [] {
        World w;
        Object* floor = w.CreateObject("Floor");
        floor->SetPosition(Vec3(0.0f, -0.5f, 0.0f));
        floor->AddComponent<BoxCollider>()->SetSize(Vec3(20.0f, 1.0f, 20.0f));
        std::vector<Object*> boxes;
        // Stacks twelve boxes 0.25 m apart, each turned 17 degrees further and shifted by 0, 0.05
        // or 0.1 m. Box 3 starts at x 0, height 1.05, turned 51 degrees. The uneven pile gives
        // many contacts at once, where a change in solving order would show.
        for (int i = 0; i < 12; ++i) {
            Object* box = w.CreateObject("Box" + std::to_string(i));
            box->SetPosition(
                Vec3(0.05f * static_cast<float>(i % 3), 0.3f + 0.25f * static_cast<float>(i), 0.0f));
            box->SetEulerAngles(Vec3(0.0f, 17.0f * static_cast<float>(i), 0.0f));
            box->AddComponent<BoxCollider>()->SetSize(Vec3(0.3f, 0.1f, 0.15f));
            box->AddComponent<Rigidbody>()->SetMass(0.1f);
            boxes.push_back(box);
        }
        for (int i = 0; i < 150; ++i) {
            w.RunFrame(Time::kFixedStep);
        }
        std::vector<float> poses;
        for (Object* box : boxes) {
            const Vec3 p = box->Position();
            const Quat q = box->Rotation();
            // Seven numbers per box, 84 in all, compared with plain equality, so the smallest
            // difference between the runs fails the test.
            poses.insert(poses.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w});
        }
        return poses;
    };
    EXPECT_EQ(run(), run());
}

// ---------------------------------------------------------------- triggers

enum class Visitor { dynamicBody, kinematicBody, movedStaticCollider, mover };

struct PassCase {
    const char* name;
    Visitor visitor;
};
void PrintTo(const PassCase& c, std::ostream* os) {
    *os << c.name;
}

class TriggerPassTest : public PhysicsTest, public ::testing::WithParamInterface<PassCase> {};

TEST_P(TriggerPassTest, PassingThroughATriggerEntersOnceAndExitsOnce) {
    // Reaches from -0.5 to 0.5 along x and from 0 to 2 in height, right across the visitor's path.
    Object* volume = Box("Volume", Vec3(0.0f, 1.0f, 0.0f), Vec3(1.0f, 2.0f, 1.0f), true);
    PhysicsReportLog* volumeLog = Log(volume);

    Object* visitor = world.CreateObject("Visitor");
    visitor->SetPosition(Vec3(-3.0f, 0.0f, 0.0f));
    CharacterMover* mover = nullptr;
    Rigidbody* body = nullptr;
    const Visitor kind = GetParam().visitor;
    // The mover brings its own shape, so it gets no box collider.
    if (kind == Visitor::mover) {
        mover = visitor->AddComponent<CharacterMover>();
        mover->SetRadius(0.3f);
    } else {
        visitor->AddComponent<BoxCollider>()->SetCenter(Vec3(0.0f, 0.5f, 0.0f));
        if (kind == Visitor::dynamicBody) {
            // No gravity for this visitor: there is no floor in the scene, and it would drop out
            // of the path.
            body = Body(visitor, 1.0f, false, false);
            // At 5 m/s a step of 0.02 s covers 0.1 m, the same as the stride below, so all kinds
            // of visitor cross at the same pace.
            body->SetVelocity(Vec3(5.0f, 0.0f, 0.0f));
        } else if (kind == Visitor::kinematicBody) {
            body = Body(visitor, 1.0f, true);
        }
    }
    PhysicsReportLog* visitorLog = Log(visitor);

    int enteredAtStep = -1;
    // Sixty strides of 0.1 m are 6 m, from x -3 to about 3, well past the far side of the volume.
    for (int step = 0; step < 60; ++step) {
        const Vec3 stride(0.1f, 0.0f, 0.0f);
        if (mover) {
            // Each kind is moved in its own way: the mover through Move, the kinematic body and
            // the bare collider by shifting the object, and the dynamic body by its velocity.
            mover->Move(stride);
        } else if (kind != Visitor::dynamicBody) {
            visitor->Translate(stride);
        }
        Step();
        // Looks at the first entry alone, while the visitor is still inside, so an exit reported
        // in the same step would be noticed.
        if (enteredAtStep < 0 && volumeLog->Count("enter Visitor") == 1) {
            enteredAtStep = step;
            EXPECT_LT(std::abs(visitor->Position().x), 1.5f) << "entered only on reaching the volume";
            EXPECT_EQ(volumeLog->Count("exit Visitor"), 0);
        }
    }
    EXPECT_GT(visitor->Position().x, 2.0f) << "went through: a trigger blocks nothing";
    EXPECT_GE(enteredAtStep, 0);
    // Comparing the whole list rules out repeated reports while inside, and both sides must hear
    // the same pair.
    EXPECT_EQ(volumeLog->events, (std::vector<std::string>{"enter Visitor", "exit Visitor"}));
    EXPECT_EQ(visitorLog->events, (std::vector<std::string>{"enter Volume", "exit Volume"}));
}

INSTANTIATE_TEST_SUITE_P(Visitors, TriggerPassTest,
                         ::testing::Values(PassCase{"dynamicBody", Visitor::dynamicBody},
                                           PassCase{"kinematicBody", Visitor::kinematicBody},
                                           PassCase{"movedStaticCollider", Visitor::movedStaticCollider},
                                           PassCase{"mover", Visitor::mover}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, EachPartOfABodyReportsAndTheBodyHearsThemAll) {
    Object* volume = Box("Volume", Vec3(0.0f), Vec3(1.0f), true);
    PhysicsReportLog* volumeLog = Log(volume);
    Object* car = Box("Car", Vec3(-3.0f, 0.0f, 0.0f), Vec3(0.4f));
    // A child without a Rigidbody of its own, so its collider counts as a part of the car's body.
    Object* bumper = world.CreateObject("Bumper", car);
    // The sphere reaches 0.8 ahead of the car's centre and the car's box just 0.2, so the bumper
    // enters the volume first. It also leaves first, at about x 0.1 against 0.7 for the car.
    bumper->SetLocalPosition(Vec3(0.6f, 0.0f, 0.0f));
    bumper->AddComponent<SphereCollider>()->SetRadius(0.2f);
    Body(car, 1.0f, true);
    PhysicsReportLog* carLog = Log(car);
    PhysicsReportLog* bumperLog = Log(bumper);

    for (int step = 0; step < 60; ++step) {
        car->Translate(Vec3(0.1f, 0.0f, 0.0f));
        Step();
    }
    EXPECT_EQ(volumeLog->events,
              (std::vector<std::string>{"enter Bumper", "enter Car", "exit Bumper", "exit Car"}));
    // The entries name the volume and not the part, so the car's own reports and those of its
    // bumper look alike and appear twice.
    EXPECT_EQ(carLog->events,
              (std::vector<std::string>{"enter Volume", "enter Volume", "exit Volume", "exit Volume"}))
        << "the body's object hears its child part too";
    // Reports go up to the body's object but not down: the bumper hears nothing about the car's
    // box.
    EXPECT_EQ(bumperLog->events, (std::vector<std::string>{"enter Volume", "exit Volume"}));
}

TEST_F(PhysicsTest, OverlappingStaticTriggersReportEachOtherOnce) {
    PhysicsReportLog* a = Log(Box("SpotA", Vec3(0.0f), Vec3(1.0f), true));
    PhysicsReportLog* b = Log(Box("SpotB", Vec3(0.5f, 0.0f, 0.0f), Vec3(1.0f), true));
    // Thirty steps with nothing moving: the overlap is reported when it begins and not again while
    // it lasts.
    Step(30);
    EXPECT_EQ(a->events, std::vector<std::string>{"enter SpotB"});
    EXPECT_EQ(b->events, std::vector<std::string>{"enter SpotA"});
}

enum class Leave { switchOff, deactivate, destroy };

struct LeaveCase {
    const char* name;
    Leave how;
    bool leaverHearsExit;  // its own object is still alive and active
};
void PrintTo(const LeaveCase& c, std::ostream* os) {
    *os << c.name;
}

class TriggerLeaveTest : public PhysicsTest, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(TriggerLeaveTest, AColliderThatGoesAwayInsideAVolumeReportsItsExit) {
    Object* volume = Box("Volume", Vec3(0.0f), Vec3(2.0f), true);
    PhysicsReportLog* volumeLog = Log(volume);
    Object* crate = Box("Crate", Vec3(0.0f), Vec3(0.5f));
    // Kinematic, so the crate stays where it is inside the volume and leaves just by the way being
    // tested.
    Body(crate, 1.0f, true);
    PhysicsReportLog* crateLog = Log(crate);
    Step(3);
    ASSERT_EQ(volumeLog->events, std::vector<std::string>{"enter Crate"});

    switch (GetParam().how) {
        case Leave::switchOff:
            crate->GetComponent<BoxCollider>()->SetEnabled(false);
            break;
        case Leave::deactivate:
            crate->SetActive(false);
            break;
        case Leave::destroy:
            world.Destroy(crate);
            break;
    }
    // The log is a component of the crate, so after destruction its pointer must not be followed.
    if (GetParam().how != Leave::destroy) {
        const std::vector<std::string> expected =
            GetParam().leaverHearsExit ? std::vector<std::string>{"enter Volume", "exit Volume"}
                                       : std::vector<std::string>{"enter Volume"};
        // Checked before the next step runs, so the crate has to hear its exit at the moment it is
        // switched off. A deactivated object hears nothing more.
        EXPECT_EQ(crateLog->events, expected);
    }
    Step(5);
    // Five more steps must not add a second exit. The volume hears exactly one in all three cases,
    // whatever became of the crate.
    EXPECT_EQ(volumeLog->events, (std::vector<std::string>{"enter Crate", "exit Crate"}));
}

INSTANTIATE_TEST_SUITE_P(Ways, TriggerLeaveTest,
                         ::testing::Values(LeaveCase{"switchOff", Leave::switchOff, true},
                                           LeaveCase{"deactivate", Leave::deactivate, false},
                                           LeaveCase{"destroy", Leave::destroy, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, SwitchingAColliderBackOnInsideAVolumeEntersAgain) {
    PhysicsReportLog* volumeLog = Log(Box("Volume", Vec3(0.0f), Vec3(2.0f), true));
    Object* crate = Box("Crate", Vec3(0.0f), Vec3(0.5f));
    auto* box = crate->GetComponent<BoxCollider>();
    Step(2);
    box->SetEnabled(false);
    EXPECT_EQ(volumeLog->events, (std::vector<std::string>{"enter Crate", "exit Crate"}))
        << "the exit comes at once";
    box->SetEnabled(true);
    // Switching back on counts as a new arrival, although the crate never moved: the earlier exit
    // closed the first visit.
    Step(2);
    EXPECT_EQ(volumeLog->events, (std::vector<std::string>{"enter Crate", "exit Crate", "enter Crate"}));
}

// A receiver that switches the other collider off from inside its enter report.
class SwitchOffOnEnter : public Component {
    WW_COMPONENT(SwitchOffOnEnter, Component)
public:
    // Changes the set of colliders while reports are still being handed out, so the delivery has
    // to cope with a pair that ends halfway through.
    void OnTriggerEnter(Collider& other) override { other.SetEnabled(false); }
};
WW_REGISTER_COMPONENT(SwitchOffOnEnter)

TEST_F(PhysicsTest, ASideThatNeverHeardTheEnterHearsNoExit) {
    Object* volume = Box("Volume", Vec3(0.0f), Vec3(2.0f), true);
    PhysicsReportLog* volumeLog = Log(volume);
    volume->AddComponent<SwitchOffOnEnter>();
    Object* suitcase = Box("Suitcase", Vec3(0.0f), Vec3(0.5f), true);
    PhysicsReportLog* suitcaseLog = Log(suitcase);
    Step(3);
    // Serial order puts the volume first: it hears the enter and takes the suitcase
    // away before the suitcase's own side is told anything.
    EXPECT_EQ(volumeLog->events, (std::vector<std::string>{"enter Suitcase", "exit Suitcase"}));
    // Enter and exit are paired for each side separately: without an enter, an exit would be a
    // report of leaving something never entered.
    EXPECT_TRUE(suitcaseLog->events.empty()) << suitcaseLog->Text();
}

// ---------------------------------------------------------------- the character mover

TEST_F(PhysicsTest, MoverSlidesAlongAWallMetAtFortyFiveDegrees) {
    Floor();
    // A wall through the origin running along (1, 0, 1); its face towards -x looks along (-1, 0, 1).
    Object* wall = Box("Wall", Vec3(0.0f, 1.5f, 0.0f), Vec3(0.2f, 3.0f, 20.0f));
    // Turns the long side of the wall from the z axis to the diagonal.
    wall->SetEulerAngles(Vec3(0.0f, 45.0f, 0.0f));
    Object* player = world.CreateObject("Player");
    player->SetPosition(Vec3(-2.0f, 0.0f, 0.0f));
    auto* mover = player->AddComponent<CharacterMover>();
    mover->SetRadius(0.4f);
    PhysicsReportLog* log = Log(player);

    const Vec3 faceNormal = math::Normalized(Vec3(-1.0f, 0.0f, 1.0f));
    // Between the capsule's side and the wall's face.
    const auto gap = [&] {
        const Vec3 p = player->Position();
        // Distance from the wall's middle plane, less 0.1 for half its thickness and 0.4 for the
        // capsule's radius. At the start, x -2 gives 1.41 - 0.5 = 0.91.
        return glm::dot(Vec3(p.x, 0.0f, p.z), faceNormal) - 0.1f - 0.4f;
    };
    const int steps = 60;
    for (int i = 0; i < steps; ++i) {
        mover->Move(Vec3(0.1f, 0.0f, 0.0f));
        Step();
        // Checked after each stride, so passing through the wall for a moment is caught too. Two
        // millimetres are allowed for inexact contact.
        ASSERT_GT(gap(), -0.002f) << "the capsule went into the wall at step " << i;
    }
    // 6 m pushed towards the wall: about 1.3 m to reach it, then the rest of each
    // stride slides along it at cos 45°, 0.05 m up z per step.
    const Vec3 end = player->Position();
    // About 4.7 m of the push remain after the wall is reached, and half of that, 2.35 m, turns
    // into movement along z.
    EXPECT_GT(end.z, 2.0f) << "slid along the wall instead of stopping";
    EXPECT_NEAR(end.y, 0.0f, 0.02f) << "stayed on the floor";
    EXPECT_LT(gap(), 0.05f) << "kept against the wall";
    EXPECT_GE(log->Count("hit Wall"), 1);
    EXPECT_EQ(log->Count("hit Floor"), 0) << "walking on the floor is not running into it";
    EXPECT_NEAR(glm::dot(log->lastHit.normal, faceNormal), 1.0f, 1e-3f);
    // The wall has no Rigidbody, so the hit carries no body.
    EXPECT_EQ(log->lastHit.body, nullptr);
    // Measures the movement achieved, not the one asked for: half of each 0.1 m stride survives
    // along x, so 0.05 / 0.02 gives 2.5 m/s instead of 5.
    EXPECT_NEAR(mover->Velocity().x, 0.1f * 0.5f / Time::kFixedStep, 0.2f);
}

TEST_F(PhysicsTest, MoverReportsTheBodyItRunsInto) {
    Floor();
    Object* crate = Box("Crate", Vec3(0.0f, 0.5f, 0.0f), Vec3(1.0f));
    Rigidbody* body = Body(crate, 50.0f);
    Object* player = world.CreateObject("Player");
    player->SetPosition(Vec3(-2.0f, 0.0f, 0.0f));
    auto* mover = player->AddComponent<CharacterMover>();
    PhysicsReportLog* log = Log(player);
    // Three metres of push would carry the player from -2 to 1, right through the crate, if
    // nothing stopped it.
    for (int i = 0; i < 30; ++i) {
        mover->Move(Vec3(0.1f, 0.0f, 0.0f));
        Step();
    }
    // The near face of the crate is at -0.5, so the player's centre has to stop about half a metre
    // before it and must not push the crate along.
    EXPECT_LT(player->Position().x, -0.99f) << "the crate is in the way";
    EXPECT_GE(log->Count("hit Crate"), 1);
    EXPECT_EQ(log->lastHit.body, body);
    // The normal points from the crate back towards the player, against the direction of walking.
    EXPECT_NEAR(log->lastHit.normal.x, -1.0f, 1e-3f);
}

// ---------------------------------------------------------------- queries

struct RayCase {
    const char* name;
    Vec3 origin;
    LayerMask mask;
    bool hitTriggers;
    const char* expected;  // the object hit, or "" for a miss
    float distance;
};
void PrintTo(const RayCase& c, std::ostream* os) {
    *os << c.name;
}

class RaycastTest : public PhysicsTest, public ::testing::WithParamInterface<RayCase> {};

TEST_P(RaycastTest, StraightDownFromAboveTheRoad) {
    // A car 2 wide, 1.5 high and 4.2 long standing on the road at the origin, on layer 3,
    // and a trigger volume floating over the road further on.
    Object* car = Box("Car", Vec3(0.0f), Vec3(2.0f, 1.5f, 4.2f));
    // Lifts the box by half its height, so the object's origin is at road level and the roof at
    // 1.5. A ray from 5 meets it after 3.5.
    car->GetComponent<BoxCollider>()->SetCenter(Vec3(0.0f, 0.75f, 0.0f));
    car->SetLayer(3);
    Body(car, 1000.0f, true);
    // Spans heights 1.5 to 2.5, so a ray from 5 that accepts triggers stops after 2.5.
    Box("Sensor", Vec3(5.0f, 2.0f, 0.0f), Vec3(1.0f), true);
    Step();

    const RayCase& c = GetParam();
    RaycastHit hit;
    // The ray is 4 long. From 5 it ends at height 1, below the roof; the tooShort case starts at
    // 5.6 and ends at 1.6, just above it.
    const bool found =
        Physics().Raycast(c.origin, Vec3(0.0f, -1.0f, 0.0f), 4.0f, c.mask, &hit, c.hitTriggers);
    if (std::string(c.expected).empty()) {
        EXPECT_FALSE(found) << "hit " << (hit.collider ? hit.collider->GetObject().Name() : "?");
        // After a miss the hit's fields carry no result, so nothing further is compared.
        return;
    }
    ASSERT_TRUE(found);
    EXPECT_EQ(hit.collider->GetObject().Name(), c.expected);
    EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
    EXPECT_NEAR(hit.point.y, c.origin.y - c.distance, 1e-3f);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-3f);
}

// The roof is 1 wide to each side and 2.1 long to the front and back. Rays at 0.9 and 2.0 must
// hit, and rays at 1.05 and 2.15 must miss, so the tested shape may not be padded by as much as
// 0.05. The otherLayersOnly case asks for all layers except the car's.
INSTANTIATE_TEST_SUITE_P(
    Rays, RaycastTest,
    ::testing::Values(RayCase{"onTheRoof", Vec3(0.0f, 5.0f, 0.0f), kAllLayers, false, "Car", 3.5f},
                      RayCase{"nearTheRoofCorner", Vec3(0.9f, 5.0f, 2.0f), kAllLayers, false, "Car", 3.5f},
                      RayCase{"justPastTheSide", Vec3(1.05f, 5.0f, 0.0f), kAllLayers, false, "", 0.0f},
                      RayCase{"justPastTheFront", Vec3(0.0f, 5.0f, 2.15f), kAllLayers, false, "", 0.0f},
                      RayCase{"otherLayersOnly", Vec3(0.0f, 5.0f, 0.0f), ~LayerBit(3), false, "", 0.0f},
                      RayCase{"tooShort", Vec3(0.0f, 5.6f, 0.0f), kAllLayers, false, "", 0.0f},
                      RayCase{"triggersSkipped", Vec3(5.0f, 5.0f, 0.0f), kAllLayers, false, "", 0.0f},
                      RayCase{"triggersAskedFor", Vec3(5.0f, 5.0f, 0.0f), kAllLayers, true, "Sensor", 2.5f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, RaycastReportsTheBodyOfTheColliderHit) {
    Object* car = Box("Car", Vec3(0.0f), Vec3(2.0f));
    Rigidbody* body = Body(car, 1.0f, true);
    RaycastHit hit;
    // No frame has run yet, so the query has to see a collider as soon as it is added. The
    // direction has length 2, and a hit must be found without the caller normalising it.
    ASSERT_TRUE(Physics().Raycast(Vec3(0.0f, 5.0f, 0.0f), Vec3(0.0f, -2.0f, 0.0f), 10.0f, kAllLayers, &hit));
    EXPECT_EQ(hit.body, body);
    EXPECT_EQ(hit.collider, car->GetComponent<BoxCollider>());
}

// Notes dropped on one spot lie at the same height: a ray or a mover meets them
// all at the same distance. The one that counts is the first registered, not the
// first Bullet's tree happens to visit (its order follows the heap's layout).
struct TieCase {
    const char* name;
    // Going off and on again puts a note at the end of the registration order.
    int reRegistered;  // how many of the first notes are switched off and on again
    const char* expected;
};
void PrintTo(const TieCase& c, std::ostream* os) {
    *os << c.name;
}

class SameDistanceTest : public PhysicsTest, public ::testing::WithParamInterface<TieCase> {
protected:
    void DropNotes() {
        Floor();
        for (int i = 0; i < 8; ++i) {
            // All eight notes share one position and size, so nothing but the order of
            // registration can decide between them.
            notes.push_back(Box("Note" + std::to_string(i), Vec3(0.0f, 0.05f, 0.0f), Vec3(0.6f, 0.1f, 0.3f)));
        }
        Step();
        // With five notes taken off and put back, the order becomes 5, 6, 7, 0, 1, 2, 3, 4, so
        // Note5 is expected. With one, Note1 moves to the front.
        for (int i = 0; i < GetParam().reRegistered; ++i) {
            notes[static_cast<std::size_t>(i)]->GetComponent<BoxCollider>()->SetEnabled(false);
            Step();
            notes[static_cast<std::size_t>(i)]->GetComponent<BoxCollider>()->SetEnabled(true);
        }
        Step();
    }
    std::vector<Object*> notes;
};

TEST_P(SameDistanceTest, ARayTakesTheNoteRegisteredFirst) {
    DropNotes();
    RaycastHit hit;
    // Comes down well inside the notes' outline. Their tops lie at 0.1, so the distance from 3 is
    // 2.9.
    ASSERT_TRUE(Physics().Raycast(Vec3(0.1f, 3.0f, 0.05f), Vec3(0.0f, -1.0f, 0.0f), 5.0f, kAllLayers, &hit));
    EXPECT_EQ(hit.collider->GetObject().Name(), GetParam().expected);
    EXPECT_NEAR(hit.distance, 2.9f, 1e-3f);
}

TEST_P(SameDistanceTest, AMoverRunsIntoTheNoteRegisteredFirst) {
    DropNotes();
    Object* player = world.CreateObject("Player");
    player->SetPosition(Vec3(-2.0f, 0.0f, 0.0f));
    auto* mover = player->AddComponent<CharacterMover>();
    PhysicsReportLog* log = Log(player);
    // Stops at the first report, so the front entry names the note the mover met first.
    for (int i = 0; i < 30 && log->events.empty(); ++i) {
        mover->Move(Vec3(0.1f, 0.0f, 0.0f));
        Step();
    }
    ASSERT_FALSE(log->events.empty()) << "the notes are in the way";
    EXPECT_EQ(log->events.front(), std::string("hit ") + GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Notes, SameDistanceTest,
                         ::testing::Values(TieCase{"asDropped", 0, "Note0"},
                                           TieCase{"firstPickedUpAndBack", 1, "Note1"},
                                           TieCase{"fiveBack", 5, "Note5"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, MagnetQueryWithRoomForThreeTakesThreeOfFourBundles) {
    Floor();
    const Vec3 player(0.0f);
    std::vector<Object*> bundles;
    for (int i = 0; i < 4; ++i) {
        const float angle = 90.0f * static_cast<float>(i);
        // Places the bundles a quarter turn apart at distances 1, 1.5, 2 and 2.5, all within the
        // 3.5 of the query.
        const Vec3 at = player + math::AngleAxis(angle, math::kUp) * Vec3(0.0f, 0.05f, 1.0f + 0.5f * i);
        Object* bundle = Box("Bundle" + std::to_string(i), at, Vec3(0.3f, 0.1f, 0.15f));
        bundle->SetLayer(kMoneyLayer);
        Body(bundle, 0.1f, true);
        bundles.push_back(bundle);
    }
    // Near enough to be found but left on its default layer, so the mask alone must keep it out.
    Object* onOtherLayer = Box("Prop", Vec3(0.5f, 0.05f, 0.5f), Vec3(0.3f, 0.1f, 0.15f));
    Body(onOtherLayer, 0.1f, true);
    // On the right layer but out of reach: its near side is at 3.85, beyond the radius of 3.5.
    Object* farAway = Box("FarBundle", Vec3(4.0f, 0.05f, 0.0f), Vec3(0.3f, 0.1f, 0.15f));
    farAway->SetLayer(kMoneyLayer);
    Step();

    const LayerMask money = LayerBit(kMoneyLayer);
    ASSERT_EQ(money, 128u);
    // Starts with nulls, so a slot the query counted but did not fill would be noticed.
    Collider* found[3] = {nullptr, nullptr, nullptr};
    EXPECT_TRUE(Physics().CheckSphere(player, 3.5f, money));
    // Four bundles qualify, but the return value is the number written, limited by the room given.
    const int count = Physics().OverlapSphere(player, 3.5f, money, found, 3);
    ASSERT_EQ(count, 3);
    for (Collider* collider : found) {
        ASSERT_NE(collider, nullptr);
        EXPECT_EQ(collider->GetObject().Layer(), kMoneyLayer);
        // True when the name starts with "Bundle", which FarBundle does not.
        EXPECT_EQ(collider->GetObject().Name().rfind("Bundle", 0), 0u) << collider->GetObject().Name();
    }
    // Three filled slots could still hold one collider twice, so each pair is compared.
    EXPECT_NE(found[0], found[1]);
    EXPECT_NE(found[1], found[2]);
    EXPECT_NE(found[0], found[2]);

    // The form that returns a vector has no limit and must find the fourth bundle as well.
    const std::vector<Collider*> all = Physics().OverlapSphere(player, 3.5f, money);
    EXPECT_EQ(all.size(), 4u);
    EXPECT_EQ(Physics().OverlapSphere(player, 3.5f, LayerBit(2), found, 3), 0);

    // A bundle whose collider is off (in flight) is not found again.
    bundles[0]->GetComponent<BoxCollider>()->SetEnabled(false);
    // No step runs after the collider goes off, so the query must leave it out at once.
    EXPECT_EQ(Physics().OverlapSphere(player, 3.5f, money).size(), 3u);
}

TEST_F(PhysicsTest, QueriesTellThePartsOfOneBodyApart) {
    // One body with parts on two layers: each query names the part on its layer.
    Object* cart = Box("Cart", Vec3(0.0f), Vec3(1.0f));
    // Sits on top of the cart as a child without its own Rigidbody, from height 0.75 to 1.25.
    Object* load = Box("Load", Vec3(0.0f, 1.0f, 0.0f), Vec3(0.5f), false, cart);
    load->SetLayer(kMoneyLayer);
    Body(cart, 1.0f, true);
    Step();
    const std::vector<Collider*> money =
        Physics().OverlapSphere(Vec3(0.0f, 0.5f, 0.0f), 2.0f, LayerBit(kMoneyLayer));
    // The sphere touches both parts, so a query that judged the whole body by one layer would
    // return the wrong number or the wrong part.
    ASSERT_EQ(money.size(), 1u);
    EXPECT_EQ(money[0]->GetObject().Name(), "Load");
    RaycastHit hit;
    ASSERT_TRUE(Physics().Raycast(Vec3(0.0f, 5.0f, 0.0f), Vec3(0.0f, -1.0f, 0.0f), 10.0f, LayerBit(0), &hit));
    EXPECT_EQ(hit.collider->GetObject().Name(), "Cart");
    // The cart's top is at 0.5, which is 4.5 below the start. Stopping at the load would give
    // 3.75.
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f) << "the ray passes through the load on another layer";
}

// ---------------------------------------------------------------- bad values

TEST_F(PhysicsTest, ABadSizeIsNamedInTheLogAndNothingBreaks) {
    LogCapture capture;
    Log::SetQuiet(true);
    // A height of zero is the bad value; the other two sides are valid.
    Object* crate = Box("Crate", Vec3(0.0f), Vec3(1.0f, 0.0f, 1.0f));
    Step(2);
    Log::SetQuiet(false);
    // The message has to lead to the mistake: the object's path, the component and the field.
    EXPECT_TRUE(capture.Contains(LogLevel::error, "/Crate: BoxCollider._size: must be above zero"))
        << capture.Text();
    // The collider is still there after the bad value and can be hit by a ray.
    EXPECT_TRUE(Physics().Raycast(Vec3(0.0f, 2.0f, 0.0f), Vec3(0.0f, -1.0f, 0.0f), 5.0f, kAllLayers));
    (void)crate;
}

}  // namespace
}  // namespace ww::test
