#pragma once
// The drifting arrival of a super car: an animation carries the car from off the
// road to the head of the queue, then the car joins the zone like any other.

#include "platform/core/fields.h"
#include "roads/portable_type.h"

class Car;
class ZonePath;

namespace ww {
class BoxCollider;
class CapsuleCollider;
class SphereCollider;
class NavObstacle;
}  // namespace ww

class CarDrift : public ww::Component {
    WW_COMPONENT(CarDrift, ww::Component)
public:
    static void Describe(ww::TypeBuilder<CarDrift>& type);

    // Starts the "Drift" animation.
    void Init(ZonePath* zonePath, PortableType diagnosis);
    // The end of the "Drift" animation calls this.
    void OnEndDrift();
    // The car is in its bay: the drift's own collider goes.
    void DisableCollider();

    PortableType Diagnosis() const { return _diagnosis; }
    ZonePath* GetZonePath() const { return _zonePath.Get(); }

private:
    void FaceAlongRoad(Car& car);

    ww::Ref<ww::BoxCollider> _carCollider;
    ww::Ref<ww::NavObstacle> _navMeshObstacle;
    ww::Ref<ww::CapsuleCollider> _triggerCollider;
    ww::Ref<ww::SphereCollider> _driftCollider;
    ww::Ref<ww::Object> _wheelTrails;
    ww::Ref<ZonePath> _zonePath;
    PortableType _diagnosis = PortableType::none;
};
