// The tuning shop as its scene file lays it out: every purchase spot priced for a
// new game and restored from a bought-out record, every job its cars can come
// with served by a tool box of the same zone, every bay on its own roads, and the
// desks with room for every driver. Zone 3 stays locked whatever was bought.
// Then the way in: bought on the map and walked into by scripted input, and the
// game started again in it.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "payments/cash.h"
#include "payments/cashier.h"
#include "people/workers_controller.h"
#include "platform/core/math.h"
#include "platform/input/input_script.h"
#include "platform/ui/graphics.h"
#include "progression/secretary.h"
#include "progression/unlock_zone.h"
#include "roads/tuning_cars.h"
#include "roads/waypath.h"
#include "roads/zone_layouts.h"
#include "service/car_boxing.h"
#include "service/portable.h"
#include "service/tool_box.h"
#include "world/building_enter.h"
#include "world/world_test_support.h"

namespace {

// Checks the tuning shop in two ways. The layout tests write the save record, load the scene
// directly and run some frames before looking at what the record opened; the record has to be
// filled before the load, because the scene is restored from it. The visit test starts through the
// normal launch instead and lets a recorded input script do the walking and buying, with checks at
// fixed moments. Both work on the one shared save record, which also carries the result of the
// visit into the second launch.
class Building2Layout : public worldtest::SceneChangeTest {
protected:
    Building2Layout() {
        SaveManager::Data().CompleteTutorial = true;
        SaveManager::Data().TutorialStage = 1000000;
    }

