/*
 * Checks the wallet's arithmetic and announcements, and the spawners that take bundles, notes and
 * suitcases out of named pools, place them and give them their value. Fakes for the HUD and the
 * player are linked through GameLinks, and the wallet's amount is read back from SaveManager. The
 * HUD and the listeners write into one shared list, which the fixture clears before and after each
 * of its tests. Where a spawner uses chance, the test seeds Random, repeats the draws itself, then
 * seeds again before the call. The last tests leave out the ready-made pools to see what is logged
 * when a pool or its component is wrong.
 */
#include "state/monies.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numeric>

#include "payments/money.h"
#include "platform/core/random.h"
#include "state/game_links.h"
#include "state/save_manager.h"
#include "state_test_support.h"

namespace ww::test {
namespace {

// Both fakes write into one list so that the order of their calls shows.
std::vector<std::string>& Calls() {
    // The list lives as long as the process, so entries from one test would show up in the next if
    // nobody cleared it.
    static std::vector<std::string> calls;
    return calls;
}

class FakeHud : public IHud, public Tracked {
public:
    // Notes the stored amount at the moment of the call, so a redraw that came before the store
    // would show the old sum.
    void UpdateMoney() override { Calls().push_back("hud " + std::to_string(SaveManager::Data().Money)); }
    void DropItemsButtonSetActive(bool value) override { Calls().push_back(value ? "drop on" : "drop off"); }
};

class FakePlayer : public IPlayerLocator, public Tracked {
public:
    Vec3 position{0.0f};
    Vec3 PlayerPosition() const override { return position; }
};

// The yaw of a rotation's forward direction, in degrees in [0, 360).
float YawOf(const Quat& rotation) {
    const Vec3 forward = rotation * math::kForward;
    // The x component comes first because yaw is measured from +z towards +x: a forward of (1, 0,
    // 0) gives 90, and (-1, 0, 0) gives -90, which becomes 270.
    float yaw = std::atan2(forward.x, forward.z) * 180.0f / 3.14159265f;
    return yaw < 0.0f ? yaw + 360.0f : yaw;
}

class MoniesTest : public StateTest {
protected:
    MoniesTest() {
        Calls().clear();
        GameLinks::SetHud(&_hud, _hud);
        GameLinks::SetPlayer(&_player, _player);
        // The order matters: tests address these pools by index, 0 for Money, 1 for MoneyCash and
        // 2 for Suitcase.
        _pools = MakePoolManager({MakePool("Money", MakeTemplate<Money>("Money"), 10),
                                  MakePool("MoneyCash", MakeTemplate<MoneyCash>("MoneyCash"), 2),
                                  MakePool("Suitcase", MakeTemplate<Suitcase>("Suitcase"), 2)});
    }
    ~MoniesTest() override {
        // The links are static and point at members of this fixture, so they must be cut before
        // those members are destroyed.
        GameLinks::ClearHud(&_hud);
        GameLinks::ClearPlayer(&_player);
        Calls().clear();
    }

    // The bundles out in the world, in the order they were taken.
    std::vector<Money*> Bundles() const {
        std::vector<Money*> bundles;
        for (Object* copy : ActiveCopies(*_pools, 0)) {
            bundles.push_back(copy->GetComponent<Money>());
        }
        return bundles;
    }

