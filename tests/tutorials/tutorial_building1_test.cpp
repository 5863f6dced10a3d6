// The first garage's tutorial, stage by stage: what each stage's start hides and
// points at, the one event each stage waits for, and a restart in the middle of
// every stage, which must resume at the stage's start with nothing lost or doubled.

#include <map>

#include "payments/cash.h"
#include "roads/car.h"
#include "roads/zone_path.h"
#include "service/car_boxing.h"
#include "service/tool_box.h"
#include "tutorials/tutorial_building1.h"
#include "tutorials/tutorial_secretary.h"
#include "tutorials_test_support.h"

namespace tutorials_test {
namespace {

// Fills the save record, loads the garage scene, then checks what is shown, where the pointer is
// and which stage is saved as game seconds pass. The fixture does the starting and looks
// components up by path; the stage table feeds both the start test and the restart test, while the
// other tests fire purchases and events straight on the components. The record is shared and
// outlives a scene load, so it must be filled before the load, and a test that starts another
// stage must reset it first.
const char* const kZone2Spot = "/PurchaseSpots/Spot6";
const char* const kCashierSpot = "/PurchaseSpots/Spot25";
const char* const kSecretary = "/Office/Desk1";
const char* const kBay4Spot = "/PurchaseSpots/Spot3";
const char* const kBay5Spot = "/PurchaseSpots/Spot4";
const char* const kBay3Spot = "/PurchaseSpots/Spot2";
const char* const kPassiveSpot = "/PurchaseSpots/Spot19";
const char* const kWheelBox = "/ToolBoxes/WheelBox";
const char* const kBay2Spot = "/PurchaseSpots/Spot1";
const char* const kCashDesk = "/CashDesk1";
const char* const kWrenchBox = "/ToolBoxes/WrenchBox";
const char* const kBay1Spot = "/PurchaseSpots/Spot0";
const char* const kWrenchSpot = "/PurchaseSpots/Spot24";

// A path in neither list is not checked: the row for stage 3 says nothing of the wrench box. The
// lists hold for the moment after loading and the pointer for `settle` seconds later, which is why
// stage 6 has kSecretary both hidden and pointed at.
struct StageRow {
    int stage;
    std::vector<const char*> shown;   // right after the start
    std::vector<const char*> hidden;  // by the start table or bought before
    const char* pointer;              // where the pointer is once the stage has settled, or null
    double settle;                    // seconds until then
};

// The rows count on the default wallet of 50; with less, stage 6 would get no pointer.
const std::vector<StageRow>& StageTable() {
    static const std::vector<StageRow> rows = {
        {0,
         {kBay1Spot, kWrenchSpot},
         {kZone2Spot, kCashierSpot, kSecretary, kBay4Spot, kBay5Spot, kBay3Spot, kPassiveSpot, kWheelBox,
          kBay2Spot, kCashDesk, kWrenchBox},
         nullptr,
         1.0},
        {1,
         {kWrenchBox},
         {kZone2Spot, kCashierSpot, kSecretary, kBay4Spot, kBay5Spot, kBay3Spot, kPassiveSpot, kWheelBox,
          kBay2Spot, kCashDesk, kBay1Spot, kWrenchSpot},
         kWrenchBox,
         8.5},
        {2,
         {kWrenchBox, kCashDesk, kBay2Spot},
         {kZone2Spot, kCashierSpot, kSecretary, kBay4Spot, kBay5Spot, kBay3Spot, kPassiveSpot, kWheelBox},
         kBay2Spot,
         0.5},
        {3,
         {kWheelBox, kCashDesk},
         {kZone2Spot, kCashierSpot, kSecretary, kBay4Spot, kBay5Spot, kBay3Spot, kPassiveSpot, kBay2Spot},
         nullptr,
         1.0},
        {4,
         {kPassiveSpot, kWheelBox},
         {kZone2Spot, kCashierSpot, kSecretary, kBay4Spot, kBay5Spot, kBay3Spot},
         kPassiveSpot,
         0.5},
        {5,
         {kBay3Spot},
         {kZone2Spot, kCashierSpot, kSecretary, kBay4Spot, kBay5Spot, kPassiveSpot},
         kBay3Spot,
         0.5},
        {6, {kBay4Spot, kBay5Spot}, {kZone2Spot, kCashierSpot, kSecretary, kBay3Spot}, kSecretary, 0.5},
        {7, {kCashierSpot, kSecretary}, {kZone2Spot}, kCashierSpot, 0.5},
        {8, {kZone2Spot, kSecretary, kBay4Spot, kBay5Spot}, {kCashierSpot}, kZone2Spot, 0.5},
    };
    return rows;
}

class Building1Tutorial : public TutorialTest {
protected:
    // Writes the wallet after RecordAtStage, so the amount passed in stands whatever that call put
    // there, and loads last, since the scene starts from the record. It does not clear the record:
    // a caller on its second start does that itself.
    void StartAtStage(int stage, int money = 50) {
        RecordAtStage(SaveManager::Data(), stage);
        SaveManager::Data().Money = money;
        LoadBuilding1();
    }

public:
    // Public because the event table's lambdas call these through a Building1Tutorial&, and C++
    // does not let a derived test class reach protected members through a reference to its base.
    // Gives null when no object has the path.
    template <class T>
    T* At(const char* path) const {
        ww::Object* object = Find(path);
        return object ? object->GetComponent<T>() : nullptr;
    }
    int Stage() const { return SaveManager::Data().TutorialStage; }
    // The mechanic is put there, as if he had walked.
    void StandAt(const ww::Vec3& point) { Find("/Player")->SetPosition(point); }
    // Searches the whole world for the first car that needs oil, so it finds the lesson's car only
    // while stage 1's scripted car is the single oil car there; null when there is none.
    Car* Zone1LessonCar() const {
        for (Car* car : _world.FindAll<Car>()) {
            if (car->Diagnosis() == PortableType::oil) {
                return car;
            }
        }
        return nullptr;
    }
    ZonePath* Zone1() const { return At<ZonePath>("/Zone1"); }
};

TEST_F(Building1Tutorial, EachStageStartsHidingItsTableAndPointingAtItsGoal) {
    for (const StageRow& row : StageTable()) {
        SCOPED_TRACE("stage " + std::to_string(row.stage));
        // Without a fresh record the purchases of the row before would carry over.
        SaveManager::Data() = SaveData();
        StartAtStage(row.stage);
        for (const char* path : row.shown) {
            EXPECT_TRUE(Shown(path)) << path << " is shown";
        }
        for (const char* path : row.hidden) {
            EXPECT_FALSE(Shown(path)) << path << " is hidden";
        }
        PlayFor(row.settle);
        const ww::Object* pointed = PointedAt();
        if (row.pointer) {
            EXPECT_EQ(pointed, Find(row.pointer)) << "the pointer is on " << row.pointer;
        } else {
            EXPECT_EQ(pointed, nullptr) << "no pointer";
        }
        EXPECT_EQ(Stage(), row.stage) << "nothing moves on by itself";
    }
}

// The one event of each stage moves it on; the stage is written at once.
TEST_F(Building1Tutorial, EachStageWaitsForItsOneEvent) {
    // `next` is the stage expected once `fire` has run; for stage 8 that is 1000000, the number a
    // finished tutorial is left with.
    struct EventRow {
        int stage;
        std::function<void(Building1Tutorial&)> fire;
        int next;
    };
    const std::vector<EventRow> rows = {
        {0,
         [](Building1Tutorial& t) {
             t.At<UnlockZone>(kBay1Spot)->UnlockByPlayer();
             t.At<UnlockZone>(kWrenchSpot)->UnlockByPlayer();
         },
         1},
        {1, [](Building1Tutorial& t) { t.At<Cash>(kCashDesk)->OnDriverPay.Raise(t.At<Cash>(kCashDesk)); }, 2},
        {2, [](Building1Tutorial& t) { t.At<UnlockZone>(kBay2Spot)->UnlockByPlayer(); }, 3},
        {3,
         [](Building1Tutorial& t) {
             // The event carries the car and stage 3 goes by its diagnosis, so the car raised here
             // has to be one that needs a wheel.
             Car* car = t.Zone1()->SpawnTutorialCar(PortableType::wheel, 0.0f, 1.0f);
             t.Zone1()->OnFixCarAction.Raise(car);
         },
         4},
        {4, [](Building1Tutorial& t) { t.At<UnlockZone>(kPassiveSpot)->UnlockByPlayer(); }, 5},
        {5, [](Building1Tutorial& t) { t.At<UnlockZone>(kBay3Spot)->UnlockByPlayer(); }, 6},
        {6,
         [](Building1Tutorial& t) {
             t.At<TutorialSecretary>("/OfficeHud/Panel/Window/TutorialOverlay")->OnBuyWorker.Raise();
         },
         7},
        {7, [](Building1Tutorial& t) { t.At<UnlockZone>(kCashierSpot)->UnlockByPlayer(); }, 8},
        {8, [](Building1Tutorial& t) { t.At<UnlockZone>(kZone2Spot)->UnlockByPlayer(); }, 1000000},
    };
    for (const EventRow& row : rows) {
        SCOPED_TRACE("stage " + std::to_string(row.stage));
        SaveManager::Data() = SaveData();
        StartAtStage(row.stage);
        PlayFor(row.stage == 1 ? 1.0 : 0.5);
        if (row.stage == 1) {
            // Stage 1 goes by what the player has done: events without it change nothing.
            auto* bay = At<CarBoxing>("/Zone1/Bays/Bay0");
            bay->OnPlayerFixCar.Raise(bay);
            EXPECT_EQ(Stage(), 1) << "a repair event without a repaired car changes nothing";
            // With the 1.0 s played above this makes 9.0 s, past the 8.5 s stage 1 takes to put
            // its pointer out.
            PlayFor(8.0);
            EXPECT_EQ(PointedAt(), Find(kWrenchBox));
            auto* box = At<ToolBox>(kWrenchBox);
            // Raised while the mechanic's hands are empty: the event alone must not move the
            // pointer. Only after he is put at the take point below does he get the oil that sends
            // it on to the car.
            box->OnPlayerTakeObject.Raise(box);
            PlayFor(0.5);
            EXPECT_EQ(PointedAt(), Find(kWrenchBox)) << "no oil in hand yet";
            StandAt(box->TakePoint());
            PlayFor(1.5);
            EXPECT_TRUE(box->Locked()) << "one item only";
            PlayFor(2.0);
            EXPECT_EQ(PointedAt(), &Zone1LessonCar()->GetObject()) << "the oil in hand: on to the car";
            At<CarBoxing>("/Zone1/Bays/Bay1")->OnPlayerFixCar.Raise(At<CarBoxing>("/Zone1/Bays/Bay1"));
            PlayFor(3.0);
            EXPECT_FALSE(Shown(kCashDesk)) << "a repair in another bay does not count";
            // Standing at the first bay with the oil leads to a real repair; the 6.0 s leave time
            // for it and for the flight that brings out the desk.
            StandAt(bay->BotFixPoint());
            PlayFor(6.0);
            EXPECT_TRUE(Shown(kCashDesk)) << "repaired: the flight has brought out the desk";
            EXPECT_EQ(PointedAt(), Find(kCashDesk));
        }
        row.fire(*this);
        if (row.stage == 1) {
            PlayFor(0.05);  // the pay is seen on the next frame
        }
        EXPECT_EQ(Stage(), row.next);
        if (row.stage == 1) {
            EXPECT_FALSE(At<ToolBox>(kWrenchBox)->Locked()) << "paid: the box hands out again";
        }
    }
    EXPECT_TRUE(SaveManager::Data().CompleteTutorial);
}

TEST_F(Building1Tutorial, OnlyTheRightPurchaseOrRepairMovesAStageOn) {
    StartAtStage(0);
    PlayFor(0.5);
    // The event table buys the bay first; starting with the wrench spot here covers the other
    // order.
    At<UnlockZone>(kWrenchSpot)->UnlockByPlayer();
    EXPECT_EQ(Stage(), 0) << "one of the two first purchases is not enough";
    At<UnlockZone>(kBay1Spot)->UnlockByPlayer();
    EXPECT_EQ(Stage(), 1) << "the second moves on at once";

    SaveManager::Data() = SaveData();
    StartAtStage(3);
    PlayFor(0.5);
    Car* oil = Zone1()->SpawnTutorialCar(PortableType::oil, 0.0f, 1.0f);
    Zone1()->OnFixCarAction.Raise(oil);
    EXPECT_EQ(Stage(), 3) << "an oil car is not the lesson";
    Car* wheel = Zone1()->SpawnTutorialCar(PortableType::wheel, 0.0f, 1.0f);
    Zone1()->OnFixCarAction.Raise(wheel);
    EXPECT_EQ(Stage(), 4);
    // No frame has run since the event, so the change to stage 4 must bring its spot out within
    // the same call.
    EXPECT_TRUE(Shown(kPassiveSpot));
}

TEST_F(Building1Tutorial, TheWorkerLessonWaitsForFiftyInTheWallet) {
    StartAtStage(6, 49);
    PlayFor(1.0);
    EXPECT_FALSE(Shown(kSecretary));
    EXPECT_EQ(PointedAt(), nullptr);
    Monies::SetMoney(50);
    // 0.1 s is still inside the 0.2 s delay; the 0.2 s played next bring the total to 0.3 s, past
    // it.
    PlayFor(0.1);
    EXPECT_FALSE(Shown(kSecretary)) << "0.2 s after the wallet reached 50";
    PlayFor(0.2);
    EXPECT_TRUE(Shown(kSecretary));
    EXPECT_EQ(PointedAt(), Find(kSecretary));
    EXPECT_TRUE(Find("/OfficeHud/Panel/Window/TutorialOverlay")->ActiveSelf())
        << "the overlay waits in the panel";
}

TEST_F(Building1Tutorial, AFinishedTutorialTouchesNothing) {
    SaveManager::Data().CompleteTutorial = true;
    // A running stage 3 would hide kBay2Spot and kZone2Spot, so seeing both shown proves that the
    // flag outweighs the saved stage.
    SaveManager::Data().TutorialStage = 3;
    LoadBuilding1();
    PlayFor(1.0);
    EXPECT_TRUE(Shown(kBay2Spot));
    EXPECT_TRUE(Shown(kCashDesk));
    EXPECT_TRUE(Shown(kZone2Spot));
    EXPECT_EQ(ArrowsInScene(), 0);
    EXPECT_EQ(Stage(), 3);
}

TEST_F(Building1Tutorial, TheEndNoticeComesOnceAfterTheFlag) {
    int notices = 0;
    bool completeWhenTold = false;
    // The callback copies the flag at the moment of the notice, which proves the order: flag
    // first, notice second. It holds references to the two locals, so the subscription must not
    // outlive them.
    ww::Subscription told = TutorialBuilding1::OnTutorialEnd().Subscribe([&] {
        ++notices;
        completeWhenTold = SaveManager::Data().CompleteTutorial;
    });
    StartAtStage(8);
    PlayFor(0.5);
    At<UnlockZone>(kZone2Spot)->UnlockByPlayer();
    PlayFor(1.0);
    told.Reset();
    EXPECT_EQ(notices, 1);
    EXPECT_TRUE(completeWhenTold);
    EXPECT_EQ(Stage(), 1000000);
    EXPECT_EQ(PointedAt(), nullptr);
}

// Saved in the middle of each stage and started again from the store: the same
// stage from its start, the same wallet and purchases, one pointer.
TEST_F(Building1Tutorial, ARestartInTheMiddleOfEveryStageResumesAtItsStart) {
    for (const StageRow& row : StageTable()) {
        SCOPED_TRACE("stage " + std::to_string(row.stage));
        SaveManager::Data() = SaveData();
        // 37 differs from the default 50, so a wallet refilled by the restart would show. It is
        // also below what stage 6 waits for, hence that stage's exception in the pointer check
        // below.
        StartAtStage(row.stage, 37);
        // Half the settling time lands inside the stage's opening: for stage 1 that is 4.25 s of
        // 8.5 s.
        PlayFor(row.settle * 0.5);
        SaveManager::SaveGame();
        const SaveData before = SaveManager::Data();
        SaveManager::Data() = SaveData();
        SaveManager::LoadGame();
        LoadBuilding1();
        PlayFor(row.settle);
        EXPECT_EQ(Stage(), row.stage);
        EXPECT_EQ(Monies::Money(), 37);
        EXPECT_EQ(SaveManager::Data().LeftPriceToUnlockCarBoxing1, before.LeftPriceToUnlockCarBoxing1);
        EXPECT_EQ(SaveManager::Data().Zone1UnlockWorkers, before.Zone1UnlockWorkers);
        EXPECT_EQ(SaveManager::Data().LeftPriceToUnlockToolWrench, before.LeftPriceToUnlockToolWrench);
        // At most one, not exactly one: stages 0 and 3 have no pointer, and stage 6 has none with
        // 37 in the wallet.
        EXPECT_LE(ArrowsInScene(), 1);
        if (row.pointer && row.stage != 6) {
            EXPECT_EQ(PointedAt(), Find(row.pointer)) << "pointing at the stage's goal again";
        }
        if (row.stage == 1) {
            int scripted = 0;
            for (const Car* car : _world.FindAll<Car>()) {
                scripted += car->Diagnosis() == PortableType::oil ? 1 : 0;
            }
            EXPECT_EQ(scripted, 1) << "one new scripted car, none left from before";
        }
    }
}

}  // namespace
}  // namespace tutorials_test
