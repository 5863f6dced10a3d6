/*
 * Runs a wreck that arrives with a truck attached: parking starts a routine that detaches the
 * truck and sends it out, and each repair step changes what the wreck shows and then what it asks
 * for. The number from RepairElements drives the repair side. It picks the visual change at once
 * and is carried into a second routine, which picks the next item from it after a wait.
 */
#include "roads/tow_car.h"

#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/world.h"
#include "platform/render/particle_effect.h"
#include "roads/car_bay.h"
#include "roads/waypath.h"
#include "roads/zone_path.h"

WW_DEFINE_COMPONENT(TowCar)

namespace {
constexpr float kTruckLeavesAfter = 0.5f;
constexpr float kStageTime = 1.0f;
}  // namespace

void TowCar::Describe(ww::TypeBuilder<TowCar>& type) {
    type.Field("_towCar", &TowCar::_towCar);
    type.Field("_brokenBody", &TowCar::_brokenBody);
    type.Field("_fixBody", &TowCar::_fixBody);
    type.Field("_hoofSmoke", &TowCar::_hoofSmoke);
    type.Field("_tyres", &TowCar::_tyres);
}

void TowCar::SetUp() {
    Car::SetUp();
    if (const Car* truck = _towCar.Get()) {
        // The length of the local position is the truck's offset from its parent, so a truck at
        // (0, 0, 6) gives 6. It has to be measured here, because ReleaseTowTruck later clears the
        // parent.
        _towDistance = glm::length(truck->GetObject().LocalPosition());
    }
}

// The truck's wheels turn with the wreck's.
void TowCar::ChangeAnimationSpeed(float speed) {
    Car::ChangeAnimationSpeed(speed);
    if (Car* truck = _towCar.Get()) {
        truck->SetAnimationSpeed(speed);
    }
}

// ------------------------------------------------------------------ the drop

void TowCar::SetBoxing() {
    Car::SetBoxing();
    StartRoutine(ReleaseTowTruck());
}

// The truck unhooks, waits a moment and leaves by bay 0's way out, whichever bay
// the wreck is in. It was never initialised, so it stops for nobody.
ww::Routine TowCar::ReleaseTowTruck() {
    ww::Ref<Car> truck = _towCar;
    if (!truck) {
        co_return;
    }
    truck->GetObject().SetParent(nullptr);
    truck->SetAnimationSpeed(0.0f);
    co_await ww::WaitSeconds(kTruckLeavesAfter);
    // The bay is looked up after the wait and the truck is tested again, since either reference
    // may have emptied in the meantime.
    const CarBay* boxing = _targetBoxing.Get();
    ZonePath* zone = boxing ? boxing->GetZonePath() : nullptr;
    if (!truck || !zone) {
        co_return;
    }
    Waypath* exit = zone->GetExitPath(0);
    if (!exit) {
        ww::Log::Error("Zone " + zone->GetObject().Path() + " has no exit path for bay 0 for the tow truck");
        GetWorld().Destroy(&truck->GetObject());
        co_return;
    }
    truck->SetPath(exit, FinishType::exit, nullptr);
    // The truck begins as far along the exit road as it stood from the wreck: an offset of 6
    // starts it 6 units in, not at the road's first point.
    truck->SetTravelDistance(_towDistance);
}

// ------------------------------------------------------------------ repair stages

PortableType TowCar::NextNeed(int left) {
    switch (left) {
        case 3:
            return PortableType::oil;
        case 2:
            return PortableType::wheel;
        case 1: {
            static constexpr PortableType kPaints[] = {PortableType::paintRed, PortableType::paintBlue,
                                                       PortableType::paintGreen, PortableType::paintPink};
            // The upper bound is exclusive, so the pick is 0 to 3 and stays inside the four
            // paints.
            return kPaints[ww::Random::Range(0, 4)];
        }
        default:
            return PortableType::none;
    }
}

void TowCar::OnPartRepair() {
    const int left = RepairElements();
    switch (left) {
        case 3:
            ShowRepairedBody();
            break;
        case 2:
            StopHoodSmoke();
            break;
        case 1:
            ShowTyres();
            break;
        default:
            // An unexpected count returns before the routine starts, so the item asked for stays
            // as it was.
            ww::Log::Error("No set action");
            return;
    }
    StartRoutine(AskForNextItem(left));
}

ww::Routine TowCar::AskForNextItem(int left) {
    co_await ww::WaitSeconds(kStageTime);
    // The new item is stored before the bay is told, so a bay that reads the diagnosis in that
    // call finds the next need and not the one just met.
    _diagnosis = NextNeed(left);
    if (CarBay* boxing = _targetBoxing.Get()) {
        boxing->OnCarReadyToRepair();
    }
}

void TowCar::ShowRepairedBody() {
    if (ww::Object* broken = _brokenBody.Get()) {
        broken->SetActive(false);
    }
    if (ww::Object* fixed = _fixBody.Get()) {
        fixed->SetActive(true);
    }
}

void TowCar::StopHoodSmoke() {
    if (ww::ParticleEffect* smoke = _hoofSmoke.Get()) {
        smoke->Stop();
    }
}

void TowCar::ShowTyres() {
    for (const ww::Ref<ww::Object>& tyre : _tyres) {
        if (ww::Object* object = tyre.Get()) {
            object->SetActive(true);
        }
    }
}
