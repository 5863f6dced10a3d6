#include "showcase_shots.h"

#include <algorithm>
#include <iostream>
#include <map>
#include <string>

#include "ads/ads_bonuses.h"
#include "ads/ads_manager.h"
#include "menu/pause_menu.h"
#include "payments/cash.h"
#include "payments/money.h"
#include "payments/passive_boxing.h"
#include "people/character.h"
#include "people/main_camera.h"
#include "platform/core/object.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/input/input_system.h"
#include "platform/publishing/offline_publisher.h"
#include "platform/render/camera.h"
#include "platform/render/renderer.h"
#include "platform/render/window.h"
#include "progression/secretaring.h"
#include "roads/car_customizer.h"
#include "roads/zone_layouts.h"
#include "service/car_boxing.h"
#include "service/portable.h"
#include "service/porter.h"
#include "shot_support.h"
#include "state/save_manager.h"
#include "state/tutorial_stage_record.h"

namespace showcase {
namespace {

constexpr const char* kTool = "wrench_showcase";

// The first lesson done, as every shot of a working garage starts.
SaveData LessonDone() {
    SaveData data;
    data.CompleteTutorial = true;
    data.TutorialStage = 1000000;
    return data;
}

void OpenAll(std::vector<int>& leftPrices) {
    std::fill(leftPrices.begin(), leftPrices.end(), 0);
}

ZonePath1* ZoneOne(ww::World& world) {
    ZonePath1* zone = world.FindFirst<ZonePath1>();
    if (!zone) {
        std::cerr << kTool << ": Building1 has no zone 1\n";
    }
    return zone;
}

// The main camera at `pitch` and `yaw`, `distance` from what it looks at, with a
// 60 degree field of view; parked: the follow camera no longer follows the mechanic.
void Park(ww::World& world, const ww::Vec3& lookAt, float pitch, float yaw, float distance) {
    ww::Camera* camera = ww::Camera::Main(world);
    if (!camera) {
        std::cerr << kTool << ": the scene has no camera; the view stays as it is\n";
        return;
    }
    ww::Object& object = camera->GetObject();
    if (auto* follow = object.GetComponent<MainCamera>()) {
        follow->SetEnabled(false);
    }
    object.SetEulerAngles(ww::Vec3(pitch, yaw, 0.0f));
    object.SetPosition(lookAt - object.Forward() * distance);
    camera->SetFieldOfView(60.0f);
}

// ------------------------------------------------------------------ zone 1 and the repair loop

// Zone 1's five bays bought as a player buys them, so the scene's restore opens
// them and takes their price pads away.
SaveData ZoneOneRecord(const Options&) {
    SaveData data = LessonDone();
    OpenAll(data.LeftPriceToUnlockCarBoxing1);
    return data;
}

// Zone 1 from high behind, the way the player's follow camera sees a zone: the
// queue at the head of the road in front, the five bays beyond it.
bool FrameZoneOne(ww::World& world, const Options&) {
    if (!ZoneOne(world)) {
        return false;
    }
    Park(world, ww::Vec3(-28.5f, 0.0f, 7.5f), 50.0f, 0.0f, 30.0f);
    return true;
}

// The repair loop at its smallest: bay 0 of oil jobs and the wrench box, the
// follow camera on the mechanic.
SaveData RepairRecord(const Options&) {
    SaveData data = LessonDone();
    data.LeftPriceToUnlockToolWrench = 0;
    data.LeftPriceToUnlockCarBoxing1[0] = 0;
    return data;
}

bool OilJobsOnly(ww::World& world, const Options&) {
    ZonePath1* zone = ZoneOne(world);
    if (zone) {
        zone->SetDiagnoses({PortableType::oil});
    }
    return zone != nullptr;
}

// ------------------------------------------------------------------ the idle layer

// The first passive box bought and a little money; the zones shown are bought,
// as a player buys them, so the restore opens their bays and takes the price pads
// away from under the cars.
SaveData IdleLayerRecord() {
    SaveData data = LessonDone();
    data.PassiveBox1LeftPriceToUnlock = 0;
    data.Money = 120;
    return data;
}

SaveData IdleRecord(const Options&) {
    SaveData data = IdleLayerRecord();
    OpenAll(data.LeftPriceToUnlockCarBoxing1);
    return data;
}

SaveData TowYardRecord(const Options&) {
    SaveData data = IdleLayerRecord();
    data.LeftPriceToUnlockZone4 = 0;
    OpenAll(data.LeftPriceToUnlockCarBoxing4);
    return data;
}

void LoadCarLooks(ww::World& world, const Options&) {
    CarCustomizer::LoadOnLaunch(world);
}

AdsBonusButton* BonusButton(ww::World& world, const char* name) {
    ww::Object* object = world.FindByPath(std::string("/Bonus Buttons/") + name);
    return object ? object->GetComponent<AdsBonusButton>() : nullptr;
}

void RunBonus(ww::World& world, const char* name) {
    AdsBonuses* bonuses = world.FindFirst<AdsBonuses>();
    AdsBonusButton* button = BonusButton(world, name);
    if (bonuses && button) {
        button->ShowButton();
        bonuses->SetCurBonus(button);
        bonuses->StartBonus();
    }
}

bool TowTruck(ww::World& world, const Options&) {
    Park(world, ww::Vec3(-22.0f, 0.0f, -30.0f), 50.0f, 0.0f, 24.0f);
    return true;
}

// The bays are full when the bonus starts and nobody repairs their cars, so the
// gold cars are the ones that queue behind them: the camera takes in the queue road
// and the bays, after time enough for four to come up.
bool GoldCars(ww::World& world, const Options&) {
    RunBonus(world, "Gold Cars");
    Park(world, ww::Vec3(-24.0f, 0.0f, 2.0f), 50.0f, 0.0f, 30.0f);
    return true;
}

bool PassiveBoxPanel(ww::World& world, const Options&) {
    Park(world, ww::Vec3(-6.0f, 0.0f, -8.0f), 50.0f, 0.0f, 18.0f);
    PassiveBoxing::OpenPanel(0);
    return true;
}

bool BonusButtons(ww::World& world, const Options&) {
    for (const char* name : {"Speed", "Triple Money", "Gold Cars"}) {
        if (AdsBonusButton* button = BonusButton(world, name)) {
            button->ShowButton();
        }
    }
    RunBonus(world, "Triple Money");
    Park(world, ww::Vec3(-18.0f, 0.0f, 9.0f), 50.0f, 0.0f, 28.0f);
    return true;
}

// ------------------------------------------------------------------ the cash desk

constexpr float kFrame = 1.0f / 60.0f;

// Zone 1's bays and the wrench box bought: no price pads under the cars.
SaveData ZoneOneAndWrenchRecord(const Options&) {
    SaveData data = LessonDone();
    data.LeftPriceToUnlockToolWrench = 0;
    OpenAll(data.LeftPriceToUnlockCarBoxing1);
    return data;
}

// A carrier far below the floor that gives each bay what it asks for, a second
// after it asks.
class QuickMechanics {
public:
    explicit QuickMechanics(ww::World& world) : _world(world) {
        ww::Object* object = world.CreateObject("QuickMechanic");
        object->SetPosition(ww::Vec3(0.0f, -100.0f, 0.0f));
        Character* character = object->AddComponent<Character>();
        character->SetIdentefier(Character::Identefier::player);
        _carrier = object->AddComponent<Porter>();
        _carrier->Init(character);
    }

