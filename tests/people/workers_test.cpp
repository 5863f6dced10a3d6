// Worker bots of one zone, on a small navigable floor with an oil and a wheel
// box and three bays: hiring, pairing first come first served, a job from the
// bay's request to the car's exit, the pause after a job, the speed upgrade, and
// a car that needs several items (its earlier bot is let go when the bay asks again).

#include <gtest/gtest.h>

#include <set>

#include "people/bot_controller.h"
#include "people/character.h"
#include "people/workers_controller.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/world.h"
#include "platform/nav/nav.h"
#include "platform/physics/collider.h"
#include "roads/car.h"
#include "service/car_boxing.h"
#include "service/portable.h"
#include "service/porter.h"
#include "service/tool_box.h"
#include "state/save_manager.h"

namespace {

using ww::Vec3;

// Fixture for the tests below: a world with a floor, an oil and a wheel box, three unlocked bays
// and three bots that are not hired yet. A test hires bots with SetUnlock, parks cars with ParkCar
// and plays time with Seconds, which checks the manager's lists after every frame. The save data
// is shared by the whole process, so it is reset before and after each test.
class Workers : public ::testing::Test {
protected:
    Workers() {
        ww::Random::Seed(11);
        SaveManager::Data() = SaveData();
        _world.BeginBuild();
        ww::Object* floor = _world.CreateObject("Floor");
        // The slab is 0.1 thick and centred at y = -0.05, so its top lies at y = 0, where the
        // boxes, bays and bots are placed.
        floor->AddComponent<ww::NavSurface>()->SetBox(Vec3(80.0f, 0.1f, 80.0f), Vec3(0.0f, -0.05f, 0.0f));
        _oilBox = MakeToolBox("OilBox", PortableType::oil, Vec3(-10.0f, 0.0f, -6.0f));
        _wheelBox = MakeToolBox("WheelBox", PortableType::wheel, Vec3(-4.0f, 0.0f, -6.0f));
        for (int i = 0; i < 3; ++i) {
            _bays.push_back(MakeBay(i, Vec3(6.0f * static_cast<float>(i), 0.0f, 10.0f)));
        }
        ww::Object* managerObject = _world.CreateObject("Workers");
        managerObject->SetPosition(Vec3(-12.0f, 0.0f, 0.0f));
        _manager = managerObject->AddComponent<WorkersController>();
        std::vector<ww::Object*> bots;
        for (int i = 0; i < 3; ++i) {
            bots.push_back(
                MakeBot(i, managerObject, Vec3(-12.0f + 2.0f * static_cast<float>(i), 0.0f, 2.0f)));
        }
        // The last argument is the spawn point, relative to the manager: (0, 0, -4) from a manager
        // at (-12, 0, 0) gives the (-12, 0, -4) that a newly hired bot is expected at.
        _manager->Set(bots, {_oilBox, _wheelBox}, _bays, Vec3(0.0f, 0.0f, -4.0f));
        _world.FinishBuild();
        // Five frames are played before the bays are unlocked, so the manager is no longer fresh
        // from the build when the first bay opens.
        Seconds(0.1f);
        for (CarBoxing* bay : _bays) {
            bay->SetUnlock(true, false);
        }
    }
    // Without this reset the speed level of 4 that one test sets would stay in the save data for
    // whatever runs next in the process.
    ~Workers() override { SaveManager::Data() = SaveData(); }

    // The box hands out copies of a template item of the given type. The take point is a child 1.5
    // in front of it, so a box at z = -6 is served from z = -4.5.
    ToolBox* MakeToolBox(const std::string& name, PortableType type, const Vec3& at) {
        ww::Object* item = _world.CreateTemplateObject(name + "Item");
        item->AddComponent<Portable>()->SetType(type);
        ww::Object* object = _world.CreateObject(name);
        object->SetPosition(at);
        ToolBox* box = object->AddComponent<ToolBox>();
        box->SetGiveObject(ww::Template(item, name + "Item"));
        ww::Object* point = _world.CreateObject("TakePoint", object);
        point->SetLocalPosition(Vec3(0.0f, 0.0f, 1.5f));
        box->SetTakePointObject(point);
        return box;
    }

