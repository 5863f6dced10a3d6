#include "tutorials/tutorial_building1.h"

#include <algorithm>

#include "payments/cash.h"
#include "people/main_camera.h"
#include "people/player_controller.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "progression/unlock_zone.h"
#include "roads/car.h"
#include "roads/zone_path.h"
#include "service/car_boxing.h"
#include "service/portable.h"
#include "service/porter.h"
#include "service/tool_box.h"
#include "state/game_events.h"
#include "state/monies.h"
#include "state/save_manager.h"
#include "tutorials/tutorial_arrow.h"
#include "tutorials/tutorial_caption.h"
#include "tutorials/tutorial_secretary.h"

WW_DEFINE_COMPONENT(TutorialBuilding1)

namespace {

constexpr float kStageDelay = 0.2f;  // every stage lets the previous one settle first

}  // namespace

void TutorialBuilding1::Describe(ww::TypeBuilder<TutorialBuilding1>& type) {
    type.Field("_uzBoxing1", &TutorialBuilding1::_uzBoxing1);
    type.Field("_uzBoxing2", &TutorialBuilding1::_uzBoxing2);
    type.Field("_uzBoxing3", &TutorialBuilding1::_uzBoxing3);
    type.Field("_uzBoxing4", &TutorialBuilding1::_uzBoxing4);
    type.Field("_uzBoxing5", &TutorialBuilding1::_uzBoxing5);
    type.Field("_uzToolWrench", &TutorialBuilding1::_uzToolWrench);
    type.Field("_uzPassive", &TutorialBuilding1::_uzPassive);
    type.Field("_uzCassier", &TutorialBuilding1::_uzCassier);
    type.Field("_uzZone2", &TutorialBuilding1::_uzZone2);
    type.Field("_toolBoxWrench", &TutorialBuilding1::_toolBoxWrench);
    type.Field("_cash1", &TutorialBuilding1::_cash1);
    type.Field("_toolBoxWheel", &TutorialBuilding1::_toolBoxWheel);
    type.Field("_zonePath1", &TutorialBuilding1::_zonePath1);
    type.Field("_secretary", &TutorialBuilding1::_secretary);
    type.Field("_carBoxing1", &TutorialBuilding1::_carBoxing1);
    type.Field("_tutorialSecretary", &TutorialBuilding1::_tutorialSecretary);
    type.Field("_worker1", &TutorialBuilding1::_worker1);
    type.Field("_cashier", &TutorialBuilding1::_cashier);
}

// The event lives with its listeners, the zones and the bonus offers, a few floors down.
ww::Event<>& TutorialBuilding1::OnTutorialEnd() {
    return GameEvents::TutorialEnd();
}

void TutorialBuilding1::SetUp() {
    _instance = this;
}

void TutorialBuilding1::OnDestroy() {
    if (_instance == this) {
        _instance = nullptr;
    }
}

void TutorialBuilding1::SetStage(int stage) {
    SaveManager::Data().TutorialStage = stage;
    TutorialCaption::Clear();
}

// ------------------------------------------------------------------ start and resume

// A finished tutorial touches nothing.
void TutorialBuilding1::Start() {
    // The record is read in Start and not in SetUp because on launch the loader runs between the
    // two; SetUp would still see the record from before loading.
    const SaveData& data = SaveManager::Data();
    if (data.CompleteTutorial) {
        return;
    }
    // Anything outside 1 to 8 starts from the beginning: a stored -2 or 12 becomes stage 0.
    const int stage = data.TutorialStage >= 1 && data.TutorialStage <= 8 ? data.TutorialStage : 0;
    // Hidden before the routine starts, since the routine begins with a wait during which later
    // spots would otherwise be on view.
    HideLaterStages(stage);
    StartRoutine(StageRoutine(stage));
}