    void Serve() {
        for (CarBoxing* bay : _world.FindAll<CarBoxing>()) {
            if (!bay->NeedTool()) {
                continue;
            }
            if (++_asking[bay] < 60) {
                continue;
            }
            _asking[bay] = 0;
            Portable* item = _world.CreateObject("Item")->AddComponent<Portable>();
            item->SetType(bay->NeedObjectType());
            _carrier->AddPortableObject(item);
            bay->RequestPortableObject(_carrier);
            bay->CancelRequestPortableObject(_carrier);
        }
    }

private:
    ww::World& _world;
    Porter* _carrier = nullptr;
    std::map<CarBoxing*, int> _asking;
};

// The desk from the front and above, the way the follow camera would see it.
void FrameTheDesk(ww::World& world, const ww::Vec3& desk) {
    ww::Camera* camera = ww::Camera::Main(world);
    if (!camera) {
        return;
    }
    ww::Object& object = camera->GetObject();
    object.SetParent(nullptr, true);
    object.SetEulerAngles(ww::Vec3(45.0f, 60.0f, 0.0f));
    object.SetPosition(desk + ww::Vec3(0.0f, 1.0f, 0.0f) - object.Forward() * 11.0f);
    camera->SetFieldOfView(50.0f);
}

// The mechanic serves zone 1's desk until enough payments lie stacked on it,
// then steps to where the service spot meets the money spot just as the next
// driver pays; a fifth of a second later one frame is drawn: that driver's notes
// coming down onto the stack, the stack, and a dozen of its top notes (one
// leaves a frame) arcing to the mechanic.
int CashDesk(ww::World& world, const Options& options) {
    const ww::Vec3 serviceSpot(1.45f, 0.0f, -8.9f);  // behind the counter, only serving
    // The far corner of the money spot, two metres from the stack: the notes' arcs
    // there are long enough to read. (The payment is made; the desk need not be served.)
    const ww::Vec3 moneyCorner(1.7f, 0.0f, -10.9f);
    // A note's flight takes 0.3 s: after 0.27 s the payment's notes are coming down
    // onto the stack and the notes taken since (one a frame) fill their arc to the
    // mechanic, the first about to arrive.
    constexpr double kShotAfterStep = 0.27;
    constexpr float kShotFieldOfView = 34.0f;  // the follow camera's is 60

    ww::Object* deskObject = world.FindByPath("/CashDesk1");
    Cash* desk = deskObject ? deskObject->GetComponent<Cash>() : nullptr;
    ww::Object* mechanic = world.FindByPath("/Player");
    if (!desk) {
        std::cerr << kTool << ": Building1 has no /CashDesk1\n";
        return 1;
    }
    if (!mechanic) {
        std::cerr << kTool << ": Building1 has no /Player; the desk is served without one\n";
        desk->PlayerActivate();
    }
    QuickMechanics mechanics(world);
    bool stepped = false;
    double steppedAt = 0.0;
    ww::Subscription stepping = desk->OnDriverPay.Subscribe([&](Cash*) {
        if (!stepped && static_cast<int>(desk->Stack().size()) >= options.stacked && mechanic) {
            mechanic->SetPosition(moneyCorner);
            stepped = true;
            steppedAt = ww::Time::TimeSinceStart();
        }
    });
    const double giveUp = 240.0;
    while (ww::Time::TimeSinceStart() < giveUp &&
           !(stepped && ww::Time::TimeSinceStart() - steppedAt >= kShotAfterStep)) {
        if (mechanic && !stepped) {
            mechanic->SetPosition(serviceSpot);
        }
        mechanics.Serve();
        world.RunFrame(kFrame);
        if (!mechanic && static_cast<int>(desk->Stack().size()) >= options.stacked) {
            break;
        }
    }
    stepping.Reset();  // the shot's frames step no one
    // The mechanic's follow camera frames the desk, looking closer than in play so
    // that the notes in the air read; without one, a view of our own.
    if (!world.FindFirst<MainCamera>()) {
        FrameTheDesk(world, deskObject->Position());
    } else if (ww::Camera* camera = ww::Camera::Main(world)) {
        camera->SetFieldOfView(kShotFieldOfView);
    }
    // One frame of a 60th more, whatever the software drawing's pace.
    app::WindowedOptions window = options.window;
    window.frameTime = kFrame;
    window.seconds = ww::Time::TimeSinceStart() + kFrame * 0.5;
    return app::RunWindowed(world, window);
}

// ------------------------------------------------------------------ the pause menu

constexpr int kFramesBeforeEsc = 456;  // 7.6 s: the cans in hand, just short of the bay
constexpr int kFramesAfterEsc = 10;
constexpr float kSlideSideways = 8.0f;  // metres: the mechanic left of the menu

// To the wrench box, three oil cans, through the gap between the boxes, north
// towards bay 0. Pixels of the 1280x720 screen; the joystick takes all of it.
constexpr const char* kWalkScript = R"(
0.2    drag   640 170   579.5 249.6 0.93
+3.4   drag   640 170   700 170     0.45
+0.2   drag   640 170   652 269.3   3.0
)";

void InstallPauseMenu(ww::World& world, const Options&) {
    PauseMenu::InstallOnLaunch(world);
}

// Zone 1's bays and the wrench box open, oil jobs only, and the mechanic's walk
// to the wrench box and, carrying three oil cans, towards bay 0.
bool WalkToBayZero(ww::World& world, const Options&) {
    if (ZonePath1* zone = world.FindFirst<ZonePath1>()) {
        zone->SetDiagnoses({PortableType::oil});
    }
    if (!world.FindFirst<MainCamera>()) {
        // Zone 1 from high behind (a scene without a mechanic has no follow camera).
        if (ww::Camera* camera = ww::Camera::Main(world)) {
            ww::Object& object = camera->GetObject();
            object.SetEulerAngles(ww::Vec3(50.0f, 0.0f, 0.0f));
            object.SetPosition(ww::Vec3(-28.5f, 0.0f, 7.5f) - object.Forward() * 30.0f);
        }
    }
    return shots::PlayScript(world, kWalkScript, "walk", kTool);
}

// The game stands still behind the menu, the follow camera too: the view slides
// sideways so that the mechanic stands beside the menu instead of under it.
void LookPastTheMenu(ww::World& world) {
    if (ww::Camera* camera = ww::Camera::Main(world); camera && world.FindFirst<MainCamera>()) {
        ww::Object& object = camera->GetObject();
        object.SetPosition(object.Position() + object.Right() * kSlideSideways);
    }
}

// Esc is pressed through the input system as a player would; the picture is the
// garage with its mechanic and HUD dimmed behind the menu.
int PauseMenuOverTheGarage(ww::World& world, const Options& options) {
    ww::render::Window window;
    ww::render::Renderer renderer;
    if (!window.Open(1280, 720, "Wrenchworks", false, true) || !renderer.Init(window)) {
        std::cerr << kTool << ": cannot draw: " << window.Error() << renderer.Error() << "\n";
        return 1;
    }
    for (int frame = 0; frame < kFramesBeforeEsc + kFramesAfterEsc; ++frame) {
        if (frame == kFramesBeforeEsc) {
            auto& input = world.System<ww::input::InputSystem>();
            input.Inject(ww::input::KeyDown{ww::input::Key::escape});
            input.Inject(ww::input::KeyUp{ww::input::Key::escape});
        }
        if (frame == kFramesBeforeEsc + 1) {
            LookPastTheMenu(world);
        }
        world.RunFrame(kFrame);
        renderer.Render(world);
        window.SwapBuffers();
    }
    const PauseMenu* menu = PauseMenu::Instance();
    if (!menu || !menu->IsOpen()) {
        std::cerr << kTool << ": Esc did not open the pause menu\n";
        return 1;
    }
    if (!renderer.SaveScreenshot(options.window.screenshotPath)) {
        std::cerr << kTool << ": " << renderer.Error() << "\n";
        return 1;
    }
    return 0;
}

// ------------------------------------------------------------------ the first garage bought out

// Everything of the first garage bought, every worker of both halls hired and a
// few of the player's upgrades.
SaveData BoughtOutRecord(const Options&) {
    SaveData data = LessonDone();
    data.Money = 6240;  // what a player keeps after buying the hall out
    OpenAll(data.LeftPriceToUnlockCarBoxing1);
    OpenAll(data.LeftPriceToUnlockCarBoxing2);
    OpenAll(data.LeftPriceToUnlockCarBoxing4);
    data.LeftPriceToUnlockCashier1 = 0;
    data.LeftPriceToUnlockCashier2 = 0;
    data.LeftPriceToUnlockZone2 = 0;
    data.LeftPriceToUnlockZone4 = 0;
    data.LeftPriceToUnlockToolWrench = 0;
    data.PassiveBox1LeftPriceToUnlock = 0;
    data.PassiveBox2LeftPriceToUnlock = 0;
    std::fill(data.Zone1UnlockWorkers.begin(), data.Zone1UnlockWorkers.end(), true);
    std::fill(data.Zone2UnlockWorkers.begin(), data.Zone2UnlockWorkers.end(), true);
    data.UpgradePlayerSpeedLevel = 2;
    data.UpgradePlayerMagnetLevel = 1;
    data.UpgradePlayerPickUpItemsLevel = 4;
    return data;
}

// The whole hall from high above the south wall, or the follow camera behind the
// mechanic standing at --mechanic X Z.
bool OverTheHall(ww::World& world, const Options& options) {
    if (options.moveMechanic) {
        shots::PlaceMechanic(world, options.mechanicX, options.mechanicZ);
    } else {
        shots::LookDownOn(world, ww::Vec3(3.0f, 0.0f, -4.0f), 58.0f, 78.0f);
    }
    return true;
}

// One worker of zone 1 hired and one level of their speed, the wallet enough for more.
SaveData OfficeRecord(const Options& options) {
    SaveData data = BoughtOutRecord(options);
    data.Zone1UnlockWorkers = {true, false, false};
    data.UpgradeWorkersSpeedLevel = 1;
    data.Money = 1200;
    return data;
}

bool OpenOffice(ww::World&, const Options&) {
    Secretaring::OpenPanel(0, 0);
    return true;
}

// ------------------------------------------------------------------ the tuning shop

// Zone 1's four bays and cashier 1 bought; with --zone2 the second hall too, its
// bays, cashier, passive box and workers.
SaveData ShopRecord(const Options& options) {
    SaveData data = LessonDone();
    data.CurrentBuildingId = 1;
    data.Money = 4180;
    data.Building2LeftPrice = 0;
    OpenAll(data.Building2Boxing1LeftPrice);
    data.LeftPriceToUnlockBuilding2Cashier1 = 0;
    if (options.zone2) {
        data.Building2Zone2LeftPrice = 0;
        OpenAll(data.Building2Boxing2LeftPrice);
        data.LeftPriceToUnlockBuilding2Cashier2 = 0;
        data.PassiveBox3LeftPriceToUnlock = 0;
        std::fill(data.Building2Zone1UnlockWorkers.begin(), data.Building2Zone1UnlockWorkers.end(), true);
        std::fill(data.Building2Zone2UnlockWorkers.begin(), data.Building2Zone2UnlockWorkers.end(), true);
    }
    return data;
}

// From high behind the tool boxes, over the hall (the shop's name out of view,
// not cut) or the whole shop.
bool OverTheShop(ww::World& world, const Options& options) {
    if (options.zone2) {
        shots::LookDownOn(world, ww::Vec3(4.0f, 0.0f, 7.0f), 52.0f, 36.0f);
    } else {
        shots::LookDownOn(world, ww::Vec3(-18.5f, 0.0f, 3.0f), 50.0f, 21.0f);
    }
    return true;
}

// ------------------------------------------------------------------ an advertisement card

SaveData AdCardRecord(const Options&) {
    SaveData data;
    data.CompleteTutorial = true;
    return data;
}

// The offline publishing service, its cards now rather than after the first minutes of play.
void InstallPublisher(ww::World& world, const Options&) {
    ww::publishing::OfflineSettings ads;
    ads.caps.on = false;
    ww::publishing::OfflinePublisher::Install(world, ads);
}

// Asks for the advertisement once the game has run that long.
class AdCardRequest : public ww::Component {
    WW_COMPONENT(AdCardRequest, ww::Component)
public:
    double at = 8.0;
    bool interstitial = false;

