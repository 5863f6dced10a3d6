#pragma once
// A wreck brought in on the hook of a tow truck. The truck drops it in the bay and
// drives off; the wreck is then repaired in four steps, the item it needs changing
// after each: mallet for the body, oil for the motor, a wheel, then a paint colour.

#include <vector>

#include "platform/core/routine.h"
#include "roads/car.h"

namespace ww {
class ParticleEffect;
}

class TowCar : public Car {
    WW_COMPONENT(TowCar, Car)
public:
    static void Describe(ww::TypeBuilder<TowCar>& type);

    void SetUp() override;
    void SetBoxing() override;
    // One repair step is done and steps remain: the wreck shows it, then asks for the next item.
    void OnPartRepair() override;

    Car* TowTruck() const { return _towCar.Get(); }
    float TowDistance() const { return _towDistance; }

    // What the wreck needs next once the step that leaves `left` elements is done:
    // oil after the body, a wheel after the motor, a random paint after the tyres.
    static PortableType NextNeed(int left);

protected:
    void ChangeAnimationSpeed(float speed) override;

private:
    ww::Routine ReleaseTowTruck();
    ww::Routine AskForNextItem(int left);
    void ShowRepairedBody();
    void StopHoodSmoke();
    void ShowTyres();

    ww::Ref<Car> _towCar;
    ww::Ref<ww::Object> _brokenBody;
    ww::Ref<ww::Object> _fixBody;
    ww::Ref<ww::ParticleEffect> _hoofSmoke;
    std::vector<ww::Ref<ww::Object>> _tyres;
    float _towDistance = 0.0f;
};
