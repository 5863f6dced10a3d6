#include "service/car_boxing.h"

#include <algorithm>

#include "ads/ads_manager.h"
#include "platform/audio/sound_system.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/ui/graphics.h"
#include "roads/car.h"
#include "roads/zone_path.h"
#include "service/car_boxing_animator.h"
#include "service/portable.h"
#include "service/porter.h"
#include "state/global_values.h"
#include "state/monies.h"

WW_DEFINE_COMPONENT(CarBoxing)

namespace {
// Delay given to Destroy for each spawned confetti object, so repeated repairs do not pile up
// effects in the world.
constexpr float kConfettiLifetime = 5.0f;
}

void CarBoxing::Describe(ww::TypeBuilder<CarBoxing>& type) {
    type.Field("_carDriverTemplate", &CarBoxing::_carDriverTemplate);
    type.Field("_carDriverOffset", &CarBoxing::_carDriverOffset);
    type.Field("_carDriverHoldOffset", &CarBoxing::_carDriverHoldOffset);
    type.Field("_confettiEffect", &CarBoxing::_confettiEffect);
    type.Field("_needObjectUI", &CarBoxing::_needObjectUI);
    type.Field("_needObjectImage", &CarBoxing::_needObjectImage);
    type.Field("_botFixOffset", &CarBoxing::_botFixOffset);
    type.Field("_needObjectSprites", &CarBoxing::_needObjectSprites);
    type.Operation("OnCarReadyToRepair", &CarBoxing::OnCarReadyToRepair);
    type.Operation("OnCarReadyToExit", &CarBoxing::OnCarReadyToExit);
    type.Operation("OnDriverComeBack", &CarBoxing::OnDriverComeBack);
}

std::vector<CarBoxing*> CarBoxing::OfZone(const ZonePath& zone) {
    std::vector<CarBoxing*> bays;
    for (const ww::Ref<CarBay>& bay : zone.CarBoxings()) {
        bays.push_back(ww::ComponentAs<CarBoxing>(bay.Get()));
    }
    return bays;
}

// Turns an offset measured in the bay's own axes into a world point: the offset is rotated with
// the bay, then added to its position. An offset of (0, 0, 2) in a bay turned by 90 degrees about
// the vertical lands 2 units to the side. The bay's scale plays no part.
ww::Vec3 CarBoxing::LocalPoint(const ww::Vec3& offset) const {
    const ww::Object& bay = GetObject();
    return bay.Position() + bay.Rotation() * offset;
}

void CarBoxing::SetUnlock(bool value, bool byPlayer) {
    ww::Object& bay = GetObject();
    if (!value) {
        bay.SetActive(false);
        // A closed bay reports itself as not empty, so code that checks IsEmpty() does not take it
        // for a free one.
        _isEmpty = false;
        return;
    }
    bay.SetActive(true);
    _isEmpty = true;
    // The animator is found and given its bay before the zone hears of the unlock, so a car sent
    // from inside OnUnlockBoxing already gets its set-up animation.
    _animator.Reset(GetComponentInChildren<CarBoxingAnimator>());
    if (CarBoxingAnimator* animator = _animator.Get()) {
        animator->Init(this);
    }
    if (ZonePath* zone = _zonePath.Get()) {
        // The flag is inverted here: the zone receives true for a restored bay and false for one
        // just bought.
        zone->OnUnlockBoxing(this, !byPlayer);
    }
}

void CarBoxing::SetZonePath(ZonePath* zonePath, int zonePathId) {
    _zonePath.Reset(zonePath);
    _zonePathId = zonePathId;
}

void CarBoxing::SetWorkerController(IBayCrew* workersController) {
    _workersController = workersController;
    _workersControllerLife.Reset(dynamic_cast<ww::Component*>(workersController));
}

void CarBoxing::SetWorker(ww::Component* worker) {
    _worker.Reset(worker);
}

// ------------------------------------------------------------------ a car arrives

void CarBoxing::SetCar(Car* car) {
    _activeCar.Reset(car);
    if (!car) {
        return;
    }
    // The driver is out before the bay can ask for anything: a job without a
    // set-up animation asks at once, and a player standing in the bay with the
    // item repairs the car there and then; the driver must be there to be told.
    if (!car->DropSuitcase()) {
        MakeDriver(*car);
    }
    if (CarBoxingAnimator* animator = _animator.Get()) {
        animator->PlaySetCar(car);
    } else {
        OnCarReadyToRepair();
    }
}

