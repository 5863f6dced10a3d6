// Copies of templates and live objects: the tree, the components, every kind of
// registered field, and references redirected into the copy.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/core_test_support.h"

namespace ww {

// BuildTruck sets green while the field starts as red, so a copy that lost the paint value would
// show red and fail the check.
enum class TestPaint { red, blue, green };

// An explicit specialization must stand in a namespace that encloses the primary template, so this
// one and its enum are in ww and not in ww::test with the other types.
template <>
struct EnumNames<TestPaint> {
    static constexpr std::pair<TestPaint, const char*> entries[] = {
        {TestPaint::red, "red"}, {TestPaint::blue, "blue"}, {TestPaint::green, "green"}};
};

}  // namespace ww

namespace ww::test {
namespace {

// A plain record, not a component: it describes its fields through a RecordBuilder and is held by
// value in the source, once alone and once in a vector. BuildTruck fills it by brace
// initialization, so the member order count, label, holder is part of the contract.
struct TestCopyPart {
    int count = 0;
    std::string label;
    Ref<Object> holder;
    static void Describe(RecordBuilder<TestCopyPart>& record) {
        record.Field("_count", &TestCopyPart::count);
        record.Field("_label", &TestCopyPart::label);
        record.Field("_holder", &TestCopyPart::holder);
    }
};

class TestCopyTarget : public Component {
    WW_COMPONENT(TestCopyTarget, Component)
public:
    static void Describe(TypeBuilder<TestCopyTarget>& type) {
        type.Field("_mark", &TestCopyTarget::mark);
        // BuildTruck looks this operation up by the text "SetMark", so the two strings have to
        // stay equal.
        type.Operation("SetMark", &TestCopyTarget::SetMark);
    }
    void SetMark(int value) { mark = value; }
    int mark = 0;
};
WW_REGISTER_COMPONENT(TestCopyTarget)

class TestCopySource : public Component {
    WW_COMPONENT(TestCopySource, Component)
public:
    static void Describe(TypeBuilder<TestCopySource>& type) {
        type.Field("_count", &TestCopySource::count);
        type.Field("_speed", &TestCopySource::speed);
        type.Field("_open", &TestCopySource::open);
        type.Field("_label", &TestCopySource::label);
        type.Field("_spot", &TestCopySource::spot);
        type.Field("_turn", &TestCopySource::turn);
        type.Field("_tint", &TestCopySource::tint);
        type.Field("_levels", &TestCopySource::levels);
        type.Field("_names", &TestCopySource::names);
        type.Field("_paint", &TestCopySource::paint);
        type.Field("_part", &TestCopySource::part);
        type.Field("_parts", &TestCopySource::parts);
        type.Field("_self", &TestCopySource::self);
        type.Field("_child", &TestCopySource::child);
        type.Field("_outside", &TestCopySource::outside);
        type.Field("_childTarget", &TestCopySource::childTarget);
        type.Field("_outsideTarget", &TestCopySource::outsideTarget);
        type.Field("_template", &TestCopySource::templateField);
        // BuildTruck leaves this reference unset, so the copy must bring back an unset one too.
        type.Field("_empty", &TestCopySource::empty);
        type.Field("_secondTarget", &TestCopySource::secondTarget);
        type.Field("_onOpen", &TestCopySource::onOpen);
    }
    // The starting values of the registered fields differ from what BuildTruck assigns, apart from
    // the field left empty on purpose. A field that the copier skips therefore shows up as its
    // default, for example count 0 in place of 42.
    int count = 0;
    float speed = 0.0f;
    bool open = false;
    std::string label;
    Vec3 spot{0.0f};
    Quat turn = math::kIdentity;
    Color tint{0.0f};
    std::vector<int> levels;
    std::vector<std::string> names;
    TestPaint paint = TestPaint::red;
    TestCopyPart part;
    std::vector<TestCopyPart> parts;
    Ref<Object> self;
    Ref<Object> child;
    Ref<Object> outside;
    Ref<TestCopyTarget> childTarget;
    Ref<TestCopyTarget> outsideTarget;
    Template templateField;
    Ref<Object> empty;
    Ref<TestCopyTarget> secondTarget;
    ActionList onOpen;
    int unregistered = 0;  // not a field: a copy starts from the default
};
WW_REGISTER_COMPONENT(TestCopySource)

class Copies : public CoreTest {
protected:
    // Truck (source, probe) / Cab (target) / Seat (inactive, probe); Depot outside with a target.
    void BuildTruck(bool asTemplate) {
        // The same tree can be built live or as a template, so both tests share one set of
        // expectations. The depot does not go through make: it is live in both cases and serves as
        // the target outside the tree.
        auto make = [&](const char* name, Object* parent) {
            return asTemplate ? _world.CreateTemplateObject(name, parent) : _world.CreateObject(name, parent);
        };
        _depot = _world.CreateObject("Depot");
        _depotTarget = _depot->AddComponent<TestCopyTarget>();
        _truck = make("Truck", nullptr);
        _truck->SetTag("Vehicle");
        _truck->SetLayer(3);
        _truck->SetLocalPosition({1.0f, 2.0f, 3.0f});
        _cab = make("Cab", _truck);
        _cab->SetLocalPosition({0.0f, 1.0f, 2.0f});
        _cab->SetLocalEulerAngles({0.0f, 30.0f, 0.0f});
        _cab->SetLocalScale({2.0f, 2.0f, 2.0f});
        _cabTarget = _cab->AddComponent<TestCopyTarget>();
        _cabTarget->mark = 11;
        _cabSecondTarget = _cab->AddComponent<TestCopyTarget>();
        // Two components of one type on one object, told apart by 11 and 12. With a single one, a
        // reference resolved by type alone would look right by luck.
        _cabSecondTarget->mark = 12;
        _seat = make("Seat", _cab);
        _seat->SetActive(false);
        _seat->AddComponent<TestCoreProbe>();

        _source = _truck->AddComponent<TestCopySource>();
        _source->count = 42;
        _source->speed = 2.5f;
        _source->open = true;
        _source->label = "tow truck";
        _source->spot = {4.0f, 5.0f, 6.0f};
        _source->turn = math::Euler(10.0f, 20.0f, 30.0f);
        _source->tint = {0.1f, 0.2f, 0.3f, 0.4f};
        _source->levels = {1, 2, 3};
        _source->names = {"a", "b"};
        _source->paint = TestPaint::green;
        _source->part = {5, "spare", Ref<Object>(_cab)};
        // One list holds both kinds of reference: the seat lies inside the copied tree and must be
        // redirected, the depot lies outside and must be kept.
        _source->parts = {{1, "in", Ref<Object>(_seat)}, {2, "out", Ref<Object>(_depot)}};
        _source->self = _truck;
        _source->child = _seat;
        _source->outside = _depot;
        _source->childTarget = _cabTarget;
        _source->outsideTarget = _depotTarget;
        _source->templateField = Template(_depot, "Depot");
        _source->unregistered = 9;
        _source->secondTarget = _cabSecondTarget;
        Action action;
        // The action names the cab object plus a component type and operation, not a component
        // instance. The cab has two matching components, and the check after Invoke expects the
        // first one to receive the 5.
        action.target = _cab;
        action.type = &TestCopyTarget::StaticType();
        action.operation = action.type->FindOperation("SetMark");
        action.argument = 5;
        _source->onOpen.actions.push_back(action);
        TestCoreProbe* probe = _truck->AddComponent<TestCoreProbe>();
        probe->SetValue(77);
        // The probe's Describe registers its value alone, so the enabled state is a separate thing
        // for the copy to carry over.
        probe->SetEnabled(false);
    }

