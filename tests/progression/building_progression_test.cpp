// The three progression controllers, row by row: each spot id drains its own
// remaining price of the save record, opens what it guards on the paying frame
// and reports its content id; the restore at scene start shows exactly what the
// record says is bought; bought zones and spots reveal the next ones through the
// scene's reactions. The scenes are small stand-ins written like the real ones.

#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "people/workers_controller.h"
#include "platform/render/mesh_renderer.h"
#include "progression/shadow_zone.h"
#include "progression/upgrading.h"
#include "progression/zone.h"
#include "progression_test_support.h"
#include "service/car_boxing.h"

namespace progression_test {
namespace {

enum class Scene { building1, building2, map };

// The count is a length, not a last index: Paths("/Bays1/Bay", 0, 5) gives /Bays1/Bay0 to
// /Bays1/Bay4. The order matters, because a bay's place in the list is the index its price has in
// the save record.
Json Paths(const std::string& prefix, int first, int count) {
    Json paths = Json::array();
    for (int i = first; i < first + count; ++i) {
        paths.push_back(prefix + std::to_string(i));
    }
    return paths;
}

// The children are named Bay0, Bay1 and so on, and must keep matching the paths the scene builders
// make with Paths. They are written as inactive, so a bay found active in a test was switched on
// by the code under test.
Json Bays(const std::string& name, int count) {
    Json bays = Json::array();
    for (int i = 0; i < count; ++i) {
        bays.push_back(Json{{"name", "Bay" + std::to_string(i)},
                            {"active", false},
                            {"components", Json::array({Json{{"type", "CarBoxing"}}})}});
    }
    return Json{{"name", name}, {"children", bays}};
}

// The three workers match the three flags per zone in the save record. Their paths have no leading
// slash, unlike those of the bays, since the workers are children of the object that carries the
// controller. They too start inactive.
Json Workers(const std::string& name) {
    Json workers = Json::array();
    for (int i = 0; i < 3; ++i) {
        workers.push_back(
            Json{{"name", "Worker" + std::to_string(i)},
                 {"active", false},
                 {"components", Json::array({Json{{"type", "Character"}, {"_identefier", "bot"}},
                                             Json{{"type", "BotController"}}, Json{{"type", "NavAgent"}},
                                             Json{{"type", "Porter"}}})}});
    }
    return Json{{"name", name},
                {"components",
                 Json::array({Json{{"type", "WorkersController"}, {"_workers", Paths("Worker", 0, 3)}}})},
                {"children", workers}};
}

// A bought-as-a-whole zone with a look to preview and its own bays.
Json ZoneObject(const std::string& name, Json children) {
    // The children come in by value, so adding the look here leaves the caller's array alone. The
    // look is also what gives an otherwise empty zone something to preview.
    children.push_back(Json{
        {"name", "Look"},
        {"components", Json::array({Json{{"type", "MeshRenderer"}, {"_color", {0.2, 0.6, 1.0, 1.0}}}})}});
    // Unlike the bays, the zone is not written as inactive, yet the tests expect it closed after
    // loading while its price is unpaid.
    return Json{{"name", name},
                {"components",
                 Json::array({Json{{"type", "Zone"}},
                              Json{{"type", "ShadowZone"}, {"_shadowObjects", Json::array({"Look"})}}})},
                {"children", children}};
}

// Gives back the spot objects and, as a second result, appends their scene paths to the caller's
// array in the same order. A place in that array is not a spot id: with the first building's ids
// 0, 1, 2, 3, 4, 6, spot 6 sits at index 5.
Json SpotsFor(const std::vector<int>& ids, Json& paths) {
    Json spots = Json::array();
    for (int id : ids) {
        spots.push_back(ProgressionTest::Spot(id));
        paths.push_back("/Spot" + std::to_string(id));
    }
    return spots;
}

// Every id listed here has a row in the table further down. Id 7 is left out on purpose of the
// last test, which adds that spot itself.
Json Building1Scene() {
    Json spotPaths = Json::array();
    Json objects = SpotsFor({0, 1, 2, 3, 4, 6, 8, 9, 10, 11, 12, 19, 20, 21, 22, 24, 25, 26}, spotPaths);
    // The controller's object takes its own copy of spotPaths here, so SpotsFor must have filled
    // the array before this point; paths added later would not reach _unlockZones.
    objects.push_back(
        Json{{"name", "Progression"},
             {"components",
              Json::array({Json{{"type", "UpgradingBuilding1"},
                                {"_unlockZones", spotPaths},
                                {"_carBoxing1", Paths("/Bays1/Bay", 0, 5)},
                                {"_carBoxing2", Paths("/Zone2/Bays2/Bay", 0, 5)},
                                {"_carBoxing4", Paths("/Zone4/Bays4/Bay", 0, 1)},
                                {"_workersController1", "/Workers1"},
                                {"_workersController2", "/Zone2/Workers2"},
                                {"_zone2", "/Zone2"},
                                {"_zone4", "/Zone4"},
                                {"_passiveBoxes", Json::array({"/PassiveBox1", "/PassiveBox2"})}}})}});
    // The names and counts from here on must agree with the paths given to the controller above:
    // five bays, five bays and one bay.
    objects.push_back(Bays("Bays1", 5));
    objects.push_back(Workers("Workers1"));
    // The second zone's bays and workers are its children, so they can be switched on themselves
    // and still not show while the zone is closed. The first zone's stand at the root and have no
    // such parent.
    objects.push_back(ZoneObject("Zone2", Json::array({Bays("Bays2", 5), Workers("Workers2")})));
    objects.push_back(ZoneObject("Zone4", Json::array({Bays("Bays4", 1)})));
    // The passive boxes need no components, because the tests only ask whether they are active.
    objects.push_back(Json{{"name", "PassiveBox1"}});
    objects.push_back(Json{{"name", "PassiveBox2"}});
    return objects;
}

// Laid out like the first building, but with unbroken ids 0 to 11, four bays per zone, and a
// single passive box given as one path instead of a list.
Json Building2Scene() {
    Json spotPaths = Json::array();
    Json objects = SpotsFor({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, spotPaths);
    objects.push_back(Json{{"name", "Progression"},
                           {"components", Json::array({Json{{"type", "UpgradingBuilding2"},
                                                            {"_unlockZones", spotPaths},
                                                            {"_carBoxing1", Paths("/Bays1/Bay", 0, 4)},
                                                            {"_workersController1", "/Workers1"},
                                                            {"_zone2", "/Zone2"},
                                                            {"_carBoxing2", Paths("/Zone2/Bays2/Bay", 0, 4)},
                                                            {"_workersController2", "/Zone2/Workers2"},
                                                            {"_passiveBox2", "/PassiveBox"},
                                                            {"_zone3", "/Zone3"}}})}});
    objects.push_back(Bays("Bays1", 4));
    objects.push_back(Workers("Workers1"));
    objects.push_back(ZoneObject("Zone2", Json::array({Bays("Bays2", 4), Workers("Workers2")})));
    // This zone has its look and nothing else, and no row of the table opens it.
    objects.push_back(ZoneObject("Zone3", Json::array()));
    objects.push_back(Json{{"name", "PassiveBox"}});
    return objects;
}

// The map has no bays or zones, so a purchase there shows only in the record, on the spot itself
// and in the reported content id.
Json MapScene() {
    Json spotPaths = Json::array();
    Json objects = SpotsFor({0, 1}, spotPaths);
    objects.push_back(
        Json{{"name", "Progression"},
             {"components", Json::array({Json{{"type", "UpgradingMap"}, {"_unlockZones", spotPaths}}})}});
    return objects;
}

Json SceneObjects(Scene scene) {
    switch (scene) {
        case Scene::building1:
            return Building1Scene();
        case Scene::building2:
            return Building2Scene();
        case Scene::map:
            return MapScene();
    }
    // Reached only by a value outside the enum. The switch has no default, which lets a compiler
    // warn when a new scene is added without a case.
    return Json::array();
}

// ------------------------------------------------------------------ every row of every table

struct Row {
    // Becomes the last part of the test's name, so it must be unique in the table and hold only
    // letters, digits and underscores.
    const char* name;
    Scene scene;
    int spotId;
    // Returns a reference into the record, so the same call reads the price before, during and
    // after paying. The lambdas in the table spell out int& because a lambda without it would
    // return a copy.
    std::function<int&(SaveData&)> leftPrice;
    // Serves twice: as the price a fresh record must hold, and as the base for the sums the test
    // pays.
    int newGamePrice;
    // Must be the only id reported for the purchase; a second report, even of the same id, fails
    // the row.
    const char* contentId;
    std::optional<AdRewardType> video;  // given by a rewarded video instead of money
    const char* opens;                  // the object shown on purchase; "" for scene reactions
    // Checked by its own active flag, since its closed parent zone keeps it hidden even after the
    // purchase. Rows without such a bay leave the field out.
    const char* bayInClosedZone = "";   // a bay switched on inside a zone that is not bought yet
};

// GoogleTest builds a fresh fixture for each row, so one row's purchases do not carry over through
// the fixture's members to the next.
class SpotTable : public ProgressionTest, public ::testing::WithParamInterface<Row> {};

// Each row loads its scene with a new game's record, checks that everything is closed, pays by
// money or by video, and then meets the same closing checks whichever way it paid.
TEST_P(SpotTable, SpotDrainsItsRecordMemberOpensWhatItGuardsAndReportsItsContentId) {
    const Row& row = GetParam();
    LoadScene(SceneObjects(row.scene));
    SaveData& data = SaveManager::Data();
    UnlockZone* spot = SpotAt("/Spot" + std::to_string(row.spotId));
    ASSERT_NE(spot, nullptr);
    // Looks at the first character because these are C strings: comparing the pointer with ""
    // would compare addresses, not text.
    ww::Object* guarded = row.opens[0] != '\0' ? Find(row.opens) : nullptr;
    // Tells a row that names no object, which is fine, from a row whose path is not found in the
    // scene, which must fail here and not quietly skip the later checks.
    ASSERT_TRUE(row.opens[0] == '\0' || guarded) << row.opens;

    ASSERT_EQ(row.leftPrice(data), row.newGamePrice) << "a new game starts at the table's price";
    EXPECT_EQ(PriceOn(*spot), std::to_string(row.newGamePrice));
    EXPECT_FALSE(spot->Unlocked());
    if (guarded) {
        EXPECT_FALSE(guarded->ActiveInHierarchy()) << "closed while not bought";
    }
    // A row may name a guarded object, a bay in a closed zone, or neither, as the cashier rows do.
    // With neither, only the price, the spot and the report are judged.
    ww::Object* bay = row.bayInClosedZone[0] != '\0' ? Find(row.bayInClosedZone) : nullptr;
    ASSERT_TRUE(row.bayInClosedZone[0] == '\0' || bay) << row.bayInClosedZone;
    if (bay) {
        EXPECT_FALSE(bay->ActiveSelf()) << "closed while not bought";
    }

    if (row.video) {
        // One coin is put in so that there is something to lose; with an empty wallet the check
        // that no money was taken would prove nothing.
        Monies::SetMoney(1);
        Upgrading::MissMoney(spot, 10);
        EXPECT_EQ(Monies::Money(), 1) << "a video spot takes no money";
        EXPECT_EQ(_rewardRequests, std::vector<AdRewardType>{*row.video});
        EXPECT_FALSE(spot->IsActive()) << "it waits until the player steps on again";
        // The request must have left a reward callback behind before it can be called. Calling it
        // below plays the part of the finished video, and nothing may be reported until then.
        ASSERT_TRUE(_grant);
        EXPECT_TRUE(_reported.empty());
        _grant();
    } else {
        // Pays in two steps to see a part payment as well. For a price of 5 the wallet starts at
        // 6, the first step takes 4 and leaves a price of 1 and 2 coins.
        Monies::SetMoney(row.newGamePrice + 1);
        Upgrading::MissMoney(spot, row.newGamePrice - 1);
        EXPECT_EQ(row.leftPrice(data), 1);
        EXPECT_EQ(PriceOn(*spot), "1");
        EXPECT_TRUE(_reported.empty());
        // Offers 10 when only 1 is still owed: the payment must stop at the remaining price, so
        // the wallet goes from 2 to 1 and the price to 0, not below.
        Upgrading::MissMoney(spot, 10);
        EXPECT_EQ(Monies::Money(), 1) << "exactly the price was taken";
        EXPECT_TRUE(_rewardRequests.empty());
    }

    // From here on both ways of paying must have led to the same state.
    EXPECT_EQ(row.leftPrice(data), 0);
    EXPECT_TRUE(spot->Unlocked());
    EXPECT_FALSE(spot->GetObject().ActiveSelf());
    EXPECT_EQ(_reported, std::vector<std::string>{row.contentId});
    if (guarded) {
        EXPECT_TRUE(guarded->ActiveInHierarchy()) << row.opens << " opens on the paying frame";
    }
    if (bay) {
        EXPECT_TRUE(bay->ActiveSelf()) << row.bayInClosedZone << " opens on the paying frame";
    }
    EXPECT_FALSE(_log.HasErrors()) << _log.Text();
}

// This and the three helpers below pick one bay's price out of the record by reference. The index
// is not checked: the first building's lists are used with 0 to 4, the second's with 0 to 3.
int& Boxing1(SaveData& d, int i) {
    return d.LeftPriceToUnlockCarBoxing1[static_cast<std::size_t>(i)];
}
int& Boxing2(SaveData& d, int i) {
    return d.LeftPriceToUnlockCarBoxing2[static_cast<std::size_t>(i)];
}
int& B2Boxing1(SaveData& d, int i) {
    return d.Building2Boxing1LeftPrice[static_cast<std::size_t>(i)];
}
int& B2Boxing2(SaveData& d, int i) {
    return d.Building2Boxing2LeftPrice[static_cast<std::size_t>(i)];
}

using std::nullopt;
const Scene B1 = Scene::building1;
const Scene B2 = Scene::building2;

// The fields follow the order of Row. A bay inside a zone that is still closed has "" for opens
// and its path in the last field; a bay of the first zone goes in opens. Expected content ids do
// not always follow the scene's names: spot 21 opens /Zone4 but reports building1_zone3. Copy such
// ids exactly, as they are compared letter by letter.
INSTANTIATE_TEST_SUITE_P(
    Rows, SpotTable,
    ::testing::Values(
        Row{"B1Spot0", B1, 0, [](SaveData& d) -> int& { return Boxing1(d, 0); }, 5, "carBoxing1_1", nullopt,
            "/Bays1/Bay0"},
        Row{"B1Spot1", B1, 1, [](SaveData& d) -> int& { return Boxing1(d, 1); }, 20, "carBoxing1_2", nullopt,
            "/Bays1/Bay1"},
        Row{"B1Spot2", B1, 2, [](SaveData& d) -> int& { return Boxing1(d, 2); }, 40, "carBoxing1_3", nullopt,
            "/Bays1/Bay2"},
        Row{"B1Spot3", B1, 3, [](SaveData& d) -> int& { return Boxing1(d, 3); }, 60, "carBoxing1_4", nullopt,
            "/Bays1/Bay3"},
        Row{"B1Spot4", B1, 4, [](SaveData& d) -> int& { return Boxing1(d, 4); }, 80, "carBoxing1_5", nullopt,
            "/Bays1/Bay4"},
        Row{"B1Spot6", B1, 6, [](SaveData& d) -> int& { return d.LeftPriceToUnlockZone2; }, 500,
            "building1_zone2", nullopt, "/Zone2"},
        Row{"B1Spot8", B1, 8, [](SaveData& d) -> int& { return Boxing2(d, 0); }, 100, "carBoxing2_1", nullopt,
            "", "/Zone2/Bays2/Bay0"},
        Row{"B1Spot9", B1, 9, [](SaveData& d) -> int& { return Boxing2(d, 1); }, 250, "carBoxing2_2", nullopt,
            "", "/Zone2/Bays2/Bay1"},
        Row{"B1Spot10", B1, 10, [](SaveData& d) -> int& { return Boxing2(d, 2); }, 450, "carBoxing2_3",
            nullopt, "", "/Zone2/Bays2/Bay2"},
        Row{"B1Spot11", B1, 11, [](SaveData& d) -> int& { return Boxing2(d, 3); }, 650, "carBoxing2_4",
            nullopt, "", "/Zone2/Bays2/Bay3"},
        Row{"B1Spot12", B1, 12, [](SaveData& d) -> int& { return Boxing2(d, 4); }, 1000, "carBoxing2_5",
            nullopt, "", "/Zone2/Bays2/Bay4"},
        Row{"B1Spot19", B1, 19, [](SaveData& d) -> int& { return d.PassiveBox1LeftPriceToUnlock; }, 40,
            "passiveBox1", nullopt, "/PassiveBox1"},
        Row{"B1Spot20", B1, 20, [](SaveData& d) -> int& { return d.PassiveBox2LeftPriceToUnlock; }, 500,
            "passiveBox2", AdRewardType::passive_box2, "/PassiveBox2"},
        Row{"B1Spot21", B1, 21, [](SaveData& d) -> int& { return d.LeftPriceToUnlockZone4; }, 2000,
            "building1_zone3", nullopt, "/Zone4"},
        Row{"B1Spot22", B1, 22, [](SaveData& d) -> int& { return d.LeftPriceToUnlockCarBoxing4[0]; }, 2000,
            "carBoxing4_1", nullopt, "", "/Zone4/Bays4/Bay0"},
        Row{"B1Spot24", B1, 24, [](SaveData& d) -> int& { return d.LeftPriceToUnlockToolWrench; }, 5,
            "toolWrench", nullopt, ""},
        Row{"B1Spot25", B1, 25, [](SaveData& d) -> int& { return d.LeftPriceToUnlockCashier1; }, 100,
            "cashier1", nullopt, ""},
        Row{"B1Spot26", B1, 26, [](SaveData& d) -> int& { return d.LeftPriceToUnlockCashier2; }, 300,
            "cashier2", nullopt, ""},
        Row{"B2Spot0", B2, 0, [](SaveData& d) -> int& { return B2Boxing1(d, 0); }, 2000,
            "building2_zone1_boxing1", nullopt, "/Bays1/Bay0"},
        Row{"B2Spot1", B2, 1, [](SaveData& d) -> int& { return B2Boxing1(d, 1); }, 4000,
            "building2_zone1_boxing2", nullopt, "/Bays1/Bay1"},
        Row{"B2Spot2", B2, 2, [](SaveData& d) -> int& { return B2Boxing1(d, 2); }, 5000,
            "building2_zone1_boxing3", nullopt, "/Bays1/Bay2"},
        Row{"B2Spot3", B2, 3, [](SaveData& d) -> int& { return B2Boxing1(d, 3); }, 10000,
            "building2_zone1_boxing4", nullopt, "/Bays1/Bay3"},
        Row{"B2Spot4", B2, 4, [](SaveData& d) -> int& { return d.Building2Zone2LeftPrice; }, 20000,
            "building2_zone2", nullopt, "/Zone2"},
        Row{"B2Spot5", B2, 5, [](SaveData& d) -> int& { return d.LeftPriceToUnlockBuilding2Cashier1; }, 100,
            "building2_cashier1", nullopt, ""},
        Row{"B2Spot6", B2, 6, [](SaveData& d) -> int& { return B2Boxing2(d, 0); }, 2000,
            "building2_zone2_boxing11", nullopt, "", "/Zone2/Bays2/Bay0"},
        Row{"B2Spot7", B2, 7, [](SaveData& d) -> int& { return B2Boxing2(d, 1); }, 4000,
            "building2_zone2_boxing12", nullopt, "", "/Zone2/Bays2/Bay1"},
        Row{"B2Spot8", B2, 8, [](SaveData& d) -> int& { return B2Boxing2(d, 2); }, 5000,
            "building2_zone2_boxing13", nullopt, "", "/Zone2/Bays2/Bay2"},
        Row{"B2Spot9", B2, 9, [](SaveData& d) -> int& { return B2Boxing2(d, 3); }, 10000,
            "building2_zone2_boxing14", nullopt, "", "/Zone2/Bays2/Bay3"},
        Row{"B2Spot10", B2, 10, [](SaveData& d) -> int& { return d.LeftPriceToUnlockBuilding2Cashier2; }, 300,
            "building2_cashier2", nullopt, ""},
        Row{"B2Spot11", B2, 11, [](SaveData& d) -> int& { return d.PassiveBox3LeftPriceToUnlock; }, 500,
            "passiveBox3", AdRewardType::passive_box3, "/PassiveBox"},
        Row{"MapSpot0", Scene::map, 0, [](SaveData& d) -> int& { return d.Building2LeftPrice; }, 5000,
            "building2", nullopt, ""},
        Row{"MapSpot1", Scene::map, 1, [](SaveData& d) -> int& { return d.Building3LeftPrice; }, 25000,
            "building3", nullopt, ""}),
    [](const ::testing::TestParamInfo<Row>& info) { return std::string(info.param.name); });

// ------------------------------------------------------------------ the first building as a whole

class FirstBuilding : public ProgressionTest {
protected:
    CarBoxing* Bay(const std::string& path) const { return Find(path)->GetComponent<CarBoxing>(); }
    // Asks the zone's component for the preview, since the copy stands outside the zone and is not
    // found under its path. The zone must exist and carry a ShadowZone: neither pointer is
    // checked.
    ww::Object* ShadowOf(const std::string& zone) const {
        return Find(zone)->GetComponent<ShadowZone>()->CopyObject();
    }
};

// The record is filled before the scene loads, because the restore reads it at scene start.
// Bought, half-paid and untouched items are mixed so that an item wired to its neighbour's price
// shows up.
TEST_F(FirstBuilding, RestoreShowsExactlyWhatIsBoughtAndTheRemainingPrices) {
    SaveData& data = SaveManager::Data();
    data.LeftPriceToUnlockCarBoxing1 = {0, 0, 15, 60, 80};  // two bought, one half paid
    data.LeftPriceToUnlockZone2 = 0;
    // The first bay is bought and the second has 120 of its 250 left; the last three keep their
    // new-game prices.
    data.LeftPriceToUnlockCarBoxing2 = {0, 120, 450, 650, 1000};
    data.LeftPriceToUnlockZone4 = 1200;
    data.LeftPriceToUnlockToolWrench = 0;
    data.PassiveBox1LeftPriceToUnlock = 0;
    // Workers are recorded as one flag each, in the order of the controller's list, not as
    // remaining prices.
    data.Zone1UnlockWorkers = {true, false, false};
    data.Zone2UnlockWorkers = {true, true, false};
    Json objects = Building1Scene();
    int playerUnlocks = 0;
    LoadScene(objects);
    std::vector<ww::Subscription> counting;
    for (UnlockZone* spot : _world.FindAll<UnlockZone>(true)) {
        counting.push_back(spot->OnPlayerUnlockZone.Subscribe([&](UnlockZone*) { ++playerUnlocks; }));
    }

    // The zone 4 bay is included to show that a locked zone's bay stays off by its own flag, not
    // just hidden by its parent.
    const std::vector<std::pair<const char*, bool>> bays{
        {"/Bays1/Bay0", true},        {"/Bays1/Bay1", true},       {"/Bays1/Bay2", false},
        {"/Bays1/Bay3", false},       {"/Bays1/Bay4", false},      {"/Zone2/Bays2/Bay0", true},
        {"/Zone2/Bays2/Bay1", false}, {"/Zone4/Bays4/Bay0", false}};
    for (const auto& [path, open] : bays) {
        EXPECT_EQ(Find(path)->ActiveSelf(), open) << path;
    }
    // An empty text marks a bought spot; any other text is the remaining price its label must
    // show. Spots 20 and 25 are not set above, so they show the new-game prices 500 and 100.
    const std::vector<std::pair<int, const char*>> spots{{0, ""},  {1, ""},  {2, "15"},   {3, "60"},
                                                         {6, ""},  {8, ""},  {9, "120"},  {21, "1200"},
                                                         {24, ""}, {19, ""}, {20, "500"}, {25, "100"}};
    for (const auto& [id, price] : spots) {
        UnlockZone* spot = SpotAt("/Spot" + std::to_string(id));
        const bool bought = price[0] == '\0';
        EXPECT_EQ(spot->Unlocked(), bought) << "spot " << id;
        // A spot and what it sells trade places: once bought, the spot itself is switched off.
        EXPECT_EQ(spot->GetObject().ActiveSelf(), !bought) << "spot " << id;
        if (!bought) {
            EXPECT_EQ(PriceOn(*spot), price) << "spot " << id;
        }
    }
    EXPECT_TRUE(Find("/Zone2")->ActiveSelf());
    EXPECT_FALSE(ShadowOf("/Zone2")->ActiveSelf()) << "a bought zone's preview is gone";
    EXPECT_FALSE(Find("/Zone4")->ActiveSelf());
    EXPECT_TRUE(ShadowOf("/Zone4")->ActiveSelf()) << "a locked zone shows its grey preview";
    EXPECT_TRUE(Find("/Workers1/Worker0")->ActiveSelf());
    EXPECT_FALSE(Find("/Workers1/Worker1")->ActiveSelf());
    // Worker1 is on here but off in the first zone, which tells the two zones' flag lists apart.
    EXPECT_TRUE(Find("/Zone2/Workers2/Worker1")->ActiveSelf());
    EXPECT_FALSE(Find("/Zone2/Workers2/Worker2")->ActiveSelf());
    EXPECT_TRUE(Find("/PassiveBox1")->ActiveSelf());
    EXPECT_FALSE(Find("/PassiveBox2")->ActiveSelf());

    // Paying on from a restored half-paid spot.
    Monies::SetMoney(100);
    // Spot 2 was restored with 15 left, so paying 10 leaves 5 in the record and on the label. It
    // is still not bought, so nothing is reported.
    Upgrading::MissMoney(SpotAt("/Spot2"), 10);
    EXPECT_EQ(data.LeftPriceToUnlockCarBoxing1[2], 5);
    EXPECT_EQ(PriceOn(*SpotAt("/Spot2")), "5");
    EXPECT_EQ(playerUnlocks, 0) << "restoring is not buying";
    EXPECT_TRUE(_reported.empty());
    EXPECT_FALSE(_log.HasErrors()) << _log.Text();
}

TEST_F(FirstBuilding, ReactionsRunWhenASpotIsRestoredOrBoughtAndThePlayersOnlyWhenBought) {
    // Zone 2 opening reveals spot 8; buying spot 8 reveals spot 9; only buying
    // spot 0 writes "bought now" on the marker.
    Json objects = Building1Scene();
    // Hides the two spots before loading, so that only a reaction can bring them into view. The
    // loop goes by reference, as a copy would leave the scene unchanged.
    for (Json& object : objects) {
        if (object.value("name", "") == "Spot8" || object.value("name", "") == "Spot9") {
            object["active"] = false;
        }
    }
    // Builds one object that listens to one spot: the trigger picks between any unlock, restored
    // ones included, and a purchase by the player; the actions are the calls made on other objects
    // when it fires.
    auto reaction = [](const char* name, const char* trigger, const char* spot, Json actions) {
        return Json{{"name", name},
                    {"components", Json::array({Json{{"type", "UnlockEvent"},
                                                     {"_unlockTrigger", trigger},
                                                     {"_unlockZone", spot},
                                                     {"_onUnlockEvent", actions}}})}};
    };
    objects.push_back(Json{{"name", "Marker"}, {"components", Json::array({Json{{"type", "Label"}}})}});
    objects.push_back(Json{
        {"name", "Reactions"},
        {"children",
         Json::array(
             {reaction("Zone2Shows8", "onUnlockZone", "/Spot6",
                       Json::array({Json{{"target", "/Spot8"}, {"call", "UnlockZone.ShowWithCheckUnlock"}}})),
              reaction("Spot8Shows9", "onUnlockZone", "/Spot8",
                       Json::array({Json{{"target", "/Spot9"}, {"call", "UnlockZone.ShowWithCheckUnlock"}}})),
              reaction(
                  "Spot0Bought", "onPlayerUnlockZone", "/Spot0",
                  Json::array({Json{
                      {"target", "/Marker"}, {"call", "Label.SetText"}, {"argument", "bought now"}}}))})}});

    // Both are marked as bought before loading: zone 2 to set off the restore reaction, spot 0 to
    // show that its purchase-only reaction stays silent.
    SaveManager::Data().LeftPriceToUnlockZone2 = 0;
    SaveManager::Data().LeftPriceToUnlockCarBoxing1[0] = 0;
    LoadScene(objects);
    EXPECT_TRUE(Find("/Spot8")->ActiveSelf()) << "the restored zone revealed its first spot";
    EXPECT_FALSE(Find("/Spot9")->ActiveSelf()) << "the next one waits for spot 8";
    EXPECT_EQ(Find("/Marker")->GetComponent<ww::ui::Label>()->Text(), "")
        << "spot 0 was restored, not bought";

    Monies::SetMoney(1000);
    // Pays spot 8's full price of 100 at once. Its unlock then shows spot 9, which stays visible
    // because its own 250 is still owed.
    Upgrading::MissMoney(SpotAt("/Spot8"), 100);
    EXPECT_FALSE(Find("/Spot8")->ActiveSelf());
    EXPECT_TRUE(Find("/Spot9")->ActiveSelf());
    EXPECT_TRUE(Find("/Zone2/Bays2/Bay0")->ActiveSelf());
    EXPECT_FALSE(_log.HasErrors()) << _log.Text();
}

// Here the spot is activated and left to ask by itself frame by frame, where the table test calls
// MissMoney directly.
TEST_F(FirstBuilding, SecondPassiveBoxSpotAsksNothingWithAnEmptyWalletAndOnceWithMoney) {
    LoadScene(Building1Scene());
    UnlockZone* spot = SpotAt("/Spot20");
    spot->Activate();
    RunFrames(120);
    EXPECT_TRUE(_rewardRequests.empty()) << "an empty wallet does nothing";
    Monies::SetMoney(3);
    RunFrames(120);
    // The spot stayed active for 120 frames with money in the wallet, yet the list must hold a
    // single request, not one per frame.
    EXPECT_EQ(_rewardRequests, std::vector<AdRewardType>{AdRewardType::passive_box2});
    EXPECT_EQ(Monies::Money(), 3);
    EXPECT_FALSE(Find("/PassiveBox2")->ActiveSelf()) << "nothing before the reward";
    _grant();
    EXPECT_TRUE(Find("/PassiveBox2")->ActiveSelf());
    EXPECT_EQ(_reported, std::vector<std::string>{"passiveBox2"});
    EXPECT_EQ(SaveManager::Data().PassiveBox2LeftPriceToUnlock, 0);
}

TEST_F(FirstBuilding, BoughtZoneOpensWithItsPreviewGoneAndUnknownSpotsAndZonesAreNamed) {
    LoadScene(Building1Scene());
    EXPECT_FALSE(Find("/Zone2")->ActiveSelf());
    // Fetched before the purchase, so that the same preview object can be checked again once the
    // zone is open.
    ww::Object* shadow = ShadowOf("/Zone2");
    ASSERT_NE(shadow, nullptr);
    EXPECT_EQ(shadow->Name(), "Zone2 Shadow");
    // As a child of the closed zone the preview would be hidden together with it.
    EXPECT_EQ(shadow->Parent(), nullptr) << "beside the zone, not inside it";
    EXPECT_TRUE(shadow->ActiveSelf());
    const auto renderers = shadow->GetComponentsInChildren<ww::MeshRenderer>();
    // One renderer, because ZoneObject gives the zone a single look.
    ASSERT_EQ(renderers.size(), 1u);
    // A greyed preview of what is coming, light enough not to read as black floors and posts.
    const ww::Color grey = renderers[0]->GetColor();
    EXPECT_NEAR(grey.x, grey.y, 0.05f);
    EXPECT_NEAR(grey.y, grey.z, 0.05f);
    // The usual brightness weights for red, green and blue. The look's 0.2, 0.6, 1.0 comes to 0.06
    // + 0.354 + 0.11 = 0.524, so merely taking out the colour would fail; the preview must be
    // lightened too.
    EXPECT_GT(0.3f * grey.x + 0.59f * grey.y + 0.11f * grey.z, 0.6f);
    EXPECT_FLOAT_EQ(grey.w, 1.0f);
    // Greying the copy must not reach back into the original, whose red part is still the 0.2
    // written in the scene.
    EXPECT_FLOAT_EQ(Find("/Zone2/Look")->GetComponent<ww::MeshRenderer>()->GetColor().x, 0.2f)
        << "the zone's own look keeps its colours";

    Monies::SetMoney(600);
    // Offers 600 for a price of 500: only the price is taken, and 100 stays in the wallet.
    Upgrading::MissMoney(SpotAt("/Spot6"), 600);
    EXPECT_TRUE(Find("/Zone2")->ActiveSelf());
    EXPECT_FALSE(shadow->ActiveSelf());
    EXPECT_EQ(Monies::Money(), 100);

    // Zones count from 0 here, so 1 means the second zone and its first worker.
    Upgrading::ActivateWorker(1, 0);
    EXPECT_TRUE(Find("/Zone2/Workers2/Worker0")->ActiveSelf());
    // Index 2 has no workers wired in this building; the call must end in a logged error. That is
    // why this test does not finish by asking for an empty log.
    Upgrading::ActivateWorker(2, 0);
    EXPECT_TRUE(_log.Contains(ww::LogLevel::error, "Not set action"));
}

TEST_F(FirstBuilding, ASpotTheTableDoesNotNameTakesNothing) {
    Json objects = Building1Scene();
    // The spot is added to the scene only, not to the controller's _unlockZones list, and it has
    // no row in the price table.
    objects.push_back(Spot(7));
    LoadScene(objects);
    Monies::SetMoney(100);
    // With no price to drain, the payment must be refused before the wallet is touched, and the
    // error must name the id.
    Upgrading::MissMoney(SpotAt("/Spot7"), 10);
    EXPECT_EQ(Monies::Money(), 100);
    EXPECT_TRUE(_log.Contains(ww::LogLevel::error, "Not set zone with id 7"));
}

}  // namespace
}  // namespace progression_test