    // Searches inactive objects as well, since spots are hidden both before their turn and after
    // being bought. Gives null for an unknown id.
    UnlockZone* Spot(int id) const {
        for (UnlockZone* spot : _world.FindAll<UnlockZone>(true)) {
            if (spot->Id() == id) {
                return spot;
            }
        }
        return nullptr;
    }
    // Works for hidden spots too, but the spot must exist: the result of Spot() is used unchecked,
    // so assert on it first.
    std::string PriceShown(int id) const {
        return Spot(id)->GetObject().Find("Price/Amount")->GetComponent<ww::ui::Label>()->Text();
    }
    // The scene's object at `path`; a missing one ends the test (gtest reports the throw).
    const ww::Object& At(const char* path) const {
        const ww::Object* object = _world.FindByPath(path);
        if (!object) {
            // Throws because gtest's ASSERT macros return without a value and so cannot be used in
            // a function that returns a reference.
            throw std::runtime_error(std::string("Building2 has no ") + path);
        }
        return *object;
    }
};

// A left price of 0 means nothing more to pay. The twelve prices set here (4 + 4 bays, zone 2, two
// cashiers, passive box 3) match the shop's twelve spots; workers are flags, not spots. Only the
// record changes, so call this before the scene is loaded.
void BuyOut(SaveData& data) {
    data.Building2Boxing1LeftPrice = {0, 0, 0, 0};
    data.Building2Boxing2LeftPrice = {0, 0, 0, 0};
    data.Building2Zone2LeftPrice = 0;
    data.LeftPriceToUnlockBuilding2Cashier1 = 0;
    data.LeftPriceToUnlockBuilding2Cashier2 = 0;
    data.PassiveBox3LeftPriceToUnlock = 0;
    data.Building2Zone1UnlockWorkers = {true, true, true};
    data.Building2Zone2UnlockWorkers = {true, true, true};
}

TEST_F(Building2Layout, ANewGameShowsEverySpotAtItsPriceAndOpensTheFirstOnesInTurn) {
    LoadDirectly("Building2");
    RunFrames(2);
    struct Case {
        int id;
        const char* price;
        bool shown;  // at the start of a new game
    };
    // Spots 0, 4, 5 and 11 are open from the start. The others are hidden yet must already carry
    // their price, so a wrong one is caught before the player could see it.
    const Case cases[] = {
        {0, "2000", true},  {1, "4000", false},  {2, "5000", false}, {3, "10000", false},
        {4, "20000", true}, {5, "100", true},    {6, "2000", false}, {7, "4000", false},
        {8, "5000", false}, {9, "10000", false}, {10, "300", false}, {11, "500", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("spot " + std::to_string(c.id));
        // Stops here on a missing spot, because the next two lines dereference it.
        ASSERT_NE(Spot(c.id), nullptr);
        EXPECT_EQ(PriceShown(c.id), c.price);
        EXPECT_EQ(Spot(c.id)->GetObject().ActiveSelf(), c.shown);
    }
    // With ids 0 to 11 each found above, a total of twelve also rules out duplicates.
    EXPECT_EQ(_world.FindAll<UnlockZone>(true).size(), 12u) << "no spot the shop's table does not name";
    for (const char* bay : {"/Zone1/Bays/Bay0", "/Zone1/Bays/Bay3"}) {
        EXPECT_FALSE(At(bay).ActiveSelf()) << bay << " waits to be bought";
    }
    EXPECT_FALSE(At("/Zone2").ActiveSelf());
    // The preview is a root object beside Zone2, not a child of it; under the inactive zone it
    // could not be seen.
    EXPECT_TRUE(At("/Zone2 Shadow").ActiveSelf()) << "zone 2's grey preview";
    EXPECT_FALSE(At("/PassiveBoxes/PassiveBox3").ActiveSelf());
    EXPECT_FALSE(_log.HasErrors()) << _log.Text();
}

TEST_F(Building2Layout, ABoughtOutRecordOpensEverythingButZone3) {
    BuyOut(SaveManager::Data());
    LoadDirectly("Building2");
    RunFrames(2);
    // Inactive spots must be included: a search of active ones alone would find no bought spot,
    // and the loop would check nothing.
    for (UnlockZone* spot : _world.FindAll<UnlockZone>(true)) {
        EXPECT_FALSE(spot->GetObject().ActiveSelf()) << "spot " << spot->Id() << " is bought";
    }
    for (const char* zone : {"/Zone1", "/Zone2"}) {
        for (int i = 0; i < 4; ++i) {
            const std::string bay = std::string(zone) + "/Bays/Bay" + std::to_string(i);
            EXPECT_TRUE(At(bay.c_str()).ActiveSelf()) << bay;
        }
    }
    EXPECT_TRUE(At("/Zone2").ActiveSelf());
    EXPECT_FALSE(At("/Zone2 Shadow").ActiveSelf()) << "the preview went with the purchase";
    EXPECT_TRUE(At("/PassiveBoxes/PassiveBox3").ActiveSelf());
    for (const char* desk : {"/CashDesk1", "/Zone2/CashDesk2"}) {
        // The cashier is reached through the desk's Cash component, so this also proves that the
        // desk is linked to one.
        EXPECT_TRUE(At(desk).GetComponent<Cash>()->GetCashier()->GetObject().ActiveSelf())
            << desk << "'s cashier";
    }
    for (const char* workers : {"/Workers1", "/Zone2/Workers2"}) {
        for (const ww::Object* worker : At(workers).Children()) {
            EXPECT_TRUE(worker->ActiveSelf()) << workers << "/" << worker->Name();
        }
    }
    for (const char* box : {"/ToolBoxes/OilBox", "/ToolBoxes/WashBox"}) {
        EXPECT_FALSE(At(box).GetComponent<ToolBox>()->Locked()) << box << " came with zone 2";
    }
    EXPECT_TRUE(At("/Zone2/OfficeDesk/Trigger").ActiveSelf()) << "zone 2's office desk came with it";

    EXPECT_FALSE(At("/Zone3").ActiveSelf()) << "zone 3 stays locked";
    EXPECT_TRUE(At("/Zone3 Shadow").ActiveSelf()) << "and shows what is coming";
    EXPECT_FALSE(_log.HasErrors()) << _log.Text();
}

// Passive box 3 keeps the record's third box: it fills to that box's capacity
// (100, 200, 500, 1000, 2000 by level) within 45 s and stops there.
TEST_F(Building2Layout, PassiveBox3FillsToTheThirdBoxsCapacity) {
    struct Case {
        int level;
        const char* full;
    };
    // The lowest, a middle and the highest level: 0, 2 and 4 pick 100, 500 and 2000 from the
    // capacities above.
    for (const Case& c : {Case{0, "100 / 100"}, Case{2, "500 / 500"}, Case{4, "2000 / 2000"}}) {
        SCOPED_TRACE(c.level);
        BuyOut(SaveManager::Data());
        SaveManager::Data().PassiveBox3Level = c.level;
        LoadDirectly("Building2");
        // 60 * 46 = 2760 frames, or 46 s at 60 frames a second: one second past the filling time,
        // so the text also shows that the box stopped at its capacity.
        RunFrames(60 * 46);
        const ww::Object& box = At("/PassiveBoxes/PassiveBox3");
        EXPECT_EQ(box.Find("Sign/Amount")->GetComponent<ww::ui::Label>()->Text(), c.full);
    }
}

// What each zone's cars may come in for, by the level brief: the tuning set's
// coupes want disks or a spoiler, the fast set's cars a turbine or nitrous; zone 2
// takes the first garage's jobs.
TEST_F(Building2Layout, EveryJobOfAZoneHasAToolBoxOfThatZoneAndEveryCarItsKind) {
    BuyOut(SaveManager::Data());
    LoadDirectly("Building2");
    RunFrames(2);
    const auto* zone1 = _world.FindByPath("/Zone1")->GetComponent<ZonePath2_1>();
    ASSERT_NE(zone1, nullptr);
    // Asserted because entries 0 and 1 are indexed next. Their order matters too: the tuning set
    // comes first, the fast set second.
    ASSERT_EQ(zone1->SeparateCarDiagnoses().size(), 2u);
    const SeparateCarDiagnosis& tuning = zone1->SeparateCarDiagnoses()[0];
    const SeparateCarDiagnosis& fast = zone1->SeparateCarDiagnoses()[1];
    // Vectors compare element by element, so the order of the jobs in the scene is fixed by this
    // check as well.
    EXPECT_EQ(tuning.Diagnoses(), (std::vector<PortableType>{PortableType::disk, PortableType::spoiler}));
    EXPECT_EQ(fast.Diagnoses(), (std::vector<PortableType>{PortableType::turbine, PortableType::azote}));
    for (const ww::Template& car : tuning.Cars()) {
        // Looks at the car template itself, so every model in the set is checked without waiting
        // for one to drive in.
        EXPECT_NE(car.Get()->GetComponent<CarDiskSpoiler>(), nullptr) << car.Get()->Name();
    }
    for (const ww::Template& car : fast.Cars()) {
        EXPECT_NE(car.Get()->GetComponent<CarTurbineAzote>(), nullptr) << car.Get()->Name();
    }

    struct Case {
        const char* zone;
        const char* workers;
        std::vector<PortableType> jobs;
    };
    // Zone 1's jobs are the two sets above written out together. Zone 2's are read from the scene,
    // so its row follows whatever the zone is given there.
    const Case cases[] = {
        {"/Zone1",
         "/Workers1",
         {PortableType::disk, PortableType::spoiler, PortableType::turbine, PortableType::azote}},
        {"/Zone2", "/Zone2/Workers2", _world.FindByPath("/Zone2")->GetComponent<ZonePath>()->Diagnoses()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zone);
        // An empty job list would let the loop below pass without checking anything.
        EXPECT_FALSE(c.jobs.empty());
        const auto* workers = At(c.workers).GetComponent<WorkersController>();
        for (PortableType job : c.jobs) {
            // Asked through the zone's own workers, because a box elsewhere in the shop that they
            // do not know would not serve the job.
            const ToolBox* box = workers->GetToolBox(job);
            ASSERT_NE(box, nullptr) << ww::EnumName(job) << " has no tool box in the zone";
            // Checks the whole parent chain: a box switched on under an inactive parent would
            // still be out of reach.
            EXPECT_TRUE(box->GetObject().ActiveInHierarchy()) << box->GetObject().Path();
            EXPECT_EQ(box->PortableObjectType(), job);
        }
    }
    EXPECT_TRUE(_world.FindByPath("/Zone2")->GetComponent<ZonePath3>() != nullptr)
        << "zone 2 runs at the third layout's pace, with its suitcase of 150";
    EXPECT_FALSE(_log.HasErrors()) << _log.Text();
}

// A bay whose roads do not start and end at it leaves its car standing in the hall.
TEST_F(Building2Layout, EveryBayIsOnItsOwnRoadsAndEveryDeskHasRoomForItsDrivers) {
    BuyOut(SaveManager::Data());
    LoadDirectly("Building2");
    RunFrames(2);
    std::map<const ww::Object*, int> driversPerDesk;
    // Visits active zones only, so locked zone 3 is left out. The count of two desks after the
    // loop confirms that both open zones were visited.
    for (ZonePath* zone : _world.FindAll<ZonePath>()) {
        SCOPED_TRACE(zone->GetObject().Path());
        ASSERT_EQ(zone->CarBoxings().size(), 4u);
        // Where the shared road ends. Each bay's way in must begin at this point, or the car would
        // jump when it changes roads.
        const ww::Vec3 head = zone->MainPath()->Points().back();
        for (int id = 0; id < 4; ++id) {
            const ww::Vec3 bay = zone->CarBoxings()[static_cast<std::size_t>(id)]->GetObject().Position();
            // The four distances below check one unbroken chain: end of the main road, way in,
            // bay, way out, start of the main exit road. Each joint may be off by less than 0.1.
            const Waypath* in = zone->EnterPath(id);
            const Waypath* out = zone->GetExitPath(id);
            ASSERT_NE(in, nullptr);
            ASSERT_NE(out, nullptr);
            EXPECT_LT(ww::math::Distance(in->Points().front(), head), 0.1f) << "bay " << id;
            EXPECT_LT(ww::math::Distance(in->Points().back(), bay), 0.1f) << "bay " << id;
            EXPECT_LT(ww::math::Distance(out->Points().front(), bay), 0.1f) << "bay " << id;
            EXPECT_LT(ww::math::Distance(out->Points().back(), zone->MainExitPath()->Points().front()), 0.1f);
        }
        ASSERT_NE(zone->Cash(), nullptr);
        // One driver for each of the zone's four bays. Two zones sharing a desk would add up to 8
        // here and need 8 queue places.
        driversPerDesk[zone->Cash()] += 4;
    }
    EXPECT_EQ(driversPerDesk.size(), 2u) << "each zone pays at its own desk";
    for (const auto& [desk, drivers] : driversPerDesk) {
        EXPECT_GE(desk->GetComponent<Cash>()->QueuePlaces(), drivers) << desk->Path();
    }
}

}  // namespace

namespace {

// Built from this source file's own location, so the script is found whatever directory the tests
// are run from.
std::filesystem::path ScriptPath(const char* name) {
    return std::filesystem::path(__FILE__).parent_path() / "data" / name;
}

// The tuning shop bought on the map and walked into through scripted input alone;
// then the game is started again from the record it left.
class Building2Visit : public worldtest::SceneChangeTest {
protected:
    // 6000 covers the shop's price of 5000 and leaves 1000, a balance the later checks can
    // recognise. Subscribing here, before Launch, puts the first loading screen in the list too.
    Building2Visit() {
        SaveManager::Data().CompleteTutorial = true;
        SaveManager::Data().TutorialStage = 1000000;
        SaveManager::Data().Money = 6000;
        _visits = _world.OnActiveSceneChanged.Subscribe(
            [this](const std::string& name) { _visited.push_back(name); });
    }

