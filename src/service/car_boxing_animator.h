#pragma once
// Drives a bay's animation controller for the car in it and relays the clips'
// animation events back to the bay.

#include <string>

#include "platform/core/fields.h"
#include "platform/core/routine.h"
#include "roads/portable_type.h"

class Car;
class CarBoxing;

namespace ww {
class Animator;
}

class CarBoxingAnimator : public ww::Component {
    WW_COMPONENT(CarBoxingAnimator, ww::Component)
public:
    static void Describe(ww::TypeBuilder<CarBoxingAnimator>& type);

    void Init(CarBoxing* boxing);
    // The set-up animation for the car's job.
    void PlaySetCar(Car* car);
    // The finishing animation for the car's job.
    void PlayEndCar(Car* car);

    // --- animation events of the bay's clips
    void OnCarReadyToRepair();
    void OnCarReadyToExit();
    // With a delay above 0 a routine waits that long first.
    void OnCarReadyToExitAfter(float delay);

    CarBoxing* Boxing() const { return _boxing.Get(); }

    // The set-up trigger for a job ("empty" when nothing needs setting up).
    static const char* SetCarTrigger(PortableType diagnosis);

private:
    // Without a controller of its own the bay moves on at once.
    bool HasBayAnimation() const;
    void SetBayTrigger(const std::string& trigger);
    ww::Routine ReadyToExitAfter(float delay);

    ww::Ref<CarBoxing> _boxing;
    ww::Ref<ww::Animator> _animator;  // the controller on the same object
};
