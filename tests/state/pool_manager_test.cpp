/*
 * Drives PoolManager through a test World: pools are built from templates, copies are requested by
 * name, and the tests check which copy comes out, where it stands and what it hangs under. In many
 * tests MakeMoneyPools builds a single pool, GetObject hands copies out, ReturnToPool or a scene
 * change brings them back, and CopiesOf exposes the pool's order. A copy counts as free when it is
 * not active in the hierarchy, so its own switch and those of its parents both matter. Instance
 * belongs to the first manager and has to survive scene changes and a second manager.
 */
#include "state/pool_manager.h"

#include <gtest/gtest.h>

#include "payments/money.h"
#include "platform/content/scene_loader.h"
#include "state_test_support.h"

namespace ww::test {
namespace {

// What a pooled copy saw when it was enabled: where it stood and under whom.
class EnableRecorder : public Component {
    WW_COMPONENT(EnableRecorder, Component)
public:
    // Reads the pose during the enable itself. A manager that enabled the copy first and moved it
    // afterwards would end with the right pose but leave the old one recorded here.
    void OnEnable() override {
        ++enables;
        positionAtEnable = GetObject().Position();
        rotationAtEnable = GetObject().Rotation();
        parentAtEnable = GetObject().Parent();
    }
    // Lets a test notice an extra enable, which the recorded pose alone would not reveal.
    int enables = 0;
    Vec3 positionAtEnable{0.0f};
    Quat rotationAtEnable = math::kIdentity;
    Object* parentAtEnable = nullptr;
};
WW_REGISTER_COMPONENT(EnableRecorder)

void ExpectPose(const Object& object, const Vec3& position, const Quat& rotation) {
    // Both checks allow a small error, because a pose that has passed through a turned or scaled
    // parent picks up rounding.
    EXPECT_TRUE(math::Approximately(object.Position(), position))
        << object.Position().x << " " << object.Position().y << " " << object.Position().z;
    EXPECT_LT(math::Angle(object.Rotation(), rotation), 0.01f);
}

class PoolManagerTest : public StateTest {
protected:
    // The single pool has index 0, hence the CopiesOf(0) calls in the tests. EnableRecorder sits
    // on the template, so each copy carries a recorder of its own.
    PoolManager* MakeMoneyPools(int count) {
        return MakePoolManager({MakePool("Money", MakeTemplate<Money, EnableRecorder>("Money"), count)});
    }
    // Passes no parent, so the copy lands under the root. Meant for tests that care about which
    // copy is handed out rather than where it goes.
    Object* Take(PoolManager& pools, const std::string& name = "Money") {
        return pools.GetObject(name, Vec3(0.0f), math::kIdentity);
    }
};

TEST_F(PoolManagerTest, SetUpMakesCountFreeCopiesUnderTheRoot) {
    // The manager starts below a scene object on purpose: unless it detaches itself, the next
    // scene change would take it away together with this parent.
    Object* systems = _world.CreateObject("Systems");
    PoolManager* pools = MakePoolManager({MakePool("Money", MakeTemplate<Money>("Money"), 4),
                                          MakePool("Suitcase", MakeTemplate<Suitcase>("Suitcase"), 2)},
                                         systems);

    EXPECT_EQ(PoolManager::Instance(), pools);
    EXPECT_EQ(pools->RootParent(), &pools->GetObject());
    EXPECT_EQ(pools->RootParent()->Parent(), nullptr) << "the manager becomes a scene root";
    EXPECT_TRUE(_world.IsKeptAcrossScenes(pools->RootParent()));
    // The sizes are asserted, not just expected, because the checks below index into both lists.
    ASSERT_EQ(pools->CopiesOf(0).size(), 4u);
    ASSERT_EQ(pools->CopiesOf(1).size(), 2u);
    for (std::size_t k = 0; k < 2; ++k) {
        for (Object* copy : pools->CopiesOf(k)) {
            EXPECT_FALSE(copy->ActiveSelf());
            EXPECT_EQ(copy->Parent(), pools->RootParent());
            EXPECT_FALSE(copy->IsTemplate());
        }
    }
    // Pools keep the order of the list they were given, so a mix-up of templates between index 0
    // and index 1 would show here.
    EXPECT_NE(pools->CopiesOf(0)[0]->GetComponent<Money>(), nullptr);
    EXPECT_NE(pools->CopiesOf(1)[0]->GetComponent<Suitcase>(), nullptr);
    EXPECT_FALSE(_log.HasErrors()) << _log.Text();

    // Systems belongs to the old scene, yet the manager built under it must still be the instance
    // afterwards.
    _world.BeginScene("Map");
    EXPECT_EQ(PoolManager::Instance(), pools);
}

TEST_F(PoolManagerTest, RequestsTakeCopiesInCreationOrderAndGrowByCountWhenDry) {
    PoolManager* pools = MakeMoneyPools(10);
    // Held by value, so the order from before the growth stays available for comparison.
    const std::vector<Object*> made = pools->CopiesOf(0);

    for (std::size_t i = 0; i < 10; ++i) {
        EXPECT_EQ(Take(*pools), made[i]) << "request " << i;
    }
    // The ten copies are in use, so the pool makes another ten and hands out the first of them: 20
    // copies, 11 of them active.
    Object* eleventh = Take(*pools);

    const std::vector<Object*> all = pools->CopiesOf(0);
    // Has to stop the test on failure: std::equal and the indexes up to 19 below would otherwise
    // read past the end.
    ASSERT_EQ(all.size(), 20u);
    EXPECT_TRUE(std::equal(made.begin(), made.end(), all.begin())) << "growth appends";
    EXPECT_EQ(eleventh, all[10]);
    EXPECT_EQ(ActiveCopies(*pools, 0).size(), 11u);
    for (std::size_t i = 11; i < 20; ++i) {
        EXPECT_FALSE(all[i]->ActiveSelf());
        EXPECT_EQ(all[i]->Parent(), pools->RootParent());
    }
}

TEST_F(PoolManagerTest, FreedCopiesAreHandedOutAgainFirstFreeFirst) {
    PoolManager* pools = MakeMoneyPools(5);
    const std::vector<Object*> made = pools->CopiesOf(0);
    Object* shelf = _world.CreateObject("Shelf");
    shelf->SetPositionAndRotation(Vec3(5.0f, 1.0f, -2.0f), math::AngleAxis(90.0f, math::kUp));
    // Takes made[0] to made[3] and leaves made[4] as the one free copy.
    for (int i = 0; i < 4; ++i) {
        pools->GetObject("Money", Vec3(static_cast<float>(i), 0.0f, 0.0f), math::kIdentity, shelf);
    }

    // Returned with ReturnToPool: back under the root, where it was.
    const Vec3 wherePlaced = Vec3(7.0f, 2.0f, 3.0f);
    const Quat howTurned = math::AngleAxis(30.0f, math::kRight);
    // Moves the copy away from where it was handed out. The shelf is shifted and turned, so going
    // back to the root with the local pose kept, instead of the world pose, would change the
    // result.
    made[2]->SetPositionAndRotation(wherePlaced, howTurned);
    made[2]->GetComponent<PoolObject>()->ReturnToPool();
    EXPECT_FALSE(made[2]->ActiveSelf());
    EXPECT_EQ(made[2]->Parent(), pools->RootParent());
    ExpectPose(*made[2], wherePlaced, howTurned);
    // made[4] is free too, but the search starts at the front of the list, so made[2] wins.
    EXPECT_EQ(Take(*pools), made[2]);
    EXPECT_TRUE(made[2]->ActiveInHierarchy());

    // Two free at once: the earlier copy goes first.
    made[3]->GetComponent<PoolObject>()->ReturnToPool();
    // Returned in the order 3, 1 and handed out as 1, 3: the place in the list decides, not the
    // time of return.
    made[1]->GetComponent<PoolObject>()->ReturnToPool();
    EXPECT_EQ(Take(*pools), made[1]);
    EXPECT_EQ(Take(*pools), made[3]);
    EXPECT_EQ(Take(*pools), made[4]);

    // A copy whose parent is switched off is free as well.
    Object* inUse = pools->GetObject("Money", Vec3(0.0f), math::kIdentity, shelf);
    ASSERT_EQ(inUse, pools->CopiesOf(0)[5]);
    // made[0] is still switched on itself and is inactive just through its parent. Both it and
    // inUse are free after the next line, and the lower index goes first.
    made[0]->SetParent(inUse);
    inUse->SetActive(false);
    EXPECT_EQ(Take(*pools), made[0]);
    // Leaving the switched-off parent is what makes the copy active again; switching on the copy
    // alone would not do it.
    EXPECT_EQ(made[0]->Parent(), pools->RootParent());
    EXPECT_TRUE(made[0]->ActiveInHierarchy());
}

TEST_F(PoolManagerTest, ReturningACopyFromASwitchedOffParentDoesNotWakeIt) {
    PoolManager* pools = MakeMoneyPools(2);
    Object* shelf = _world.CreateObject("Shelf");
    Object* copy = pools->GetObject("Money", Vec3(0.0f), math::kIdentity, shelf);
    auto* recorder = copy->GetComponent<EnableRecorder>();
    // The copy goes inactive through its parent while its own switch stays on. Moving it under the
    // active root before switching it off would therefore enable it for a moment.
    shelf->SetActive(false);
    // Taken after the shelf is off, so that whatever happened up to here is not charged to
    // ReturnToPool.
    const int enables = recorder->enables;

    copy->GetComponent<PoolObject>()->ReturnToPool();

    EXPECT_EQ(recorder->enables, enables) << "it goes back asleep, not through another enable";
    EXPECT_EQ(copy->Parent(), pools->RootParent());
    EXPECT_FALSE(copy->ActiveSelf());
    EXPECT_EQ(pools->GetObject("Money", Vec3(0.0f), math::kIdentity), copy);
    EXPECT_EQ(recorder->enables, enables + 1);
}

TEST_F(PoolManagerTest, OnlyTheFirstPoolOfANameIsUsed) {
    PoolManager* pools = MakePoolManager({MakePool("Money", MakeTemplate<Money>("First"), 2),
                                          MakePool("Money", MakeTemplate<Money>("Second"), 2)});
    const std::vector<Object*> second = pools->CopiesOf(1);

    // Five requests against a count of 2 grow the first pool twice, at the third and the fifth
    // request: 2, 4, 6 copies. Running dry must not spill over into the second pool of the same
    // name.
    for (int i = 0; i < 5; ++i) {
        Object* copy = Take(*pools);
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->Name(), "First");
    }