    // Takes a moment on the game's clock, not a duration: PlayUntil(26.5) after PlayUntil(13.5)
    // plays 13 more seconds, and a moment already past runs no frame.
    void PlayUntil(double seconds) {
        while (ww::Time::TimeSinceStart() < seconds) {
            _world.RunFrame(1.0f / 60.0f);
        }
    }

    // Declared before the subscription, so it is destroyed after it and the callback cannot write
    // to a list that is gone.
    std::vector<std::string> _visited;
    ww::Subscription _visits;
};

TEST_F(Building2Visit, BoughtOnTheMapWalkedIntoAndStartedInAgain) {
    ww::input::InputScript script;
    std::vector<std::string> problems;
    ASSERT_TRUE(ww::input::InputScript::Load(ScriptPath("building2_walk.script").string(), script, problems))
        << ::testing::PrintToString(problems);
    Launch();
    // From here the test only advances frames and looks; the moments it stops at belong to this
    // script, so a change to the walk's timing has to move them as well.
    _world.System<ww::input::InputScriptPlayer>().Play(script);

    PlayUntil(13.5);
    // Asserted because the next lookup dereferences an object that belongs to the map.
    ASSERT_EQ(_world.ActiveSceneName(), "Map") << "the mechanic walked out of the first garage";
    EXPECT_FALSE(_world.FindByPath("/Entrances/Enter2")->GetComponent<BuildingEnter>()->IsOpen())
        << "the tuning shop is not bought yet";

    PlayUntil(26.5);
    EXPECT_EQ(SaveManager::Data().Building2LeftPrice, 0);
    EXPECT_EQ(SaveManager::Data().Money, 6000 - 5000);
    EXPECT_TRUE(_world.FindByPath("/Entrances/Enter2")->GetComponent<BuildingEnter>()->IsOpen());
    EXPECT_EQ(_world.FindByPath("/HUD/Money/Balance/MoneyText")->GetComponent<ww::ui::Label>()->Text(),
              "1000")
        << "the map's balance shows what is left";

    PlayUntil(31.0);
    ASSERT_EQ(_world.ActiveSceneName(), "Building2");
    // Ids count from 0, so Building2 is id 1.
    EXPECT_EQ(SaveManager::Data().CurrentBuildingId, 1);
    EXPECT_EQ(_visited,
              (std::vector<std::string>{"Loading", "Building1", "Loading", "Map", "Loading", "Building2"}));
    const ww::Object* player = _world.FindByPath("/Player");
    ASSERT_NE(player, nullptr);
    EXPECT_LT(ww::math::Distance(player->Position(), _world.FindByPath("/Map Exit")->Position()), 8.0f)
        << "the mechanic comes in by the door";
    EXPECT_EQ(_world.FindByPath("/HUD/Money/Balance/MoneyText")->GetComponent<ww::ui::Label>()->Text(),
              "1000");

    // Closed and started again: the loading screen goes straight back to the shop.
    LoadingScene::ResetForLaunch();
    // Emptied so that the list holds the second start alone. The save record is kept, and its
    // building id of 1 is what leads back here.
    _visited.clear();
    Launch();
    EXPECT_GT(RunUntilScene("Building2"), 0);
    EXPECT_EQ(_visited, (std::vector<std::string>{"Loading", "Building2"}));
    EXPECT_FALSE(_log.HasErrors()) << _log.Text();
}

}  // namespace