    void Start() override { StartRoutine(Request()); }

private:
    ww::Routine Request() {
        // On the game's clock, not from this routine's start: the run ends on the
        // tick the time is up, and the card must be asked for in that tick.
        const double askAt = at - 0.001;
        co_await ww::WaitUntil([askAt] { return ww::Time::TimeSinceStart() >= askAt; });
        if (interstitial) {
            AdsManager::ShowInterstitialAd([] {});
        } else {
            AdsManager::ShowRewarded([] { std::cout << kTool << ": reward granted\n"; },
                                     AdRewardType::bonus_moneyX3);
        }
    }
};
WW_REGISTER_COMPONENT(AdCardRequest)

// Zone 1's bays open, the ad scheduler started as the game does (the banner
// comes 2 s in), and the card asked for as the run ends.
bool AskForTheCard(ww::World& world, const Options& options) {
    if (ZonePath1* zone = world.FindFirst<ZonePath1>()) {
        for (CarBoxing* bay : CarBoxing::OfZone(*zone)) {
            bay->SetUnlock(true, true);
        }
    }
    AdsManager::StartUp(world);
    auto* request = world.CreateObject("Ad Card Request")->AddComponent<AdCardRequest>();
    request->at = options.window.seconds;
    request->interstitial = options.interstitial;
    return true;
}

// ------------------------------------------------------------------ the first garage's lesson

// What has been bought by the time the stage begins, and a little money.
SaveData TutorialRecord(const Options& options) {
    SaveData data;
    RecordAtTutorialStage(data, options.stage);
    data.Money = options.stage == 0 ? 0 : options.stage >= 6 ? 60 : 30;
    return data;
}

// --mechanic brings a goal into view, or takes it out of view for the screen-edge arrow.
bool PlaceTheMechanic(ww::World& world, const Options& options) {
    if (options.moveMechanic) {
        shots::PlaceMechanic(world, options.mechanicX, options.mechanicZ);
    }
    return true;
}

std::vector<Shot> MakeShots() {
    std::vector<Shot> shots;
    auto add = [&shots](Shot shot) { shots.push_back(shot); };
    add({.name = "zone1",
         .what = "the first garage's zone 1 at work, its five bays open, from high behind",
         .scene = "Building1",
         .seed = 20261222,
         .record = ZoneOneRecord,
         .stage = FrameZoneOne});
    add({.name = "repair",
         .what = "bay 0 of oil jobs and the wrench box, the follow camera on the mechanic",
         .scene = "Building1",
         .seed = 20261222,
         .record = RepairRecord,
         .stage = OilJobsOnly});
    add({.name = "tow-truck",
         .what = "the tow truck dropping a wreck in the tow bay",
         .scene = "Building1",
         .seconds = 3.0,
         .record = TowYardRecord,
         .beforeLoad = LoadCarLooks,
         .stage = TowTruck});
    add({.name = "gold-cars",
         .what = "gold cars with their aura queueing for the bays while the bonus runs",
         .scene = "Building1",
         .seconds = 25.0,
         .record = IdleRecord,
         .beforeLoad = LoadCarLooks,
         .stage = GoldCars});
    add({.name = "passive-box-panel",
         .what = "the first passive box's upgrade panel",
         .scene = "Building1",
         .seconds = 3.0,
         .record = IdleRecord,
         .beforeLoad = LoadCarLooks,
         .stage = PassiveBoxPanel});
    add({.name = "bonus-buttons",
         .what = "the HUD's three bonus buttons, triple money running",
         .scene = "Building1",
         .seconds = 3.0,
         .record = IdleRecord,
         .beforeLoad = LoadCarLooks,
         .stage = BonusButtons});
    add({.name = "cash-desk",
         .what = "zone 1's cash desk: a driver paying, notes on the desk and flying to the mechanic",
         .scene = "Building1",
         .options = kScreenshot | kSeed | kStacked,
         .required = kScreenshot,
         .record = ZoneOneAndWrenchRecord,
         .run = CashDesk});
    add({.name = "pause-menu",
         .what = "the pause menu over the first garage, opened by Esc on the way to bay 0",
         .scene = "Building1",
         .options = kScreenshot | kSeed,
         .required = kScreenshot,
         .record = ZoneOneAndWrenchRecord,
         .beforeLoad = InstallPauseMenu,
         .stage = WalkToBayZero,
         .run = PauseMenuOverTheGarage});
    add({.name = "bought-out",
         .what = "the first garage bought out, workers at work, seen from high above",
         .scene = "Building1",
         .options = kWindowed | kMechanic,
         .record = BoughtOutRecord,
         .stage = OverTheHall});
    add({.name = "office-panel",
         .what = "the office panel open at zone 1's desk",
         .scene = "Building1",
         .record = OfficeRecord,
         .stage = OpenOffice});
    add({.name = "building2",
         .what = "the tuning shop's zone 1 with its cars in the bays; --zone2: the whole shop bought",
         .scene = "Building2",
         .options = kWindowed | kZone2,
         .record = ShopRecord,
         .stage = OverTheShop});
    add({.name = "ad-card",
         .what = "the triple-money video's card (--interstitial: an interstitial) over the first garage",
         .scene = "Building1",
         .options = kWindowed | kInterstitial,
         .seconds = 8.0,
         .minSeconds = 3.0,
         .record = AdCardRecord,
         .beforeLoad = InstallPublisher,
         .stage = AskForTheCard});
    add({.name = "tutorial",
         .what = "the first garage's lesson as stage --stage 0..8 begins",
         .scene = "Building1",
         .options = kWindowed | kStage | kMechanic,
         .frameTime = 1.0 / 30.0,
         .record = TutorialRecord,
         .stage = PlaceTheMechanic});
    return shots;
}

}  // namespace

const std::vector<Shot>& Shots() {
    static const std::vector<Shot> shots = MakeShots();
    return shots;
}

}  // namespace showcase