    EXPECT_EQ(pools->CopiesOf(0).size(), 6u);
    EXPECT_EQ(pools->CopiesOf(1), second);
    EXPECT_TRUE(ActiveCopies(*pools, 1).empty());
}

TEST_F(PoolManagerTest, SceneChangeTakesEveryCopyBack) {
    PoolManager* pools = MakeMoneyPools(4);
    const std::vector<Object*> made = pools->CopiesOf(0);
    // Keeper outlives the scene and Shelf does not, so the three copies taken below cover the
    // root, a surviving parent and a dying one.
    Object* keeper = _world.CreateObject("Keeper");
    _world.KeepAcrossScenes(keeper);
    Object* shelf = _world.CreateObject("Shelf");

    Take(*pools);                                                    // made[0], under the root
    pools->GetObject("Money", Vec3(0.0f), math::kIdentity, keeper);  // made[1]
    // A Ref turns false once its object is destroyed. The raw pointer made[2] must not be followed
    // after the scene change.
    const Ref<Object> lost(pools->GetObject("Money", Vec3(0.0f), math::kIdentity, shelf));  // made[2]
    ASSERT_EQ(lost.Get(), made[2]);

    _world.BeginScene("Other");

    EXPECT_FALSE(lost) << "it went with the scene object it was put in";
    const std::vector<Object*> left = pools->CopiesOf(0);
    // The destroyed copy has left the list, so the order is now made[0], made[1], made[3].
    ASSERT_EQ(left.size(), 3u);
    EXPECT_TRUE(ActiveCopies(*pools, 0).empty());
    for (Object* copy : left) {
        EXPECT_FALSE(copy->ActiveSelf()) << "deactivated where it is";
    }
    EXPECT_EQ(made[1]->Parent(), keeper) << "copies keep their parent";
    EXPECT_EQ(made[0]->Parent(), pools->RootParent());

    EXPECT_EQ(Take(*pools), made[0]);
    EXPECT_EQ(Take(*pools), made[1]);
    EXPECT_EQ(Take(*pools), made[3]);
    // The three remaining copies are in use, so the pool grows by its count of 4: seven copies,
    // the new ones starting at index 3.
    Object* grown = Take(*pools);
    EXPECT_EQ(pools->CopiesOf(0).size(), 7u);
    EXPECT_EQ(grown, pools->CopiesOf(0)[3]);
    RunFrames(2);
    EXPECT_FALSE(_log.HasErrors()) << _log.Text();
}

TEST_F(PoolManagerTest, ALaterPoolManagerDestroysItself) {
    PoolManager* first = MakeMoneyPools(2);
    const std::vector<Object*> made = first->CopiesOf(0);
    const std::size_t objectsBefore = _world.ObjectCount();

    _world.BeginScene("Building2");
    Object* sceneRoot = _world.CreateObject("Scene");
    PoolManager* second =
        MakePoolManager({MakePool("Money", MakeTemplate<Money>("Other money"), 3)}, sceneRoot);
    // Watches the second manager's object; the pointer second itself is no longer usable once the
    // frame below has ended.
    const Ref<Object> secondObject(&second->GetObject());

    EXPECT_EQ(PoolManager::Instance(), first);
    EXPECT_TRUE(secondObject) << "destroyed at the end of the frame, not at once";
    // Whoever found the later one in the scene is served by the first one.
    Object* viaSecond = second->GetObject("Money", Vec3(0.0f), math::kIdentity);
    // The second manager has a Money pool of its own, but the request is passed on to the first
    // one.
    EXPECT_EQ(viaSecond, made[0]);
    EXPECT_EQ(viaSecond->Parent(), first->RootParent());
    viaSecond->GetComponent<PoolObject>()->ReturnToPool();
    RunFrames(1);
    EXPECT_FALSE(secondObject);
    EXPECT_EQ(_world.ObjectCount(), objectsBefore + 1) << "only the scene root is left of the second";
    EXPECT_EQ(PoolManager::Instance(), first);
    // Leaves one copy in use, so that the scene change below has something to take back.
    EXPECT_EQ(first->GetObject("Money", Vec3(0.0f), math::kIdentity), made[0]);

    // The first one still hears scene changes.
    _world.BeginScene("Map");
    EXPECT_TRUE(ActiveCopies(*first, 0).empty());
}

TEST_F(PoolManagerTest, UnknownNameLogsAnErrorAndReturnsNothing) {
    PoolManager* pools = MakeMoneyPools(2);
    // Drops what the set-up may have logged; the checks below count entries and read them by
    // index.
    _log.Clear();

    EXPECT_EQ(pools->GetObject("Coins", Vec3(0.0f), math::kIdentity), nullptr);
    EXPECT_EQ(pools->GetObject("money", Vec3(0.0f), math::kIdentity), nullptr) << "names match exactly";

    ASSERT_EQ(_log.Entries().size(), 2u) << _log.Text();
    EXPECT_EQ(_log.Entries()[0].level, LogLevel::error);
    EXPECT_EQ(_log.Entries()[0].text, "No objects with name: Coins");
    EXPECT_EQ(_log.Entries()[1].text, "No objects with name: money");
    EXPECT_TRUE(ActiveCopies(*pools, 0).empty());
}

TEST_F(PoolManagerTest, CopyIsPlacedThenParentedThenEnabledBeforeItIsReturned) {
    PoolManager* pools = MakeMoneyPools(1);
    Object* shelf = _world.CreateObject("Shelf");
    shelf->SetPositionAndRotation(Vec3(5.0f, 1.0f, -2.0f), math::AngleAxis(90.0f, math::kUp));
    // With offset, turn and scale on the parent, local and world poses differ, so the pose checks
    // hold just if the request is taken as a world pose.
    shelf->SetLocalScale(Vec3(2.0f));
    const Vec3 position(1.0f, 2.0f, 3.0f);
    const Quat rotation = math::AngleAxis(-40.0f, math::kUp) * math::AngleAxis(10.0f, math::kRight);

    Object* copy = pools->GetObject("Money", position, rotation, shelf);

    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->Parent(), shelf);
    ExpectPose(*copy, position, rotation);
    auto* recorder = copy->GetComponent<EnableRecorder>();
    // The recorder's values show the order of steps: parent and pose were already in place when
    // the enable ran.
    EXPECT_EQ(recorder->parentAtEnable, shelf);
    EXPECT_TRUE(math::Approximately(recorder->positionAtEnable, position));
    EXPECT_LT(math::Angle(recorder->rotationAtEnable, rotation), 0.01f);

