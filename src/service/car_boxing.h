#pragma once
// One repair bay of a zone. The zone sends it a car; when the car has arrived the
// bay plays the set-up animation for the car's job (lift it, open the hood, lower
// the tow hook), shows a bubble with the item it needs, and waits for a carrier
// to bring that item. The last item completes the repair: the finishing animation
// plays and the car leaves once its driver is back from paying (or, for a super
// car that drops a suitcase, once the animation has ended).

#include <string>
#include <vector>

#include "platform/core/event.h"
#include "platform/core/fields.h"
#include "roads/car_bay.h"
#include "roads/portable_type.h"

class Car;
class CarBoxing;
class CarBoxingAnimator;
class Porter;
class ZonePath;

namespace ww::ui {
class Image;
}

// The bay's partners live on the floors above it and implement what the bay
// asks of them (src/floors.txt):

// The zone's worker manager (people): it sends a bot to a bay that waits for an
// item and frees it when the car is repaired.
class IBayCrew {
public:
    virtual ~IBayCrew() = default;
    // The bay has a car that needs an item.
    virtual void CarInBoxing(CarBoxing* boxing) = 0;
    // The bay's car is fully repaired.
    virtual void CarIsReady(CarBoxing* boxing) = 0;
};

// The driver the bay makes from its template (a customer of the cash desk, payments).
class IBayDriver {
public:
    virtual ~IBayDriver() = default;
    // Just made, beside the car; cashDesk is the object of the zone's cash desk, if any.
    virtual void StepOut(CarBoxing* carBoxing, ww::Object* cashDesk) = 0;
    // The car is fully repaired: off to the desk.
    virtual void OnCarRepair() = 0;
};

class CarBoxing final : public CarBay {
    WW_COMPONENT(CarBoxing, CarBay)
public:
    static void Describe(ww::TypeBuilder<CarBoxing>& type);
    // The zone's bays in its order, as bays (the zone itself knows them as `CarBay`s).
    static std::vector<CarBoxing*> OfZone(const ZonePath& zone);

    // Opens (true) or closes (false) the bay. byPlayer: just bought, rather than
    // restored from the save at scene start.
    void SetUnlock(bool value, bool byPlayer);
    void SetZonePath(ZonePath* zonePath, int zonePathId) override;
    // The zone's worker manager (a component) tells the bay about itself when it starts.
    void SetWorkerController(IBayCrew* workersController);
    // The bot the worker manager sent for the current car (its BotController);
    // the bay takes items from no other bot.
    void SetWorker(ww::Component* worker);
    // The car has reached the bay.
    void SetCar(Car* car) override;
    // The bay is ready to take the item the car needs.
    void OnCarReadyToRepair() override;
    // A carrying stack stepped into / out of the bay's volume.
    void RequestPortableObject(Porter* porter);
    void CancelRequestPortableObject(Porter* porter);
    // The finishing animation has ended.
    void OnCarReadyToExit();
    // The driver is back from the cash desk.
    void OnDriverComeBack();
    // What the current car pays.
    int GetRepairMoney() const;

    ww::Event<CarBoxing*> OnPlayerFixCar;
    ww::Event<CarBoxing*> OnCarExit;

    // Editor-set values, for scenes built in code.
    void SetCarDriverTemplate(const ww::Template& driver) { _carDriverTemplate = driver; }

    // --- properties
    bool IsEmpty() const override { return _isEmpty; }
    void SetIsEmpty(bool empty) override { _isEmpty = empty; }
    bool NeedTool() const { return _needTool; }
    PortableType NeedObjectType() const { return _needObjectType; }
    ZonePath* GetZonePath() const override { return _zonePath.Get(); }
    int ZonePathId() const { return _zonePathId; }
    Car* ActiveCar() const { return _activeCar.Get(); }
    CarBoxingAnimator* Animator() const { return _animator.Get(); }
    ww::Object* CarDriver() const { return _carDriver.Get(); }
    ww::Component* Worker() const { return _worker.Get(); }
    IBayCrew* GetWorkersController() const { return _workersControllerLife ? _workersController : nullptr; }
    int WaitingPorterCount() const { return static_cast<int>(_waitingPorters.size()); }
    // Whether the stack stands in the bay waiting to hand over.
    bool IsWaiting(const Porter& porter) const;
    // The same for the stack the character carries (a car driving in passes him).
    bool IsWaitingFor(const ww::Object& character) const override;

    ww::Vec3 CarDriverSpawnPoint() const { return LocalPoint(_carDriverOffset); }
    ww::Vec3 CarDriverHoldPoint() const { return LocalPoint(_carDriverHoldOffset); }
    ww::Vec3 BotFixPoint() const { return LocalPoint(_botFixOffset); }
    ww::Vec3 EffectsPosition() const { return GetObject().Position() + ww::Vec3(0.0f, 1.0f, 0.0f); }

private:
    ww::Vec3 LocalPoint(const ww::Vec3& offset) const;
    void MakeDriver(const Car& car);
    bool TryHandOver(Porter& porter);
    ww::Object* ZoneCashDesk() const;
    IBayDriver* Driver() const;
    void PartRepair(Car& car);
    void FullRepair(Car& car, const Porter& porter);
    void PlayConfetti();
    void ShowNeedBubble();
    void HideNeedBubble();
    void ReleaseCar();

    ww::Template _carDriverTemplate;
    ww::Vec3 _carDriverOffset{0.0f};
    ww::Vec3 _carDriverHoldOffset{0.0f};
    ww::Template _confettiEffect;
    ww::Ref<ww::Object> _needObjectUI;
    ww::Ref<ww::ui::Image> _needObjectImage;
    ww::Vec3 _botFixOffset{0.0f};
    std::vector<std::string> _needObjectSprites;  // one picture per item kind, by its value

    bool _needTool = false;
    PortableType _needObjectType = PortableType::none;
    IBayCrew* _workersController = nullptr;
    ww::Ref<ww::Component> _workersControllerLife;
    ww::Ref<ZonePath> _zonePath;
    int _zonePathId = -1;
    ww::Ref<CarBoxingAnimator> _animator;
    ww::Ref<Car> _activeCar;
    ww::Ref<ww::Component> _worker;
    ww::Ref<ww::Object> _carDriver;
    std::vector<ww::Ref<Porter>> _waitingPorters;  // the player stacks standing in the bay
    bool _isEmpty = false;
};