    // The bay is built inactive and is unlocked by the constructor. Its trigger is 2 high and
    // centred at y = 1, so it stands on the floor; at 4 wide, with bays 6 apart, bay 0 covers x
    // from -2 to 2 and bay 1 from 4 to 8.
    CarBoxing* MakeBay(int id, const Vec3& at) {
        ww::Object* object = _world.CreateObject("Bay" + std::to_string(id));
        object->SetPosition(at);
        object->SetActive(false);
        ww::Object* trigger = _world.CreateObject("Trigger", object);
        trigger->SetTag("CarBoxing");
        trigger->SetLocalPosition(Vec3(0.0f, 1.0f, 0.0f));
        auto* box = trigger->AddComponent<ww::BoxCollider>();
        box->SetTrigger(true);
        box->SetSize(Vec3(4.0f, 2.0f, 5.0f));
        return object->AddComponent<CarBoxing>();
    }

    // The bot stays inactive until it is hired. Its position here is in world space despite the
    // parent, and becomes its waiting point: bot 0 waits at (-12, 0, 2). Bot() relies on the
    // parent and the name to find it again.
    ww::Object* MakeBot(int id, ww::Object* parent, const Vec3& at) {
        ww::Object* bot = _world.CreateObject("Bot" + std::to_string(id), parent);
        bot->SetPosition(at);
        bot->SetActive(false);
        bot->AddComponent<Character>()->SetIdentefier(Character::Identefier::bot);
        bot->AddComponent<BotController>();
        bot->AddComponent<ww::NavAgent>();
        bot->AddComponent<Porter>();
        auto* body = bot->AddComponent<ww::CapsuleCollider>();
        body->SetTrigger(true);
        return bot;
    }

    // A car parked in the bay that needs `items` items of this kind.
    Car* ParkCar(CarBoxing* bay, PortableType diagnosis, int items = 1) {
        ww::Object* object = _world.CreateObject("Car");
        object->SetPosition(bay->GetObject().Position());
        Car* car = object->AddComponent<Car>();
        car->Init(nullptr, diagnosis, 1.0f);
        car->SetRepairElements(items);
        car->SetEnabled(false);  // parked: it does not drive
        // The car is complete, with its diagnosis and item count, before the bay receives it,
        // because the request goes out within these calls: tests read the bot's new state straight
        // after ParkCar, with no frame in between.
        bay->SetIsEmpty(false);
        bay->SetCar(car);
        return car;
    }

    // Finds hired and unhired bots alike, which CheckLists needs as it goes through all three. The
    // id must be 0 to 2, since the found object is used without a null check.
    BotController* Bot(int id) const {
        return _world.FindByPath("/Workers/Bot" + std::to_string(id))->GetComponent<BotController>();
    }