// Cumulative: a stage hides its own row and every row above it, but never what
// the building's restore opened for a purchase already made (a bought spot has
// hidden itself; what it opened stays out).
void TutorialBuilding1::HideLaterStages(int stage) {
    if (stage <= 7) {
        Show(ObjectOf(_uzZone2), false);
    }
    if (stage <= 6) {
        Show(ObjectOf(_uzCassier), false);
        Show(_secretary.Get(), false);
    }
    if (stage <= 5) {
        Show(ObjectOf(_uzBoxing4), false);
        Show(ObjectOf(_uzBoxing5), false);
    }
    if (stage <= 4) {
        Show(ObjectOf(_uzBoxing3), false);
    }
    if (stage <= 3) {
        Show(ObjectOf(_uzPassive), false);
    }
    if (stage <= 2) {
        Show(ObjectOf(_toolBoxWheel), false);
    }
    if (stage <= 1) {
        Show(ObjectOf(_uzBoxing2), false);
        Show(ObjectOf(_cash1), false);
    }
    if (stage <= 0 && !Bought(_uzToolWrench)) {
        Show(ObjectOf(_toolBoxWrench), false);  // a box bought before a relaunch stays out
    }
}

// Stage 3 resumes at its waiting part: the wheel box is already out.
ww::Routine TutorialBuilding1::StageRoutine(int stage) {
    switch (stage) {
        case 1:
            return TutorialPart2();
        case 2:
            return TutorialPart3();
        case 3:
            return TutorialPart4();
        case 4:
            return TutorialPart5();
        case 5:
            return TutorialPart6();
        case 6:
            return TutorialPart7();
        case 7:
            return TutorialPart8();
        case 8:
            return TutorialPart9();
        default:
            return TutorialPart1();
    }
}

// ------------------------------------------------------------------ stage 0: the first purchases

// No pointer: the finger hint is on screen on a fresh game.
ww::Routine TutorialBuilding1::TutorialPart1() {
    co_await ww::WaitSeconds(kStageDelay);
    TutorialCaption::Say(TutorialLine::collectAndBuy);
    SubscribeUnlock(_uzBoxing1.Get());
    SubscribeUnlock(_uzToolWrench.Get());
    if (Bought(_uzBoxing1) && Bought(_uzToolWrench)) {
        OnPlayerUnlockZone(_uzBoxing1.Get());  // both bought before a relaunch
    }
}

// ------------------------------------------------------------------ stage 1: the first repair

// The lesson's car drives in; then the oil, the repair and the pay, each step
// passed at once where the player is ahead of it (oil taken before the bay was
// bought, the car repaired by a player already waiting in the bay, the driver
// paid to a player already standing at the desk).
ww::Routine TutorialBuilding1::TutorialPart2() {
    co_await ww::WaitSeconds(kStageDelay);
    ListenForTheLessonPay();
    LockPlayer(true);
    SetWrenchLock(true);
    if (ZonePath* zone = _zonePath1.Get()) {
        _currentCar.Reset(zone->SpawnTutorialCar(PortableType::oil, 0.0f, 1.5f));
    }
    ChangeCameraTarget(ObjectOf(_currentCar), 1.0f, true, 50.0f);
    co_await ww::WaitSeconds(7.0f);  // the car drives in
    co_await TutorialPart2_TakeOil();
    co_await TutorialPart2_1();
    co_await TutorialPart2_2();
    FinishFirstRepairLesson();
}

// The box is shown and opened; one item only: it locks again once the oil is in hand.
ww::Routine TutorialBuilding1::TutorialPart2_TakeOil() {
    if (!HoldsLessonOil() && !LessonCarRepaired()) {
        ChangeCameraTarget(ObjectOf(_toolBoxWrench), 0.5f);
        co_await ww::WaitSeconds(0.5f);
        PointerOn(ObjectOf(_toolBoxWrench), false);
        TutorialCaption::Say(TutorialLine::takeOil);
        co_await ww::WaitSeconds(0.5f);
        CameraToPlayer(0.5f);
        co_await ww::WaitSeconds(0.5f);
        LockPlayer(false);
        SetWrenchLock(false);
        co_await ww::WaitUntil([this] { return HoldsLessonOil() || LessonCarRepaired(); });
        HidePointer();
        SetWrenchLock(true);
    }
    LockPlayer(false);
}