    FakeHud _hud;
    FakePlayer _player;
    PoolManager* _pools = nullptr;
};

TEST_F(MoniesTest, SetMoneyStoresRedrawsThenAnnounces) {
    // The listener notes the stored amount next to the announced one, which exposes an
    // announcement made before the store.
    const ww::Subscription noting = Monies::OnChangeMoney().Subscribe([](int value) {
        Calls().push_back("event " + std::to_string(value) + " stored " +
                          std::to_string(SaveManager::Data().Money));
    });
    // The same value twice still redraws and announces.
    for (const int value : {0, 15, 15, -7}) {
        SCOPED_TRACE(value);
        Calls().clear();
        // The -7 is expected back as it is: SetMoney does not clamp a negative amount to zero.
        Monies::SetMoney(value);
        EXPECT_EQ(SaveManager::Data().Money, value);
        EXPECT_EQ(Monies::Money(), value);
        const std::string text = std::to_string(value);
        EXPECT_EQ(Calls(), (std::vector<std::string>{"hud " + text, "event " + text + " stored " + text}));
    }
}

// A wallet near the top of an int stays full: it never runs over into debt.
TEST_F(MoniesTest, EarningIntoAFullWalletKeepsItFull) {
    const struct {
        int before;
        int earned;
        int after;
    } cases[] = {
        {2147483000, 647, 2147483647}, {2147483000, 1000, 2147483647}, {2147483647, 2147483647, 2147483647}};
    // The first sum lands exactly on the largest int, the second would pass it by 353, and the
    // third adds that largest value to itself. Each goes through Earn, since SetMoney takes a
    // finished total and has nothing to add up.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.before) + " + " + std::to_string(c.earned));
        Monies::SetMoney(c.before);
        Monies::Earn(MoneySource::bundle, c.earned);
        EXPECT_EQ(Monies::Money(), c.after);
    }
}

TEST_F(MoniesTest, SetMoneyWorksWithoutListenersOrHud) {
    // The fixture's destructor clears the same HUD again, so ClearHud has to bear being called
    // twice.
    GameLinks::ClearHud(&_hud);
    Monies::SetMoney(40);
    EXPECT_EQ(Monies::Money(), 40);
    EXPECT_TRUE(Calls().empty());
}

TEST_F(MoniesTest, SpawnMoneyWithNothingToSpawnTakesNothing) {
    for (const int count : {0, -1, -250}) {
        Monies::SpawnMoney(Vec3(1.0f), count);
    }
    EXPECT_TRUE(Bundles().empty());
    // The pool still has its ten first copies, so a zero or negative count did not make it grow.
    EXPECT_EQ(_pools->CopiesOf(0).size(), 10u);
    EXPECT_FALSE(_log.HasErrors()) << _log.Text();
}

TEST_F(MoniesTest, SpawnMoneyPutsBundlesOnARingLookingOutAndUp) {
    const Vec3 centre(2.0f, 0.5f, -3.0f);
    // More than the ten copies in the pool, so this call also makes it grow while bundles are
    // being placed.
    Monies::SpawnMoney(centre, 37);

    const std::vector<Money*> bundles = Bundles();
    ASSERT_EQ(bundles.size(), 37u);
    for (std::size_t i = 0; i < bundles.size(); ++i) {
        SCOPED_TRACE(i);
        const Object& bundle = bundles[i]->GetObject();
        const float yaw = static_cast<float>(i) * 360.0f / 37.0f;
        const float radians = yaw * 3.14159265f / 180.0f;
        // A positive turn about +y takes +z towards +x.
        const Vec3 outward(std::sin(radians), 0.0f, std::cos(radians));
        EXPECT_TRUE(math::Approximately(bundle.Position(), centre + outward * 0.4f));
        EXPECT_NEAR(math::Distance(bundle.Position(), centre), 0.4f, 1e-5f);
        // The direction is checked in two parts, its tilt from the vertical and its flattened
        // heading. Together they fix it halfway between outward and up: bundle 0 looks along about
        // (0, 0.71, 0.71).
        const Vec3 forward = bundle.Forward();
        EXPECT_NEAR(math::Angle(forward, math::kUp), 45.0f, 0.01f);
        EXPECT_NEAR(math::Angle(math::ProjectOnPlane(forward, math::kUp), outward), 0.0f, 0.05f);
        // Below a hundred, the count is the number of bundles and each is worth 1.
        EXPECT_EQ(bundles[i]->AddMoney, 1);
        EXPECT_FALSE(bundles[i]->IsFlying());
        EXPECT_EQ(bundle.Parent(), _pools->RootParent());
    }
    EXPECT_TRUE(math::Approximately(bundles[0]->GetObject().Position(), centre + Vec3(0.0f, 0.0f, 0.4f)));
    // Growth comes in batches: 37 were needed, and the pool ends with 40 copies, three of them
    // spare.
    EXPECT_EQ(_pools->CopiesOf(0).size(), 40u);
}

TEST_F(MoniesTest, SpawnMoneySharesLargeCountsBetweenAHundredBundles) {
    const struct {
        int count;
        std::vector<int> firstValues;
        int total;
    } cases[] = {
        {100, {1, 1, 1, 1}, 100},
        {250, {2, 3, 2, 3}, 250},
        {400, {4, 4, 4, 4}, 400},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        // The previous case's hundred bundles go back first, or they would be counted with the new
        // ones. Bundles() returns a separate vector, so sending copies back does not disturb the
        // loop.
        for (Money* bundle : Bundles()) {
            bundle->GetComponent<PoolObject>()->ReturnToPool();
        }

        Monies::SpawnMoney(Vec3(0.0f), c.count);

        const std::vector<Money*> bundles = Bundles();
        ASSERT_EQ(bundles.size(), 100u);
        std::vector<int> values;
        for (const Money* bundle : bundles) {
            values.push_back(bundle->AddMoney);
        }
        // The four values repeat along the whole ring. For 250 the running share after 0 to 4
        // bundles, rounded down, is 0, 2, 5, 7, 10, and the steps between those are 2, 3, 2, 3.
        // The larger bundles are thus spread around the ring instead of bunched at one end.
        EXPECT_TRUE(std::equal(c.firstValues.begin(), c.firstValues.end(), values.begin()));
        for (std::size_t i = c.firstValues.size(); i < values.size(); ++i) {
            EXPECT_EQ(values[i], c.firstValues[i % c.firstValues.size()]) << "bundle " << i;
        }
        EXPECT_EQ(std::accumulate(values.begin(), values.end(), 0), c.total);
        // Bundle 25 is at 25 x 3.6 = 90 degrees, a quarter turn from +z, which is +x.
        EXPECT_TRUE(math::Approximately(bundles[25]->GetObject().Position(), Vec3(0.4f, 0.0f, 0.0f)))
            << "a hundred bundles stand 3.6 degrees apart";
    }
}

// The hundred bundles carry exactly the count: no coin is lost to rounding, and
// every bundle is worth the count's hundredth rounded down or up.
TEST(SharedBundles, HundredBundlesAddUpToTheCountExactly) {
    std::vector<int> counts = {101, 199, 250, 333, 400, 999, 12345, 2147483647};
    // Steps of 7 share no factor with 100, so these 700 counts meet every remainder of a division
    // by 100, seven times each.
    for (int count = 101; count <= 5000; count += 7) {
        counts.push_back(count);
    }
    for (const int count : counts) {
        SCOPED_TRACE(count);
        // The sum is wider than an int so that wrong shares of the largest count show up as a
        // wrong total instead of overflowing.
        long long total = 0;
        for (int i = 0; i < 100; ++i) {
            const int value = Monies::SharedBundleValue(count, i);
            // For 12345 a bundle is worth 123 or 124, and the exact total below then forces 45 of
            // them to be 124.
            EXPECT_TRUE(value == count / 100 || value == count / 100 + 1)
                << "bundle " << i << " is " << value;
            total += value;
        }
        EXPECT_EQ(total, count);
    }
}

TEST_F(MoniesTest, SpawnMoneyOfAnOddCountPaysEveryCoin) {
    // These leave remainders of 1 and 45. The test above covers the share function alone; here the
    // values are read from the bundles that were really spawned.
    for (const int count : {101, 12345}) {
        SCOPED_TRACE(count);
        for (Money* bundle : Bundles()) {
            bundle->GetComponent<PoolObject>()->ReturnToPool();
        }
        Monies::SpawnMoney(Vec3(0.0f), count);
        int total = 0;
        for (const Money* bundle : Bundles()) {
            total += bundle->AddMoney;
        }
        EXPECT_EQ(total, count);
    }
}

TEST_F(MoniesTest, SpawnSuitcaseHoldsTheGivenMoneyAndAWholeDegreeYaw) {
    for (const std::uint64_t seed : {1u, 2u, 3u, 99u, 12345u}) {
        SCOPED_TRACE(seed);
        Random::Seed(seed);
        const int expectedYaw = Random::Range(0, 360);
        // Seeding again rewinds the generator, so the spawner draws the number just read. This
        // holds only while the yaw is the first draw SpawnSuitcase makes.
        Random::Seed(seed);

        const Vec3 position(4.0f, 0.0f, 1.0f);
        Monies::SpawnSuitcase(position, 75);

        const std::vector<Object*> out = ActiveCopies(*_pools, 2);
        ASSERT_EQ(out.size(), 1u);
        const Object& suitcase = *out[0];
        EXPECT_EQ(suitcase.GetComponent<Suitcase>()->AddMoney, 75);
        EXPECT_TRUE(math::Approximately(suitcase.Position(), position));
        const float yaw = YawOf(suitcase.Rotation());
        EXPECT_NEAR(yaw, static_cast<float>(expectedYaw), 0.01f);
        EXPECT_NEAR(math::Angle(suitcase.Up(), math::kUp), 0.0f, 0.01f) << "turned about the vertical only";
        // Returned so that the next seed again finds exactly one suitcase out.
        out[0]->GetComponent<PoolObject>()->ReturnToPool();
    }
    // Coming out again starts from 1 before the spawner sets its value.
    Object* again = _pools->GetObject("Suitcase", Vec3(0.0f), math::kIdentity);
    EXPECT_EQ(again->GetComponent<Suitcase>()->AddMoney, 1);
}

TEST_F(MoniesTest, SpawnCashMoneyPlacesANote) {
    const Vec3 position(1.0f, 1.0f, 1.0f);
    const Quat rotation = math::AngleAxis(70.0f, math::kUp);
    MoneyCash* note = Monies::SpawnCashMoney(position, rotation);
    ASSERT_NE(note, nullptr);
    // The note handed back is the pool's own first copy, not an object made beside the pool.
    EXPECT_EQ(&note->GetObject(), _pools->CopiesOf(1)[0]);
    EXPECT_TRUE(note->GetObject().ActiveInHierarchy());
    EXPECT_TRUE(math::Approximately(note->GetObject().Position(), position));
    EXPECT_LT(math::Angle(note->GetObject().Rotation(), rotation), 0.01f);
}

TEST_F(MoniesTest, MissMoneyFliesFromThePlayerToTheTargetAndGoesBack) {
    _player.position = Vec3(3.0f, 0.0f, -2.0f);
    const Vec3 target(-1.0f, 0.5f, 4.0f);
    // The next lines repeat the draws of MissMoney in its order: scatter in x, scatter in z, then
    // the turn. A draw added or moved there changes every value expected here.
    Random::Seed(7);
    Vec3 scattered = target;
    // The draw is scaled by 0.2, so the landing point strays at most 0.2 from the target on each
    // axis.
    scattered.x += Random::Range(-1.0f, 1.0f) * 0.2f;
    scattered.z += Random::Range(-1.0f, 1.0f) * 0.2f;
    const float turn = Random::Range(-15.0f, 15.0f);
    const Vec3 origin = _player.position + Vec3(0.0f, 1.0f, 0.0f);
    Vec3 flat = scattered - origin;
    // The start is at height 1 and the target at 0.5. Dropping y keeps the heading level, so the
    // bundle sets off sideways without dipping.
    flat.y = 0.0f;
    const Vec3 direction = math::Normalized(flat);
    Random::Seed(7);

    Monies::MissMoney(target);

    const std::vector<Money*> out = Bundles();
    ASSERT_EQ(out.size(), 1u);
    Money& bundle = *out[0];
    const Object& object = bundle.GetObject();
    // The bundle starts 0.2 in front of the point above the player, already on its way to the
    // scattered target.
    EXPECT_TRUE(math::Approximately(object.Position(), origin + direction * 0.2f));
    EXPECT_NEAR(math::SignedAngle(direction, object.Forward(), math::kUp), turn, 0.05f);
    EXPECT_NEAR(object.Forward().y, 0.0f, 1e-5f);
    EXPECT_TRUE(bundle.IsFlying());
    // While it flies it cannot be picked up, so a lost bundle cannot be caught back by the player
    // it left.
    EXPECT_FALSE(bundle.CanBeCollected());

    // A step is 0.02 s, so 24 steps end one short of the 0.5 s flight, with less than a tenth of
    // the way left.
    RunPhysicsSteps(24);
    EXPECT_TRUE(object.ActiveInHierarchy()) << "still flying after 0.48 s";
    EXPECT_TRUE(bundle.IsFlying());
    EXPECT_LT(math::Distance(object.Position(), scattered), math::Distance(origin, scattered) * 0.1f);

    RunPhysicsSteps(1);
    EXPECT_FALSE(object.ActiveInHierarchy()) << "back in the pool after 0.5 s";
    EXPECT_FALSE(bundle.IsFlying());
    EXPECT_EQ(object.Parent(), _pools->RootParent());
    // The reference is still good because the copy is only switched off and kept by the pool, and
    // it keeps the place where it landed.
    EXPECT_TRUE(math::Approximately(object.Position(), scattered));
    EXPECT_EQ(Monies::Money(), 0) << "the flight carries no money";
    EXPECT_FALSE(_log.HasErrors()) << _log.Text();
}

TEST_F(MoniesTest, MissMoneyWithoutAPlayerLogsAndSendsNothing) {
    // The pools are in place, so the missing player is the only cause left for the single error.
    GameLinks::ClearPlayer(&_player);
    Monies::MissMoney(Vec3(1.0f, 0.0f, 1.0f));
    EXPECT_TRUE(Bundles().empty());
    EXPECT_EQ(_log.Count(LogLevel::error), 1) << _log.Text();
    EXPECT_TRUE(_log.Contains(LogLevel::error, "player")) << _log.Text();
}

using MoniesWithoutPoolsTest = StateTest;

// Built on StateTest directly, because MoniesTest would already have set up pools with the right
// components.
TEST_F(MoniesWithoutPoolsTest, WronglyMadeTemplatesAreNamedAndTheirCopiesGoBack) {
    // Every pool copies a template that lacks the component its spawner drives.
    PoolManager* pools = MakePoolManager({MakePool("Money", MakeTemplate<Suitcase>("Money"), 2),
                                          MakePool("MoneyCash", MakeTemplate<Money>("MoneyCash"), 2),
                                          MakePool("Suitcase", MakeTemplate<MoneyCash>("Suitcase"), 2)});
    FakePlayer player;
    // MissMoney needs a player; without one it would log that error instead of the one about the
    // component.
    GameLinks::SetPlayer(&player, player);
    const struct {
        const char* message;
        std::size_t pool;
        std::function<void()> spawn;
    } cases[] = {
        {"Pool Money gives objects without a Money component", 0, [] { Monies::SpawnMoney(Vec3(0.0f), 5); }},
        {"Pool Money gives objects without a Money component", 0, [] { Monies::MissMoney(Vec3(1.0f)); }},
        {"Pool MoneyCash gives objects without a MoneyCash component", 1,
         [] { EXPECT_EQ(Monies::SpawnCashMoney(Vec3(0.0f), math::kIdentity), nullptr); }},
        {"Pool Suitcase gives objects without a Suitcase component", 2,
         [] { Monies::SpawnSuitcase(Vec3(0.0f), 5); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        _log.Clear();
        c.spawn();
        // One entry even for SpawnMoney with a count of 5: it gives up at the first wrong copy and
        // does not repeat the message for each bundle.
        ASSERT_EQ(_log.Entries().size(), 1u) << _log.Text();
        EXPECT_EQ(_log.Entries()[0].level, LogLevel::error);
        EXPECT_EQ(_log.Entries()[0].text, c.message);
        // The copy taken before the component was found missing has gone back, and the pool has
        // neither grown nor lost one.
        EXPECT_TRUE(ActiveCopies(*pools, c.pool).empty());
        EXPECT_EQ(pools->CopiesOf(c.pool).size(), 2u);
    }
    // The player is local to this test, so the static link must be cut before it goes out of
    // scope.
    GameLinks::ClearPlayer(&player);
}

TEST_F(MoniesWithoutPoolsTest, MissingPoolsAreLoggedAndNothingIsSpawned) {
    const struct {
        const char* pool;
        std::function<void()> spawn;
    } cases[] = {
        {"Money", [] { Monies::SpawnMoney(Vec3(0.0f), 5); }},
        {"Money", [] { Monies::MissMoney(Vec3(1.0f)); }},
        {"Suitcase", [] { Monies::SpawnSuitcase(Vec3(0.0f), 5); }},
        {"MoneyCash", [] { EXPECT_EQ(Monies::SpawnCashMoney(Vec3(0.0f), math::kIdentity), nullptr); }},
    };
    // A pool manager does exist here, but its only pool has another name, so it is the lookup by
    // name that fails.
    MakePoolManager({MakePool("Elsewhere", MakeTemplate<Money>("Elsewhere"), 1)});
    FakePlayer player;
    GameLinks::SetPlayer(&player, player);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pool);
        _log.Clear();
        c.spawn();
        // As above, a count of 5 still gives a single error, since nothing is tried again after
        // the first failed lookup.
        EXPECT_EQ(_log.Count(LogLevel::error), 1) << _log.Text();
        EXPECT_TRUE(_log.Contains(LogLevel::error, std::string("No objects with name: ") + c.pool))
            << _log.Text();
    }
    GameLinks::ClearPlayer(&player);
}

}  // namespace
}  // namespace ww::test