    // Plays frames of 0.02 s, checking after each that the manager's lists agree
    // with the bots and bays: no bay served by two bots, no bot both idle and at
    // work, and never an idle bot while a bay waits.
    void Seconds(float seconds) {
        // Fifty frames make a second. Adding 0.5 rounds to the nearest count, so a product that
        // falls just under a whole number loses no frame: 0.02 plays one frame and 0.8 plays
        // forty.
        const int frames = static_cast<int>(seconds * 50.0f + 0.5f);
        for (int i = 0; i < frames; ++i) {
            _world.RunFrame(0.02f);
            CheckLists();
        }
    }
    // Compares both directions, from each bay to its worker and from each bot to its target, since
    // either link could go stale on its own. Failures are added without stopping, so one bad frame
    // can report several.
    void CheckLists() {
        if (!_manager || !_manager->IsStarted()) {
            return;
        }
        const auto free = _manager->FreeWorkers();
        const auto queue = _manager->CarBoxingsQueue();
        if (!free.empty() && !queue.empty()) {
            ADD_FAILURE() << "an idle bot while a bay waits";
        }
        std::set<const CarBoxing*> served;
        for (CarBoxing* bay : _bays) {
            if (BotController* bot = ww::ComponentAs<BotController>(bay->Worker())) {
                if (std::find(free.begin(), free.end(), bot) != free.end()) {
                    ADD_FAILURE() << "bot " << bot->GetObject().Name() << " is idle and at work";
                }
                // A bot that is holding may still be named by a bay it no longer targets; only a
                // bot at work has to target the bay that names it.
                if (bot->TargetBoxing() != bay && bot->GetState() != BotController::State::holding) {
                    ADD_FAILURE() << bay->GetObject().Name() << "'s bot works for another bay";
                }
            }
        }
        for (int i = 0; i < 3; ++i) {
            const BotController* bot = Bot(i);
            const CarBoxing* target = bot->TargetBoxing();
            // The insert fails when an earlier bot already targets the same bay. This finds a
            // second bot even though the bay itself can name only one worker.
            if (target && !served.insert(target).second) {
                ADD_FAILURE() << "two bots serve " << target->GetObject().Name();
            }
        }
    }
    float DistanceToWaitingPoint(const BotController* bot) const {
        return ww::math::Distance(bot->GetObject().Position(), bot->WaitingPoint());
    }

