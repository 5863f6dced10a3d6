// Scene objects: the transform tree, finding objects and components, and the pose
// version that bodies use to notice objects moved by code.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/core_test_support.h"

namespace ww::test {
namespace {

using Objects = CoreTest;

TEST_F(Objects, WorldPoseFollowsTheParents) {
    Object* lift = _world.CreateObject("Lift");
    lift->SetPosition({10.0f, 0.0f, 0.0f});
    lift->SetEulerAngles({0.0f, 90.0f, 0.0f});
    lift->SetLocalScale({2.0f, 2.0f, 2.0f});
    Object* arm = _world.CreateObject("Arm", lift);
    arm->SetLocalPosition({0.0f, 1.0f, 1.0f});
    // A positive quarter turn takes the arm's local +z to world +x, doubled by the scale.
    EXPECT_LT(math::Distance(arm->Position(), Vec3(12.0f, 2.0f, 0.0f)), 1e-5f);
    // The parent's scale stretches positions but leaves directions at unit length.
    EXPECT_LT(math::Distance(arm->Forward(), math::kRight), 1e-5f);
    // The inverse takes off the position, then the turn, then the scale: (12, 2, 0) becomes (2, 2,
    // 0), then (0, 2, 2), then (0, 1, 1), which is the arm's local position.
    EXPECT_LT(math::Distance(lift->InverseTransformPoint(arm->Position()), arm->LocalPosition()), 1e-5f);
    EXPECT_LT(math::Distance(arm->LossyScale(), Vec3(2.0f)), 1e-6f);

    // SetPosition takes world coordinates, so under this lift the arm's local position has to
    // become (0, 0, -5): 10 units back along the lift's forward, halved by its scale.
    arm->SetPosition({0.0f, 0.0f, 0.0f});
    EXPECT_LT(math::Distance(arm->Position(), Vec3(0.0f)), 1e-5f);
    // World rotation as well: with the lift turned by 90 degrees, the arm's local yaw must come
    // out as -60 to face 30 in the world.
    arm->SetRotation(math::Euler(0.0f, 30.0f, 0.0f));
    EXPECT_LT(math::Distance(arm->Forward(), math::Euler(0.0f, 30.0f, 0.0f) * math::kForward), 1e-5f);
}

TEST_F(Objects, ReparentingKeepsTheWorldPoseUnlessAskedNotTo) {
    Object* shelf = _world.CreateObject("Shelf");
    shelf->SetPosition({3.0f, 1.0f, -2.0f});
    shelf->SetEulerAngles({0.0f, -45.0f, 0.0f});
    Object* tyre = _world.CreateObject("Tyre");
    tyre->SetPosition({1.0f, 2.0f, 3.0f});
    tyre->SetEulerAngles({0.0f, 10.0f, 0.0f});
    const Quat rotation = tyre->Rotation();

    // By default the world pose stays and the local one is worked out anew. The tyre faces 10
    // degrees under a shelf at -45, so its local yaw becomes 55.
    tyre->SetParent(shelf);
    EXPECT_EQ(tyre->Parent(), shelf);
    EXPECT_LT(math::Distance(tyre->Position(), Vec3(1.0f, 2.0f, 3.0f)), 1e-5f);
    EXPECT_LT(math::Distance(tyre->Forward(), rotation * math::kForward), 1e-5f);
    EXPECT_EQ(_world.Roots().size(), 1u);

    // Passing false keeps the local numbers instead, so the tyre jumps in the world.
    tyre->SetParent(nullptr, false);
    EXPECT_EQ(_world.Roots().size(), 2u);
    // Keeps the local pose, which now is the world pose.
    EXPECT_LT(math::Distance(tyre->Position(), tyre->LocalPosition()), 1e-6f);
    // A parent cannot become its own descendant's child.
    tyre->SetParent(shelf);
    // The tyre hangs under the shelf here, so accepting this would close a loop and a walk up the
    // parents would not end. The call leaves the tree as it was.
    shelf->SetParent(tyre);
    EXPECT_EQ(shelf->Parent(), nullptr);
}

TEST_F(Objects, PoseVersionGrowsWhenThisOrAParentMoves) {
    Object* car = _world.CreateObject("Car");
    Object* door = _world.CreateObject("Door", car);
    Object* other = _world.CreateObject("Other");
    // The door's own local pose does not change when the car moves, so its version has to take in
    // its ancestors too.
    std::uint64_t seen = door->PoseVersion();
    car->SetPosition({1.0f, 0.0f, 0.0f});
    EXPECT_GT(door->PoseVersion(), seen);
    seen = door->PoseVersion();
    other->SetPosition({5.0f, 0.0f, 0.0f});
    EXPECT_EQ(door->PoseVersion(), seen) << "an unrelated object moved";
    // Reparenting counts as a change even though the door keeps its world pose. From here on it
    // follows the other object instead of the car.
    door->SetParent(other);
    EXPECT_GT(door->PoseVersion(), seen);
    seen = door->PoseVersion();
    other->SetLocalRotation(math::Euler(0.0f, 5.0f, 0.0f));
    EXPECT_GT(door->PoseVersion(), seen);
}

TEST_F(Objects, FindsByPathNameAndComponent) {
    Object* garage = _world.CreateObject("Garage");
    Object* bay = _world.CreateObject("Bay", garage);
    Object* lift = _world.CreateObject("Lift", bay);
    TestCoreProbe* probe = lift->AddComponent<TestCoreProbe>();
    Object* hidden = _world.CreateObject("Hidden", bay);
    TestCoreProbe* hiddenProbe = hidden->AddComponent<TestCoreProbe>();
    // Deactivating comes after the component is added, so the lookups below meet a fully built
    // object that is merely inactive.
    hidden->SetActive(false);

    EXPECT_EQ(lift->Path(), "/Garage/Bay/Lift");
    EXPECT_EQ(_world.FindByPath("/Garage/Bay/Lift"), lift);
    // The leading slash is optional: both forms start at the roots. Find on an object starts at
    // that object's children instead.
    EXPECT_EQ(_world.FindByPath("Garage/Bay"), bay);
    EXPECT_EQ(_world.FindByPath("/Garage/Nope"), nullptr);
    EXPECT_EQ(garage->Find("Bay/Lift"), lift);
    // The two dots climb to the bay, and the rest goes down from there. Lookup by path also finds
    // inactive objects, unlike the component searches with their default argument.
    EXPECT_EQ(lift->Find("../Hidden"), hidden);
    EXPECT_EQ(_world.FindByName("Lift"), lift);
    EXPECT_EQ(lift->Root(), garage);
    EXPECT_TRUE(lift->IsChildOf(garage));
    EXPECT_FALSE(garage->IsChildOf(lift));

    EXPECT_EQ(garage->GetComponentInChildren<TestCoreProbe>(), probe);
    EXPECT_EQ(garage->GetComponentsInChildren<TestCoreProbe>().size(), 1u) << "inactive ones are skipped";
    EXPECT_EQ(garage->GetComponentsInChildren<TestCoreProbe>(true).size(), 2u);
    EXPECT_EQ(_world.FindAll<TestCoreProbe>().size(), 1u);
    EXPECT_EQ(_world.FindAll<TestCoreProbe>(true).size(), 2u);
    // The search upwards starts at the component's own object, so a component can find itself.
    EXPECT_EQ(probe->GetComponentInParent<TestCoreProbe>(), probe);
    EXPECT_EQ(hiddenProbe->GetObject().GetComponent<TestCoreProbe>(), hiddenProbe);
    EXPECT_EQ(_world.FindFirst<TestCoreProbe>(), probe);
}

TEST_F(Objects, SiblingOrderCanBeChanged) {
    Object* rack = _world.CreateObject("Rack");
    std::vector<Object*> tyres;
    for (int i = 0; i < 3; ++i) {
        tyres.push_back(_world.CreateObject("T" + std::to_string(i), rack));
    }
    // The others move up by one, giving T2, T0, T1.
    tyres[2]->SetSiblingIndex(0);
    EXPECT_EQ(rack->Child(0), tyres[2]);
    EXPECT_EQ(tyres[0]->SiblingIndex(), 1);
    // An index past the end is clamped to the last place, so the order is T0, T1, T2 again.
    tyres[2]->SetSiblingIndex(99);
    EXPECT_EQ(rack->Child(2), tyres[2]);
}

}  // namespace
}  // namespace ww::test