// The car is pointed at until it is repaired.
ww::Routine TutorialBuilding1::TutorialPart2_1() {
    if (LessonCarRepaired()) {
        co_return;
    }
    LockPlayer(true);
    co_await ww::WaitSeconds(0.5f);
    ChangeCameraTarget(ObjectOf(_currentCar), 0.5f);
    co_await ww::WaitSeconds(0.5f);
    PointerOn(ObjectOf(_currentCar), false);
    TutorialCaption::Say(TutorialLine::repairCar);
    co_await ww::WaitSeconds(0.5f);
    CameraToPlayer(0.5f);
    co_await ww::WaitSeconds(0.5f);
    LockPlayer(false);
    co_await ww::WaitUntil([this] { return LessonCarRepaired(); });
    HidePointer();
}

// The desk comes into view with the pointer on it; then the driver's pay.
ww::Routine TutorialBuilding1::TutorialPart2_2() {
    co_await MoveCameraToTargetAndBack(ObjectOf(_cash1), 0.5f, 0.5f, true, 40.0f, 1.0f, true);
    TutorialCaption::Say(TutorialLine::collectMoney);
    co_await ww::WaitUntil([this] { return LessonPaid(); });
    HidePointer();
}

void TutorialBuilding1::FinishFirstRepairLesson() {
    _onDriverPay.Reset();
    SetStage(2);
    SetWrenchLock(false);
    if (UnlockZone* spot = _uzBoxing2.Get()) {
        spot->ShowWithCheckUnlock();
    }
    StartRoutine(TutorialPart3());
}

// From the lesson's start: a driver may pay before the desk is pointed at.
void TutorialBuilding1::ListenForTheLessonPay() {
    _lessonPaid = false;
    if (Cash* desk = _cash1.Get(); desk && !_onDriverPay.Active()) {
        _onDriverPay = desk->OnDriverPay.Subscribe([this](Cash* paid) { OnDriverPay(paid); });
    }
}

void TutorialBuilding1::OnDriverPay(Cash* desk) {
    if (desk == _cash1.Get()) {
        _lessonPaid = true;
    }
}

bool TutorialBuilding1::HoldsLessonOil() const {
    const PlayerController* player = PlayerController::Instance();
    const Porter* hands = player ? player->GetObject().GetComponentInChildren<Porter>() : nullptr;
    if (!hands) {
        return false;
    }
    const std::vector<Portable*> items = hands->Items();
    return std::any_of(items.begin(), items.end(),
                       [](const Portable* item) { return item && item->ItemType() == PortableType::oil; });
}

// Repaired, or gone: a car leaves its bay only once it is repaired.
bool TutorialBuilding1::LessonCarRepaired() const {
    const Car* car = _currentCar.Get();
    return !car || car->RepairElements() <= 0;
}

// Paid, or notes lie on the desk to be collected.
bool TutorialBuilding1::LessonPaid() const {
    const Cash* desk = _cash1.Get();
    return _lessonPaid || (desk && !desk->Stack().empty());
}

void TutorialBuilding1::SetWrenchLock(bool locked) {
    if (ToolBox* wrench = _toolBoxWrench.Get()) {
        wrench->SetLock(locked);
    }
}

// ------------------------------------------------------------------ stage 2: the second bay

ww::Routine TutorialBuilding1::TutorialPart3() {
    co_await ww::WaitSeconds(kStageDelay);
    if (PassIfBought(_uzBoxing2.Get())) {
        co_return;
    }
    PointerOn(ObjectOf(_uzBoxing2), true);
    TutorialCaption::Say(TutorialLine::buyNextBay);
    SubscribeUnlock(_uzBoxing2.Get());
}

// ------------------------------------------------------------------ stage 3: a car that needs a wheel

// The flight makes the wheel box appear.
ww::Routine TutorialBuilding1::TutorialPart3_1() {
    ListenForTheWheelRepair();
    co_await MoveCameraToTargetAndBack(ObjectOf(_toolBoxWheel), 0.5f, 0.5f, false, 40.0f, 1.0f, true);
    StartRoutine(TutorialPart4());
}