    // Without a parent the copy goes under the root.
    Object* loose = pools->GetObject("Money", position, rotation);
    EXPECT_EQ(loose->Parent(), pools->RootParent());
    EXPECT_EQ(loose->GetComponent<EnableRecorder>()->parentAtEnable, pools->RootParent());
    ExpectPose(*loose, position, rotation);
}

TEST_F(PoolManagerTest, PoolAddedAfterSetUpGrowsOnItsFirstRequest) {
    PoolManager* pools = MakeMoneyPools(1);
    // Set-up is over, so no copies exist for this pool yet. Its first request finds it empty,
    // makes two and returns the first.
    pools->poolList.push_back(MakePool("Late", MakeTemplate<Money>("Late"), 2));

    Object* copy = Take(*pools, "Late");

    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->Name(), "Late");
    EXPECT_EQ(pools->CopiesOf(1).size(), 2u);
    EXPECT_EQ(pools->CopiesOf(1)[0], copy);
}

TEST_F(PoolManagerTest, CountBelowOneGrowsOneAtATime) {
    for (const int count : {0, -3}) {
        SCOPED_TRACE(count);
        World world;  // each manager its own launch
        Object* source = world.CreateTemplateObject("Money");
        source->AddComponent<PoolObject>();
        world.BeginBuild();
        auto* pools = world.CreateObject("Pools")->AddComponent<PoolManager>();
        // Filled in before FinishBuild, because the size check right after it expects copies made
        // from this list.
        pools->poolList = {MakePool("Money", Template(source, "Money"), count)};
        world.FinishBuild();

        EXPECT_EQ(pools->CopiesOf(0).size(), 1u);
        Object* first = pools->GetObject("Money", Vec3(0.0f), math::kIdentity);
        Object* second = pools->GetObject("Money", Vec3(0.0f), math::kIdentity);
        EXPECT_NE(first, nullptr);
        EXPECT_NE(second, nullptr);
        EXPECT_NE(first, second);
        // One copy from set-up and one more for the second request: such a count is treated as 1.
        EXPECT_EQ(pools->CopiesOf(0).size(), 2u);
    }
}