    // Declared before the world, so it is capturing before anything is built and outlives the
    // world's teardown.
    ww::LogCapture _log;
    ww::World _world;
    ToolBox* _oilBox = nullptr;
    ToolBox* _wheelBox = nullptr;
    std::vector<CarBoxing*> _bays;
    WorkersController* _manager = nullptr;
};

TEST_F(Workers, AHiredWorkerRepairsACarOnItsOwnFromTheRequestToTheExit) {
    _manager->SetUnlock(0, true);
    BotController* bot = Bot(0);
    Seconds(0.1f);
    ASSERT_TRUE(bot->Initialised());
    EXPECT_EQ(bot->WaitingPoint(), Vec3(-12.0f, 0.0f, 2.0f)) << "its placement in the scene";
    Seconds(4.0f);
    EXPECT_LT(DistanceToWaitingPoint(bot), 0.3f) << "walked from the spawn point to its place";

    int exits = 0;
    // The callback writes to `exits`, which is declared first and so outlives the subscription.
    const ww::Subscription counting = _bays[0]->OnCarExit.Subscribe([&](CarBoxing*) { ++exits; });
    Car* car = ParkCar(_bays[0], PortableType::wheel);
    EXPECT_EQ(bot->GetState(), BotController::State::moveToToolBox);
    EXPECT_EQ(bot->TargetToolBox(), _wheelBox);
    EXPECT_EQ(_bays[0]->Worker(), bot);
    float waited = 0.0f;
    // Polling in steps of 0.1 s ends the wait soon after the wheel is in, while the one-second
    // pause checked below is still running. The 20 s limit keeps a stuck bot from hanging the
    // test.
    while (car->RepairElements() > 0 && waited < 20.0f) {
        Seconds(0.1f);
        waited += 0.1f;
    }
    ASSERT_EQ(car->RepairElements(), 0) << "the bot brought the wheel";
    EXPECT_FALSE(_bays[0]->NeedTool());
    EXPECT_EQ(_bays[0]->Worker(), nullptr);
    EXPECT_EQ(bot->GetState(), BotController::State::holding);
    EXPECT_TRUE(bot->Freezing()) << "a second's pause after the job";
    EXPECT_EQ(bot->GetComponent<Porter>()->ItemsInHands(), 0);
    // Long enough for the rest of the pause and the walk back from the bay.
    Seconds(6.0f);
    EXPECT_LT(DistanceToWaitingPoint(bot), 0.3f) << "and back to its place";
    _bays[0]->OnDriverComeBack();
    EXPECT_EQ(exits, 1) << "the car leaves";
    EXPECT_TRUE(_bays[0]->IsEmpty());
    EXPECT_EQ(_manager->FreeWorkers(), std::vector<BotController*>{bot});
}

TEST_F(Workers, BaysAreServedFirstComeFirstServedAndTheSecondWaitsForTheBot) {
    _manager->SetUnlock(0, true);
    Seconds(1.0f);
    // Bay 1 asks before bay 0, so a manager that picked by bay number instead of by arrival would
    // fail here.
    Car* first = ParkCar(_bays[1], PortableType::oil);
    Car* second = ParkCar(_bays[0], PortableType::wheel);
    BotController* bot = Bot(0);
    EXPECT_EQ(bot->TargetBoxing(), _bays[1]);
    EXPECT_EQ(_manager->CarBoxingsQueue(), std::vector<CarBoxing*>{_bays[0]});
    // This has to outlast the first job yet end while the bot still targets the second bay.
    Seconds(15.0f);
    EXPECT_EQ(first->RepairElements(), 0);
    EXPECT_EQ(bot->TargetBoxing(), _bays[0]) << "straight on to the bay that waited";
    EXPECT_TRUE(_manager->CarBoxingsQueue().empty());
    Seconds(15.0f);
    EXPECT_EQ(second->RepairElements(), 0);
}

TEST_F(Workers, ACarNeedingSeveralItemsLetsItsEarlierBotGoWhenItAsksAgain) {
    _manager->SetUnlock(0, true);
    _manager->SetUnlock(1, true);
    Seconds(1.0f);
    Car* car = ParkCar(_bays[2], PortableType::oil, 2);
    BotController* first = Bot(0);
    // With both bots idle, the one hired first gets the job.
    ASSERT_EQ(_bays[2]->Worker(), first);
    float waited = 0.0f;
    while (car->RepairElements() > 1 && waited < 20.0f) {
        Seconds(0.1f);
        waited += 0.1f;
    }
    ASSERT_EQ(car->RepairElements(), 1) << "the first item is in";
    EXPECT_EQ(first->GetState(), BotController::State::moveToCarBoxing) << "it still stands at the bay";

    // The bay sets up for the next item and asks again.
    _bays[2]->OnCarReadyToRepair();
    // No frame is played after the bay asks again, so the swap of bots, the release of the first
    // one and its return to the idle list all have to happen inside that call.
    BotController* second = Bot(1);
    EXPECT_EQ(_bays[2]->Worker(), second) << "the idle bot comes";
    EXPECT_EQ(first->GetState(), BotController::State::holding) << "the earlier bot is let go";
    EXPECT_EQ(first->TargetBoxing(), nullptr);
    EXPECT_EQ(_manager->FreeWorkers(), std::vector<BotController*>{first});
    waited = 0.0f;
    while (car->RepairElements() > 0 && waited < 20.0f) {
        Seconds(0.1f);
        waited += 0.1f;
    }
    ASSERT_EQ(car->RepairElements(), 0);
    EXPECT_EQ(_manager->FreeWorkers().size(), 2u) << "both bots idle again: nobody is left at the bay";
    Seconds(12.0f);
    EXPECT_LT(DistanceToWaitingPoint(first), 0.3f);
    EXPECT_LT(DistanceToWaitingPoint(second), 0.3f);

    // With one bot only, the same bot is let go and taken again.
    _manager->SetUnlock(1, false);
    Car* next = ParkCar(_bays[1], PortableType::oil, 2);
    // `waited` carries on from the loop above, which stops at about 20, so the limit of 40 leaves
    // this loop at least some 20 s of its own.
    while (next->RepairElements() > 1 && waited < 40.0f) {
        Seconds(0.1f);
        waited += 0.1f;
    }
    _bays[1]->OnCarReadyToRepair();
    EXPECT_EQ(_bays[1]->Worker(), first);
    // The bot already has its next job while it is still frozen: the new target is set at once,
    // and the walk starts when the pause is over.
    EXPECT_EQ(first->GetState(), BotController::State::moveToToolBox);
    EXPECT_TRUE(first->Freezing()) << "after its second's pause";
}

TEST_F(Workers, ThePlayersRepairSendsTheBotBackEmptyHandedAfterASecond) {
    _manager->SetUnlock(0, true);
    Seconds(1.0f);
    ParkCar(_bays[0], PortableType::oil);
    BotController* bot = Bot(0);
    float waited = 0.0f;
    // Steps of a single frame catch the bot just after it took the item, before it can reach the
    // bay and hand it over.
    while (bot->GetState() != BotController::State::moveToCarBoxing && waited < 20.0f) {
        Seconds(0.02f);
        waited += 0.02f;
    }
    ASSERT_EQ(bot->GetComponent<Porter>()->ItemsInHands(), 1) << "exactly one item taken";
    _manager->CarIsReady(_bays[0]);  // the player got there first
    EXPECT_EQ(bot->GetComponent<Porter>()->ItemsInHands(), 0);
    const Vec3 stoppedAt = bot->GetObject().Position();
    // Forty frames, kept shorter than the one-second pause so that the bot must still be standing.
    Seconds(0.8f);
    EXPECT_LT(ww::math::Distance(bot->GetObject().Position(), stoppedAt), 0.05f) << "it stands for a second";
    Seconds(6.0f);
    EXPECT_LT(DistanceToWaitingPoint(bot), 0.3f);
}

TEST_F(Workers, AWorkerHiredWhileABayWaitsStartsFromTheSpawnPointAtTheHighestSpeed) {
    // Set before the hiring, so that the bot starts out with the upgraded speed.
    SaveManager::Data().UpgradeWorkersSpeedLevel = 4;
    // Nobody is hired yet, so the bay's request has to wait in the queue.
    ParkCar(_bays[0], PortableType::oil);
    EXPECT_EQ(_manager->CarBoxingsQueue(), std::vector<CarBoxing*>{_bays[0]});
    _manager->SetUnlock(2, true);
    BotController* bot = Bot(2);
    Seconds(0.1f);
    EXPECT_EQ(bot->GetState(), BotController::State::moveToToolBox);
    // Five frames at a speed of 4.8 cover at most 0.48, so a bot that started at the spawn point
    // is still within 0.6 of it, while its waiting place at z = 2 is far outside.
    EXPECT_LT(ww::math::Distance(bot->GetObject().Position(), Vec3(-12.0f, 0.0f, -4.0f)), 0.6f)
        << "placed at the spawn point";
    EXPECT_FLOAT_EQ(bot->GetComponent<ww::NavAgent>()->Speed(), 4.8f);
    EXPECT_EQ(bot->GetComponent<ww::NavAgent>()->AvoidancePriority(), 12);
    _manager->SetUnlock(2, true);
    // The bot is at work, so a second hiring that listed it again as idle would show up here.
    EXPECT_TRUE(_manager->FreeWorkers().empty()) << "hired twice is still one bot";
}

TEST_F(Workers, ABayWhoseItemNoBoxHandsOutIsNamed) {
    _manager->SetUnlock(0, true);
    Seconds(0.5f);
    // The two boxes hand out oil and wheels only, so no box matches. The error is expected in the
    // log at once, before another frame is played.
    ParkCar(_bays[0], PortableType::paintRed);
    EXPECT_TRUE(_log.Contains(ww::LogLevel::error, "No toolbox with type paintRed"));
    EXPECT_EQ(Bot(0)->GetState(), BotController::State::holding) << "it waits at its place";
    _manager->CarIsReady(_bays[0]);
    Seconds(1.5f);
    EXPECT_EQ(_manager->FreeWorkers().size(), 1u);
}

}  // namespace
