#pragma once
// The first garage's tutorial: nine stages that lead a new player from an empty
// hall to the second zone. Each stage hides what is not for now, points at the
// next goal, sometimes flies the camera there and back, and waits for its goal.
// A stage whose goal is met already when it starts (a spot bought before a
// relaunch, the oil in hand before the bay, the car repaired by a player who
// waited in the bay) moves on at once; what a purchase opened is never hidden.
// The stage lives in the save record (SaveData::TutorialStage), so a restart
// repeats the stage it was in from its beginning.
//
//   0 buy the first bay and the wrench box      5 buy the third bay
//   1 repair the scripted car, get paid         6 earn 50, hire the first worker
//   2 buy the second bay                        7 buy the cashier
//   3 repair a car that needs a wheel           8 buy the second zone
//   4 buy the passive-income box                1000000 done

#include <vector>

#include "platform/core/event.h"
#include "platform/core/fields.h"
#include "platform/core/routine.h"
#include "tutorials/tutorial.h"

class Car;
class CarBoxing;
class Cash;
class ToolBox;
class TutorialSecretary;
class UnlockZone;
class ZonePath;

class TutorialBuilding1 : public Tutorial {
    WW_COMPONENT(TutorialBuilding1, Tutorial)
public:
    static void Describe(ww::TypeBuilder<TutorialBuilding1>& type);

    static TutorialBuilding1* Instance() { return _instance; }
    // Raised once when the player finishes the first-building tutorial.
    static ww::Event<>& OnTutorialEnd();

    // Above every stage, so that "stage > n" tests pass once the tutorial is over.
    static constexpr int kCompleteStage = 1000000;
    // The wallet that opens the worker lesson: the first worker's price.
    static constexpr int kWorkerLessonMoney = 50;

    void SetUp() override;
    void Start() override;
    void OnDestroy() override;

    Car* CurrentCar() const { return _currentCar.Get(); }

private:
    // --- start and resume
    void HideLaterStages(int stage);
    ww::Routine StageRoutine(int stage);
    static void SetStage(int stage);

    // --- the stages
    ww::Routine TutorialPart1();
    ww::Routine TutorialPart2();
    ww::Routine TutorialPart2_TakeOil();
    ww::Routine TutorialPart2_1();
    ww::Routine TutorialPart2_2();
    void FinishFirstRepairLesson();
    ww::Routine TutorialPart3();
    ww::Routine TutorialPart3_1();
    ww::Routine TutorialPart4();
    ww::Routine TutorialPart5();
    ww::Routine TutorialPart6();
    ww::Routine TutorialPart7();
    ww::Routine TutorialPart7_1();
    ww::Routine TutorialPart8();
    ww::Routine TutorialPart8_1();
    ww::Routine TutorialPart9();
    void CompleteTutorial();

    // --- what the stages wait for
    void OnPlayerUnlockZone(UnlockZone* zone);
    bool PassIfBought(UnlockZone* spot);
    static bool FirstWorkerHired();
    void ListenForTheLessonPay();
    void OnDriverPay(Cash* desk);
    bool HoldsLessonOil() const;
    bool LessonCarRepaired() const;
    bool LessonPaid() const;
    void SetWrenchLock(bool locked);
    void ListenForTheWheelRepair();
    void ZoneOnFixCarAction(Car* car);
    void Monies_OnChangeMoney(int money);
    void TutorialSecretary_OnBuyWorker();
    void SubscribeUnlock(UnlockZone* zone);

    // --- the camera and the pointer
    ww::Routine MoveCameraToTargetAndBack(ww::Object* target, float timeForward, float timeBack,
                                          bool showArrow, float fov, float stayTime, bool activateTarget);
    void PointerOn(ww::Object* target, bool withUIArrow);
    void HidePointer();
    static void ChangeCameraTarget(ww::Object* target, float time, bool changeFieldOfView = false,
                                   float fieldOfView = 60.0f);
    static void CameraToPlayer(float time);

    static void Show(ww::Object* object, bool value);
    static bool Bought(const ww::Ref<UnlockZone>& spot);
    template <class T>
    static ww::Object* ObjectOf(const ww::Ref<T>& ref);

    ww::Ref<UnlockZone> _uzBoxing1;
    ww::Ref<UnlockZone> _uzBoxing2;
    ww::Ref<UnlockZone> _uzBoxing3;
    ww::Ref<UnlockZone> _uzBoxing4;
    ww::Ref<UnlockZone> _uzBoxing5;
    ww::Ref<UnlockZone> _uzToolWrench;
    ww::Ref<UnlockZone> _uzPassive;
    ww::Ref<UnlockZone> _uzCassier;
    ww::Ref<UnlockZone> _uzZone2;
    ww::Ref<ToolBox> _toolBoxWrench;
    ww::Ref<Cash> _cash1;
    ww::Ref<ToolBox> _toolBoxWheel;
    ww::Ref<ZonePath> _zonePath1;
    ww::Ref<ww::Object> _secretary;
    ww::Ref<CarBoxing> _carBoxing1;
    ww::Ref<TutorialSecretary> _tutorialSecretary;
    ww::Ref<ww::Object> _worker1;
    ww::Ref<ww::Object> _cashier;
    ww::Ref<Car> _currentCar;

    // The spots the purchase dispatch listens to, each once.
    struct ListenedSpot {
        ww::Ref<UnlockZone> spot;
        ww::Subscription bought;
    };
    std::vector<ListenedSpot> _unlockSubscribed;
    // Each listens from its stage's start to its end.
    ww::Subscription _onFixCarAction;
    ww::Subscription _onDriverPay;
    ww::Subscription _onChangeMoney;
    ww::Subscription _onBuyWorker;
    bool _lessonPaid = false;  // the lesson's driver paid at the first desk

    static inline TutorialBuilding1* _instance = nullptr;
};