TEST_F(PoolManagerTest, PoolWithoutTemplateLogsAndReturnsNothing) {
    // An empty template gives nothing to copy, so set-up reports the pool and leaves it without
    // copies despite the count of 3.
    PoolManager* pools = MakePoolManager({MakePool("Money", Template(), 3)});
    EXPECT_TRUE(_log.Contains(LogLevel::error, "Money")) << _log.Text();
    _log.Clear();

    EXPECT_EQ(pools->GetObject("Money", Vec3(0.0f), math::kIdentity), nullptr);
    EXPECT_TRUE(pools->CopiesOf(0).empty());
    // The log was cleared above, so this is the failed request's own error and it comes exactly
    // once.
    EXPECT_EQ(_log.Count(LogLevel::error), 1) << _log.Text();
    EXPECT_TRUE(_log.Contains(LogLevel::error, "Money")) << _log.Text();
}

}  // namespace
}  // namespace ww::test

namespace ww::test {
namespace {

// Every copy is made when the pool is set up: a count that would exhaust the
// memory is refused with the range, and the scene does not load.
TEST_F(PoolManagerTest, ACountBeyondTheRangeIsRefusedWhenTheSceneLoads) {
    // One value above the range and two below it. A list filled in from code accepts 0 and -3 and
    // grows singly, whereas scene content with 0 or -5 is refused.
    for (const char* count : {"100000000", "0", "-5"}) {
        SCOPED_TRACE(count);
        const Json scene = Json::parse(std::string(R"({ "objects": [ { "name": "Pools", "components": [
            { "type": "PoolManager", "poolList": [ { "_name": "Money", "_count": )") +
                                       count + " } ] } ] } ] }");
        std::vector<std::string> problems;
        EXPECT_FALSE(
            SceneLoader::LoadSceneJson(_world, scene, "Pools", "content/scenes/Pools.json", problems));
        // The refused count is reported once, and the list must hold an entry before the message
        // is read.
        ASSERT_EQ(problems.size(), 1u);
        EXPECT_EQ(problems[0],
                  std::string("content/scenes/Pools.json: /Pools: PoolManager.poolList: [0]: _count: ") +
                      count + " is outside the range 1 to 1000");
    }
}

}  // namespace
}  // namespace ww::test