ww::Routine TutorialBuilding1::TutorialPart4() {
    co_await ww::WaitSeconds(kStageDelay);
    TutorialCaption::Say(TutorialLine::bringWheel);
    ListenForTheWheelRepair();
}

void TutorialBuilding1::ListenForTheWheelRepair() {
    if (ZonePath* zone = _zonePath1.Get(); zone && !_onFixCarAction.Active()) {
        _onFixCarAction = zone->OnFixCarAction.Subscribe([this](Car* car) { ZoneOnFixCarAction(car); });
    }
}

// Other repairs leave the handler listening.
void TutorialBuilding1::ZoneOnFixCarAction(Car* car) {
    if (SaveManager::Data().TutorialStage != 3 || !car || car->Diagnosis() != PortableType::wheel) {
        return;
    }
    _onFixCarAction.Reset();
    SetStage(4);
    if (UnlockZone* spot = _uzPassive.Get()) {
        spot->ShowWithCheckUnlock();
    }
    StartRoutine(TutorialPart5());
}

// ------------------------------------------------------------------ stages 4 and 5: passive box, third bay

ww::Routine TutorialBuilding1::TutorialPart5() {
    co_await ww::WaitSeconds(kStageDelay);
    if (PassIfBought(_uzPassive.Get())) {
        co_return;
    }
    PointerOn(ObjectOf(_uzPassive), true);
    TutorialCaption::Say(TutorialLine::buyPassiveBox);
    SubscribeUnlock(_uzPassive.Get());
}

ww::Routine TutorialBuilding1::TutorialPart6() {
    co_await ww::WaitSeconds(kStageDelay);
    if (PassIfBought(_uzBoxing3.Get())) {
        co_return;
    }
    PointerOn(ObjectOf(_uzBoxing3), true);
    TutorialCaption::Say(TutorialLine::buyNextBay);
    SubscribeUnlock(_uzBoxing3.Get());
}

// ------------------------------------------------------------------ stage 6: the first worker

// Until the wallet holds the worker's price there is nothing to show.
ww::Routine TutorialBuilding1::TutorialPart7() {
    co_await ww::WaitSeconds(kStageDelay);
    if (FirstWorkerHired()) {
        TutorialSecretary_OnBuyWorker();  // hired before a relaunch
        co_return;
    }
    if (Monies::Money() < kWorkerLessonMoney) {
        TutorialCaption::Say(TutorialLine::earnForWorker);
        if (!_onChangeMoney.Active()) {
            _onChangeMoney =
                Monies::OnChangeMoney().Subscribe([this](int money) { Monies_OnChangeMoney(money); });
        }
        co_return;
    }
    Show(_secretary.Get(), true);
    PointerOn(_secretary.Get(), true);
    TutorialCaption::Say(TutorialLine::hireWorker);
    if (TutorialSecretary* overlay = _tutorialSecretary.Get()) {
        overlay->Activate();
        if (!_onBuyWorker.Active()) {
            _onBuyWorker = overlay->OnBuyWorker.Subscribe([this] { TutorialSecretary_OnBuyWorker(); });
        }
    }
}

void TutorialBuilding1::Monies_OnChangeMoney(int money) {
    if (money < kWorkerLessonMoney || SaveManager::Data().TutorialStage != 6) {
        return;
    }
    _onChangeMoney.Reset();
    StartRoutine(TutorialPart7());
}

void TutorialBuilding1::TutorialSecretary_OnBuyWorker() {
    _onBuyWorker.Reset();
    HidePointer();
    SetStage(7);
    SaveManager::Data().CompleteTutorialAds = true;
    if (UnlockZone* spot = _uzCassier.Get()) {
        spot->ShowWithCheckUnlock();
    }
    StartRoutine(TutorialPart7_1());
}

ww::Routine TutorialBuilding1::TutorialPart7_1() {
    co_await ww::WaitSeconds(kStageDelay);
    // This flight shows the worker for 2 seconds without a pointer and does not activate the
    // object. It belongs to the purchase only: a game resumed at stage 7 goes straight to
    // TutorialPart8.
    co_await MoveCameraToTargetAndBack(_worker1.Get(), 0.5f, 0.5f, false, 50.0f, 2.0f, false);
    StartRoutine(TutorialPart8());
}

