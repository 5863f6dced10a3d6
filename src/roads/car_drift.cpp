#include "roads/car_drift.h"

#include "platform/anim/animator.h"
#include "platform/core/world.h"
#include "platform/nav/nav.h"
#include "platform/physics/collider.h"
#include "roads/car.h"
#include "roads/waypath.h"
#include "roads/zone_path.h"

WW_DEFINE_COMPONENT(CarDrift)

void CarDrift::Describe(ww::TypeBuilder<CarDrift>& type) {
    type.Field("_carCollider", &CarDrift::_carCollider);
    type.Field("_navMeshObstacle", &CarDrift::_navMeshObstacle);
    type.Field("_triggerCollider", &CarDrift::_triggerCollider);
    type.Field("_driftCollider", &CarDrift::_driftCollider);
    type.Field("_wheelTrails", &CarDrift::_wheelTrails);
    type.Operation("OnEndDrift", &CarDrift::OnEndDrift);
}

void CarDrift::Init(ZonePath* zonePath, PortableType diagnosis) {
    _zonePath.Reset(zonePath);
    _diagnosis = diagnosis;
    if (ww::Animator* animator = GetComponentInChildren<ww::Animator>()) {
        animator->Play("Drift");
    }
}

namespace {

template <class C>
void SetComponentEnabled(const ww::Ref<C>& component, bool enabled) {
    if (C* c = component.Get()) {
        c->SetEnabled(enabled);
    }
}

}  // namespace

void CarDrift::OnEndDrift() {
    SetComponentEnabled(_carCollider, true);
    SetComponentEnabled(_navMeshObstacle, true);
    SetComponentEnabled(_triggerCollider, true);
    if (ww::Object* trails = _wheelTrails.Get()) {
        // The tyre marks stay on the floor for a while after the car has gone on.
        trails->SetParent(nullptr);
        GetWorld().Destroy(trails, 5.0f);
    }
    Car* car = GetComponentInParent<Car>();
    if (!car) {
        return;
    }
    FaceAlongRoad(*car);
    car->InitAfterDrift(_diagnosis);
    if (ZonePath* zone = _zonePath.Get()) {
        zone->OnCarEndPath(car);
    }
}

// The drift leaves the body turned on the car, which stood at a fixed angle while
// the body slid in. The car itself now turns to face along its road, and the body
// settles straight on it, so that it drives on nose first and its sensor looks ahead.
void CarDrift::FaceAlongRoad(Car& car) {
    const ZonePath* zone = _zonePath.Get();
    const Waypath* road = zone ? zone->MainPath() : nullptr;
    if (!road) {
        return;
    }
    car.GetObject().SetRotation(ww::math::LookRotation(road->GetDirection(road->TotalDistance())));
    if (ww::Object* body = car.Model(); body && body != &car.GetObject()) {
        body->SetLocalPosition(ww::Vec3(0.0f));
        body->SetLocalRotation(ww::math::kIdentity);
    }
    if (ww::Animator* animator = GetComponentInChildren<ww::Animator>()) {
        animator->Play("Idle");
        animator->SettlePose();
    }
}

void CarDrift::DisableCollider() {
    SetComponentEnabled(_driftCollider, false);
}