// The driver steps out next to the car; the cash desk's people take it from there.
void CarBoxing::MakeDriver(const Car& car) {
    const ww::Object* source = _carDriverTemplate.Get();
    if (!source) {
        return;
    }
    // Facing the car's way, standing, however the car itself stands.
    ww::Object* driver =
        GetWorld().Instantiate(*source, CarDriverSpawnPoint(), ww::math::Upright(car.GetObject().Rotation()));
    _carDriver.Reset(driver);
    if (IBayDriver* carDriver = Driver()) {
        carDriver->StepOut(this, ZoneCashDesk());
    }
}

ww::Object* CarBoxing::ZoneCashDesk() const {
    const ZonePath* zone = _zonePath.Get();
    return zone ? zone->Cash() : nullptr;
}

IBayDriver* CarBoxing::Driver() const {
    ww::Object* driver = _carDriver.Get();
    return driver ? driver->GetComponent<IBayDriver>() : nullptr;
}

void CarBoxing::OnCarReadyToRepair() {
    Car* car = _activeCar.Get();
    if (!car) {
        return;
    }
    _needTool = true;
    _needObjectType = car->Diagnosis();
    ShowNeedBubble();
    if (IBayCrew* workers = GetWorkersController()) {
        workers->CarInBoxing(this);
    }
    // A player already standing in the bay is served now. The first stack that
    // has the item hands it over; every stack stays listed while it stands here.
    const std::vector<ww::Ref<Porter>> waiting = _waitingPorters;
    for (const ww::Ref<Porter>& porter : waiting) {
        if (porter && TryHandOver(*porter.Get())) {
            break;
        }
    }
}

void CarBoxing::ShowNeedBubble() {
    if (ww::Object* bubble = _needObjectUI.Get()) {
        bubble->SetLocalScale(ww::Vec3(0.0f));  // its own animation grows it
        bubble->SetActive(true);
    }
    const auto index = static_cast<std::size_t>(_needObjectType);
    // The enum value is the index into the sprite list. With 12 sprites, spoiler (11) uses the
    // last one, while none (12) fails the range check and leaves the old picture in place.
    if (ww::ui::Image* image = _needObjectImage.Get(); image && index < _needObjectSprites.size()) {
        image->SetSprite(_needObjectSprites[index]);
    }
}

void CarBoxing::HideNeedBubble() {
    if (ww::Object* bubble = _needObjectUI.Get()) {
        bubble->SetActive(false);
    }
}

// ------------------------------------------------------------------ repair

// ------------------------------------------------------------------ stacks at the bay

void CarBoxing::RequestPortableObject(Porter* porter) {
    if (!porter) {
        return;
    }
    // A player is listed for as long as he stands here, whatever the bay needs
    // now: he hands over now if he can, and again whenever the bay asks next.
    if (porter->Identefier() == Identefier::player) {
        if (!IsWaiting(*porter)) {
            _waitingPorters.emplace_back(porter);
        }
        TryHandOver(*porter);
        return;
    }
    // A bot hands over only to the bay it was sent to: the bay's worker is the
    // bot on the stack's object.
    const ww::Component* worker = _worker.Get();
    if (_needTool && worker && &worker->GetObject() == &porter->GetObject()) {
        TryHandOver(*porter);
    }
}

bool CarBoxing::IsWaiting(const Porter& porter) const {
    return std::any_of(_waitingPorters.begin(), _waitingPorters.end(),
                       [&porter](const ww::Ref<Porter>& waiting) { return waiting.Get() == &porter; });
}

bool CarBoxing::IsWaitingFor(const ww::Object& character) const {
    const Porter* porter = character.GetComponentInParent<Porter>();
    return porter && IsWaiting(*porter);
}

void CarBoxing::CancelRequestPortableObject(Porter* porter) {
    const auto it =
        std::find_if(_waitingPorters.begin(), _waitingPorters.end(),
                     [porter](const ww::Ref<Porter>& waiting) { return waiting.Get() == porter; });
    if (it != _waitingPorters.end()) {
        _waitingPorters.erase(it);
    }
}

// ------------------------------------------------------------------ repair

// The stack gives the needed item if it holds one; the item is used up.
bool CarBoxing::TryHandOver(Porter& porter) {
    Car* car = _activeCar.Get();
    if (!car || !_needTool) {
        return false;
    }
    // TakeObject has already removed the item from the stack and closed the gap, so destroying it
    // below leaves no hole there.
    Portable* item = porter.TakeObject(_needObjectType);
    if (!item) {
        return false;
    }
    GetWorld().Destroy(&item->GetObject());
    ww::audio::Sound::PlayAt(ww::audio::Effect::itemHandedToBay, EffectsPosition());
    // Cleared before the repair callbacks run, so one request uses up one item. It stays false
    // until OnCarReadyToRepair is called again. A car with 2 elements goes 2 to 1 through
    // PartRepair, then 1 to 0 through FullRepair.
    _needTool = false;
    car->SetRepairElements(car->RepairElements() - 1);
    if (car->RepairElements() > 0) {
        PartRepair(*car);
    } else {
        FullRepair(*car, porter);
    }
    return true;
}