// ------------------------------------------------------------------ stages 7 and 8: cashier, second zone

ww::Routine TutorialBuilding1::TutorialPart8() {
    co_await ww::WaitSeconds(kStageDelay);
    if (PassIfBought(_uzCassier.Get())) {
        co_return;
    }
    PointerOn(ObjectOf(_uzCassier), true);
    TutorialCaption::Say(TutorialLine::buyCashier);
    SubscribeUnlock(_uzCassier.Get());
}

ww::Routine TutorialBuilding1::TutorialPart8_1() {
    co_await ww::WaitSeconds(kStageDelay);
    // Takes 0.5 + 0.5 + 3.0 + 0.5 = 4.5 seconds. A game resumed at stage 8 skips it and starts at
    // TutorialPart9.
    co_await MoveCameraToTargetAndBack(_cashier.Get(), 0.5f, 0.5f, false, 50.0f, 3.0f, false);
    StartRoutine(TutorialPart9());
}

ww::Routine TutorialBuilding1::TutorialPart9() {
    co_await ww::WaitSeconds(kStageDelay);
    if (PassIfBought(_uzZone2.Get())) {
        co_return;
    }
    PointerOn(ObjectOf(_uzZone2), true);
    TutorialCaption::Say(TutorialLine::buySecondHall);
    SubscribeUnlock(_uzZone2.Get());
}

// ------------------------------------------------------------------ the end

// The flag is set before the notice, so its listeners read the tutorial as done.
void TutorialBuilding1::CompleteTutorial() {
    SaveData& data = SaveManager::Data();
    // Start tests CompleteTutorial before it looks at the stage, so the flag set below is what
    // keeps the tutorial from starting again.
    data.TutorialStage = kCompleteStage;
    data.CompleteTutorial = true;
    HidePointer();
    OnTutorialEnd().Raise();
}

// ------------------------------------------------------------------ purchases

// A stage whose spot is bought already moves on as if it had just been bought.
bool TutorialBuilding1::PassIfBought(UnlockZone* spot) {
    if (!spot || !spot->Unlocked()) {
        return false;
    }
    OnPlayerUnlockZone(spot);
    return true;
}

bool TutorialBuilding1::FirstWorkerHired() {
    const std::vector<bool>& workers = SaveManager::Data().Zone1UnlockWorkers;
    return !workers.empty() && workers.front();
}

void TutorialBuilding1::SubscribeUnlock(UnlockZone* zone) {
    if (!zone) {
        return;
    }
    const bool listening =
        std::any_of(_unlockSubscribed.begin(), _unlockSubscribed.end(),
                    [zone](const ListenedSpot& listened) { return listened.spot.Get() == zone; });
    if (listening) {
        return;
    }
    _unlockSubscribed.push_back({zone, zone->OnPlayerUnlockZone.Subscribe(
                                           [this](UnlockZone* bought) { OnPlayerUnlockZone(bought); })});
}