    // Plain pointers to what BuildTruck creates in the fixture's world; they are null until it has
    // run, so a test calls it first.
    Object* _depot = nullptr;
    TestCopyTarget* _depotTarget = nullptr;
    Object* _truck = nullptr;
    Object* _cab = nullptr;
    TestCopyTarget* _cabTarget = nullptr;
    TestCopyTarget* _cabSecondTarget = nullptr;
    Object* _seat = nullptr;
    TestCopySource* _source = nullptr;
};

// How far apart two rotations carry the three axes; 1e-4 is about a hundredth of a degree.
float RotationGap(const Quat& a, const Quat& b) {
    // Takes the largest distance between the two images of an axis. For rotations a quarter turn
    // apart about the up axis, up does not move and right and forward each move by about 1.414, so
    // the gap is 1.414. A quaternion and its negative turn vectors alike and give 0, which a
    // comparison of components would miss.
    float gap = 0.0f;
    for (const Vec3& axis : {math::kRight, math::kUp, math::kForward}) {
        gap = std::max(gap, math::Distance(a * axis, b * axis));
    }
    return gap;
}

// Walks the copy from the tree down to its fields and references. A failed ASSERT leaves this
// function but not the calling test, which goes on with its own checks. It also changes the copy
// by invoking its action, so a second call on the same copy would find mark 5 where it expects 11.
void ExpectCopyOfTruck(const Object& copy, const Copies& /*fixture*/, Object* depot,
                       TestCopyTarget* depotTarget) {
    ASSERT_EQ(copy.Name(), "Truck");
    EXPECT_EQ(copy.Tag(), "Vehicle");
    EXPECT_EQ(copy.Layer(), 3);
    EXPECT_FALSE(copy.IsTemplate());
    ASSERT_EQ(copy.ChildCount(), 1);
    const Object* cab = copy.Child(0);
    ASSERT_EQ(cab->Name(), "Cab");
    ASSERT_EQ(cab->ChildCount(), 1);
    const Object* seat = cab->Child(0);
    EXPECT_EQ(seat->Name(), "Seat");
    EXPECT_FALSE(seat->ActiveSelf());
    EXPECT_TRUE(math::Approximately(cab->LocalPosition(), Vec3(0.0f, 1.0f, 2.0f)));
    EXPECT_TRUE(math::Approximately(cab->LocalScale(), Vec3(2.0f)));
    EXPECT_LT(RotationGap(cab->LocalRotation(), math::Euler(0.0f, 30.0f, 0.0f)), 1e-4f);

    const auto* c = copy.GetComponent<TestCopySource>();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->count, 42);
    // Exact comparison is fine here, since 2.5 has an exact binary form.
    EXPECT_EQ(c->speed, 2.5f);
    EXPECT_TRUE(c->open);
    EXPECT_EQ(c->label, "tow truck");
    EXPECT_TRUE(math::Approximately(c->spot, Vec3(4.0f, 5.0f, 6.0f)));
    EXPECT_LT(RotationGap(c->turn, math::Euler(10.0f, 20.0f, 30.0f)), 1e-4f);
    EXPECT_EQ(c->tint, Color(0.1f, 0.2f, 0.3f, 0.4f));
    EXPECT_EQ(c->levels, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(c->names, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(c->paint, TestPaint::green);
    EXPECT_EQ(c->part.count, 5);
    EXPECT_EQ(c->part.label, "spare");
    ASSERT_EQ(c->parts.size(), 2u);
    EXPECT_EQ(c->parts[1].label, "out");
    // The source holds 9 here; 0 shows that the copy was rebuilt from registered fields and not
    // duplicated member by member.
    EXPECT_EQ(c->unregistered, 0);

    // References into the copied tree point into the copy, those outside stay.
    EXPECT_EQ(c->self.Get(), &copy);
    EXPECT_EQ(c->child.Get(), seat);
    EXPECT_EQ(c->part.holder.Get(), cab);
    EXPECT_EQ(c->parts[0].holder.Get(), seat);
    EXPECT_EQ(c->parts[1].holder.Get(), depot);
    EXPECT_EQ(c->outside.Get(), depot);
    EXPECT_EQ(c->childTarget.Get(), cab->GetComponent<TestCopyTarget>());
    // The comparison above would also hold if both sides were null, so this rules that out before
    // the pointer is used.
    ASSERT_NE(c->childTarget.Get(), nullptr);
    EXPECT_EQ(c->childTarget->mark, 11);
    EXPECT_EQ(c->outsideTarget.Get(), depotTarget);
    EXPECT_EQ(c->templateField.Get(), depot);
    EXPECT_EQ(c->templateField.Name(), "Depot");
    EXPECT_FALSE(c->empty);
    // The second of two components of one type, not just the first.
    const auto cabTargets = cab->GetComponents<TestCopyTarget>();
    ASSERT_EQ(cabTargets.size(), 2u);
    // Matching by type alone would give cabTargets[0], so this needs the component's position
    // among its equals to be kept.
    EXPECT_EQ(c->secondTarget.Get(), cabTargets[1]);
    // Actions aimed into the tree call the copy's parts.
    ASSERT_EQ(c->onOpen.actions.size(), 1u);
    EXPECT_EQ(c->onOpen.actions[0].target.Get(), cab);
    // Must come after the check for mark 11, because it overwrites that value: the first target
    // goes from 11 to 5.
    c->onOpen.Invoke();
    EXPECT_EQ(cabTargets[0]->mark, 5);

    const auto* probe = copy.GetComponent<TestCoreProbe>();
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(probe->Value(), 77);
    EXPECT_FALSE(probe->Enabled());
    EXPECT_NE(seat->GetComponent<TestCoreProbe>(), nullptr);
}

TEST_F(Copies, LiveObjectCopyKeepsFieldsAndRedirectsItsOwnReferences) {
    BuildTruck(false);
    Object* copy = _world.Instantiate(*_truck);
    ASSERT_NE(copy, _truck);
    ExpectCopyOfTruck(*copy, *this, _depot, _depotTarget);
    // The source is untouched.
    EXPECT_EQ(_source->self.Get(), _truck);
    EXPECT_EQ(_source->childTarget.Get(), _cabTarget);
    EXPECT_EQ(_source->unregistered, 9);
    // The helper has already invoked the copy's action with 5. A mark still at 11 shows that the
    // call reached the copy's cab and not this one.
    EXPECT_EQ(_cabTarget->mark, 11);
}

TEST_F(Copies, TemplateIsNeverInPlayAndItsCopyIs) {
    BuildTruck(true);
    // Gives the world several frames in which it could wrongly start or tick the template before
    // the checks below.
    RunFrames(3);
    EXPECT_TRUE(_truck->IsTemplate());
    EXPECT_TRUE(_seat->IsTemplate());
    EXPECT_TRUE(_world.FindAll<TestCopySource>(true).empty());
    EXPECT_EQ(_world.FindByName("Truck"), nullptr);
    EXPECT_EQ(_world.ObjectCount(), 1u);  // the depot
    EXPECT_TRUE(CallLog().empty()) << "a template gets no lifecycle calls";
    EXPECT_FALSE(_truck->GetComponent<TestCoreProbe>()->IsSetUp());

    Object* copy = _world.Instantiate(*_truck);
    ExpectCopyOfTruck(*copy, *this, _depot, _depotTarget);
    EXPECT_EQ(_world.FindAll<TestCopySource>().size(), 1u);
    // Template and copy share the name "Truck". The same lookup gave null before the copy was
    // made, so the template does not shadow it.
    EXPECT_EQ(_world.FindByName("Truck"), copy);
    EXPECT_FALSE(copy->Child(0)->Child(0)->IsTemplate());
    // The copied probe is disabled and the seat is inactive: set up, nothing enabled.
    EXPECT_EQ(CallLog(), (std::vector<std::string>{"Truck.SetUp"}));
}

TEST_F(Copies, InactiveSourceGivesAnInactiveCopySetUpOnlyWhenActivated) {
    Object* crate = _world.CreateObject("Crate");
    crate->AddComponent<TestCoreProbe>();
    MakeProbe("Lid", crate);
    crate->SetActive(false);
    // Building and deactivating the live crate may log calls of its own; clearing here leaves just
    // those caused by the copy.
    CallLog().clear();
    Object* copy = _world.Instantiate(*crate);
    RunFrames(2);
    EXPECT_FALSE(copy->ActiveSelf());
    EXPECT_TRUE(CallLog().empty());
    copy->SetActive(true);
    // The order matters: SetUp runs through the whole tree, parent before child, before the first
    // OnEnable. No frame runs after the activation, so no Start or Tick entry is expected.
    EXPECT_EQ(CallLog(),
              (std::vector<std::string>{"Crate.SetUp", "Lid.SetUp", "Crate.OnEnable", "Lid.OnEnable"}));
    EXPECT_FALSE(crate->ActiveSelf());
}

TEST_F(Copies, CopyWithPoseIsPlacedInTheWorld) {
    Object* rack = _world.CreateObject("Rack");
    // The parent is moved, turned and scaled so that a world pose and a local pose cannot agree by
    // chance. Taken as local, a height of 2 would be doubled by the rack's scale and end at 4 in
    // the world.
    rack->SetPosition({10.0f, 0.0f, -4.0f});
    rack->SetEulerAngles({0.0f, 90.0f, 0.0f});
    rack->SetLocalScale({2.0f, 2.0f, 2.0f});
    Object* tyre = _world.CreateTemplateObject("Tyre");
    tyre->SetLocalPosition({5.0f, 5.0f, 5.0f});
    const Vec3 position(1.0f, 2.0f, 3.0f);
    const Quat rotation = math::Euler(0.0f, 45.0f, 10.0f);
    Object* copy = _world.Instantiate(*tyre, position, rotation, rack);
    EXPECT_EQ(copy->Parent(), rack);
    EXPECT_LT(math::Distance(copy->Position(), position), 1e-4f);
    EXPECT_LT(RotationGap(copy->Rotation(), rotation), 1e-4f);

    // Without a pose the template's local position is kept under the new parent, so (5, 5, 5) is
    // expected locally and not in the world.
    Object* plain = _world.Instantiate(*tyre, rack);
    EXPECT_TRUE(math::Approximately(plain->LocalPosition(), Vec3(5.0f)));
}

// Rotations travel through the copier as Euler angles; they must come back whole,
// also close to straight up or down.
TEST_F(Copies, RotationFieldsSurviveTheCopy) {
    // Near 90 degrees about x the other two angles act on almost the same axis, so different
    // triples can describe one rotation. The check therefore compares what the rotations do, not
    // their angles.
    const Vec3 cases[] = {
        {0.0f, 0.0f, 0.0f},    {10.0f, 20.0f, 30.0f},  {-45.0f, 170.0f, -100.0f}, {89.0f, 30.0f, 20.0f},
        {89.5f, 30.0f, 20.0f}, {89.9f, -60.0f, 45.0f}, {90.0f, 15.0f, 0.0f},      {-89.7f, 120.0f, 70.0f},
    };
    Object* holder = _world.CreateObject("Holder");
    TestCopySource* source = holder->AddComponent<TestCopySource>();
    for (const Vec3& euler : cases) {
        source->turn = math::Euler(euler);
        const Object* copy = _world.Instantiate(*holder);
        const Quat copied = copy->GetComponent<TestCopySource>()->turn;
        // Prints the angles on failure, since the loop would otherwise not tell which case broke.
        EXPECT_LT(RotationGap(copied, source->turn), 1e-4f) << euler.x << " " << euler.y << " " << euler.z;
    }
}

}  // namespace
}  // namespace ww::test