void CarBoxing::PartRepair(Car& car) {
    car.OnPartRepair();
    HideNeedBubble();
    PlayConfetti();
}

void CarBoxing::FullRepair(Car& car, const Porter& porter) {
    if (car.DropSuitcase()) {
        Monies::SpawnSuitcase(EffectsPosition(), car.DropSuitcaseMoney());
    }
    // The driver is told the car is repaired and joins the zone's cash-desk queue.
    if (IBayDriver* driver = Driver()) {
        driver->OnCarRepair();
    }
    PlayConfetti();
    HideNeedBubble();
    if (IBayCrew* workers = GetWorkersController()) {
        workers->CarIsReady(this);
    }
    _worker.Reset();
    car.FixCar();
    if (CarBoxingAnimator* animator = _animator.Get()) {
        animator->PlayEndCar(&car);
    } else {
        OnCarReadyToExit();
    }
    if (ZonePath* zone = _zonePath.Get()) {
        zone->OnFixCar(this, &car);
    }
    // A bot's repair raises neither.
    if (porter.Identefier() == Identefier::player) {
        OnPlayerFixCar.Raise(this);
        AdsManager::ShowRepeatInterstitialAd();
    }
}

void CarBoxing::PlayConfetti() {
    if (const ww::Object* source = _confettiEffect.Get()) {
        ww::Object* confetti = GetWorld().Instantiate(*source, EffectsPosition(), ww::math::kIdentity);
        GetWorld().Destroy(confetti, kConfettiLifetime);
    }
}

// ------------------------------------------------------------------ leaving

void CarBoxing::OnCarReadyToExit() {
    // Cars with a driver wait for the driver to come back from paying. A car
    // whose driver never stepped out (the bay has none to give it) would
    // otherwise hold the bay for good: it leaves like a suitcase car. A late
    // call (the driver was back before the clip ended) finds the bay let go
    // already, or a next car not yet repaired, and lets nothing go twice.
    const Car* car = _activeCar.Get();
    if (!car || _isEmpty || car->RepairElements() > 0) {
        return;
    }
    if (car->DropSuitcase() || !_carDriver) {
        ReleaseCar();
    }
}

// Only the current car's driver can come back: a late call after the car has
// gone would otherwise release the bay's next car.
void CarBoxing::OnDriverComeBack() {
    ww::Object* driver = _carDriver.Get();
    if (!driver) {
        return;
    }
    GetWorld().Destroy(driver);
    // Emptying the reference makes a second call return early, so one driver releases one car.
    _carDriver.Reset();
    ReleaseCar();
}

void CarBoxing::ReleaseCar() {
    // Set before the zone and the OnCarExit listeners are called, so both already see a free bay.
    // _activeCar is not cleared here; it lasts until the next SetCar.
    _isEmpty = true;
    if (ZonePath* zone = _zonePath.Get()) {
        zone->OnCarBoxingReady(_activeCar.Get(), _zonePathId);
    }
    OnCarExit.Raise(this);
}

// Prices the job by StartDiagnosis, the same value whichever item the car currently needs. All
// four paints share one price, and a gold bonus triples the result: a price of 50 pays 150. No car
// pays 0, and none is logged as an error and pays 0 too.
int CarBoxing::GetRepairMoney() const {
    const Car* car = _activeCar.Get();
    if (!car) {
        return 0;
    }
    int price = 0;
    switch (car->StartDiagnosis()) {
        case PortableType::wheel:
            price = GlobalValues::WheelPrice();
            break;
        case PortableType::oil:
            price = GlobalValues::WrenchPrice();
            break;
        case PortableType::paintRed:
        case PortableType::paintBlue:
        case PortableType::paintGreen:
        case PortableType::paintPink:
            price = GlobalValues::PaintPrice();
            break;
        case PortableType::wash:
            price = GlobalValues::WashPrice();
            break;
        case PortableType::mallet:
            price = GlobalValues::MalletPrice();
            break;
        case PortableType::turbine:
            price = GlobalValues::TurbinePrice();
            break;
        case PortableType::azote:
            price = GlobalValues::AzotePrice();
            break;
        case PortableType::disk:
            price = GlobalValues::DiskPrice();
            break;
        case PortableType::spoiler:
            price = GlobalValues::SpoilerPrice();
            break;
        case PortableType::none:
            ww::Log::Error(std::string("Not set money for ") + ww::EnumName(car->StartDiagnosis()));
            return 0;
    }
    return car->GoldCarBonus() ? price * 3 : price;
}