// The stage is not consulted: each spot is only out in its own stage. Where the
// pointer is not hidden here it goes with the bought spot, which hides itself.
void TutorialBuilding1::OnPlayerUnlockZone(UnlockZone* zone) {
    if (zone == _uzBoxing1.Get() || zone == _uzToolWrench.Get()) {
        const UnlockZone* bay = _uzBoxing1.Get();
        const UnlockZone* wrench = _uzToolWrench.Get();
        // The first of the two purchases finds the other still locked and does nothing; the second
        // one starts stage 1. This also holds when one of them was bought in an earlier launch.
        if (bay && wrench && bay->Unlocked() && wrench->Unlocked()) {
            SetStage(1);
            StartRoutine(TutorialPart2());
        }
    } else if (zone == _uzBoxing2.Get()) {
        SetStage(3);
        // A fresh purchase goes through the flight that brings out the wheel box, whereas a resume
        // at stage 3 enters at TutorialPart4.
        StartRoutine(TutorialPart3_1());
    } else if (zone == _uzPassive.Get()) {
        SetStage(5);
        if (UnlockZone* spot = _uzBoxing3.Get()) {
            spot->ShowWithCheckUnlock();
        }
        StartRoutine(TutorialPart6());
    } else if (zone == _uzBoxing3.Get()) {
        SetStage(6);
        // The spots of bays 4 and 5 come out but are not subscribed to, so buying them does not
        // move the tutorial on.
        for (UnlockZone* spot : {_uzBoxing4.Get(), _uzBoxing5.Get()}) {
            if (spot) {
                spot->ShowWithCheckUnlock();
            }
        }
        StartRoutine(TutorialPart7());
    } else if (zone == _uzCassier.Get()) {
        SetStage(8);
        if (UnlockZone* spot = _uzZone2.Get()) {
            spot->ShowWithCheckUnlock();
        }
        // The next pointer is set only after the flight to the cashier, about 4.9 seconds later
        // with both stage delays, so the old one is taken away now.
        HidePointer();
        StartRoutine(TutorialPart8_1());
    } else if (zone == _uzZone2.Get()) {
        CompleteTutorial();
    }
}

// ------------------------------------------------------------------ the camera and the pointer

// Lasts 0.5 + timeForward + stayTime + timeBack seconds, the player frozen throughout.
ww::Routine TutorialBuilding1::MoveCameraToTargetAndBack(ww::Object* target, float timeForward,
                                                         float timeBack, bool showArrow, float fov,
                                                         float stayTime, bool activateTarget) {
    ww::Ref<ww::Object> goal(target);
    LockPlayer(true);
    co_await ww::WaitSeconds(0.5f);
    ChangeCameraTarget(goal.Get(), timeForward, fov != MainCamera::kDefaultFieldOfView, fov);
    co_await ww::WaitSeconds(timeForward);
    if (showArrow) {
        PointerOn(goal.Get(), true);
    }
    if (activateTarget) {
        Show(goal.Get(), true);
    }
    co_await ww::WaitSeconds(stayTime);
    CameraToPlayer(timeBack);
    co_await ww::WaitSeconds(timeBack);
    LockPlayer(false);
}

void TutorialBuilding1::PointerOn(ww::Object* target, bool withUIArrow) {
    TutorialArrow* arrow = Arrow();
    // Without the arrow's template or a target nothing is shown, but the step still goes on and
    // subscribes to its event.
    if (arrow && target) {
        arrow->SetParentAndActivate(target, withUIArrow);
    }
}

void TutorialBuilding1::HidePointer() {
    if (TutorialArrow* arrow = Arrow()) {
        arrow->SetActive(false);
    }
    TutorialCaption::Clear();
}

void TutorialBuilding1::ChangeCameraTarget(ww::Object* target, float time, bool changeFieldOfView,
                                           float fieldOfView) {
    MainCamera* camera = MainCamera::Instance();
    // A null target, as ObjectOf gives for an empty reference, leaves the camera where it is.
    if (camera && target) {
        camera->ChangeTarget(target, time, changeFieldOfView, fieldOfView);
    }
}

void TutorialBuilding1::CameraToPlayer(float time) {
    if (MainCamera* camera = MainCamera::Instance()) {
        camera->ChangeTargetToPlayer(time);
    }
}

// ------------------------------------------------------------------ helpers

void TutorialBuilding1::Show(ww::Object* object, bool value) {
    if (object) {
        object->SetActive(value);
    }
}

bool TutorialBuilding1::Bought(const ww::Ref<UnlockZone>& spot) {
    const UnlockZone* zone = spot.Get();
    return zone && zone->Unlocked();
}

// Turns a component reference into its object, or null when the reference is empty. Show,
// PointerOn and ChangeCameraTarget accept that null, so callers need no check of their own.
template <class T>
ww::Object* TutorialBuilding1::ObjectOf(const ww::Ref<T>& ref) {
    const T* component = ref.Get();
    return component ? component->ObjectPtr() : nullptr;
}
