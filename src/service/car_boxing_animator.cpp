/*
 * Turns a car's diagnosis into triggers for the car and the bay's animator, then tells the bay
 * when it may go on. When the bay has an Animator and the job has a bay trigger, the clip's event
 * makes that call; otherwise the bay is told at once or after a fixed delay, so a job without a
 * clip doesn't stall. Init must come first: it fills both references, and without a bay the
 * notifications are dropped silently.
 */
#include "service/car_boxing_animator.h"

#include "platform/anim/animator.h"
#include "roads/car.h"
#include "roads/car_customizer.h"
#include "service/car_boxing.h"

WW_DEFINE_COMPONENT(CarBoxingAnimator)

void CarBoxingAnimator::Describe(ww::TypeBuilder<CarBoxingAnimator>& type) {
    type.Operation("OnCarReadyToRepair", &CarBoxingAnimator::OnCarReadyToRepair);
    // One name for both clip events: without an argument the delay reads 0.
    type.Operation("OnCarReadyToExit", &CarBoxingAnimator::OnCarReadyToExitAfter);
}

void CarBoxingAnimator::Init(CarBoxing* boxing) {
    _boxing.Reset(boxing);
    // Looked up once; if none is found here, HasBayAnimation stays false and the direct path is
    // taken until Init runs again.
    _animator.Reset(GetComponent<ww::Animator>());
}

const char* CarBoxingAnimator::SetCarTrigger(PortableType diagnosis) {
    switch (diagnosis) {
        case PortableType::wheel:
            return "liftUp";
        case PortableType::oil:
        case PortableType::turbine:
        case PortableType::azote:
            return "hoofUp";
        case PortableType::mallet:
            return "towDown";
        default:
            return "empty";
    }
}

void CarBoxingAnimator::PlaySetCar(Car* car) {
    if (!car) {
        return;
    }
    // Held as a std::string so that the test against "empty" compares text, not pointers.
    const std::string trigger = SetCarTrigger(car->Diagnosis());
    car->AnimatorSetTrigger(trigger);
    // A wheel job sends "liftUp" to car and bay and waits for the clip. A paint job yields
    // "empty", so the bay is called back before PlaySetCar returns and its state must be ready for
    // that.
    if (trigger != "empty" && HasBayAnimation()) {
        SetBayTrigger(trigger);  // the clip calls OnCarReadyToRepair when it is done
    } else if (CarBoxing* boxing = _boxing.Get()) {
        boxing->OnCarReadyToRepair();
    }
}

void CarBoxingAnimator::PlayEndCar(Car* car) {
    if (!car) {
        return;
    }
    std::string bayTrigger;
    std::string carTrigger = "empty";
    float exitDelay = -1.0f;  // below 0: the bay's clip says when the car may go
    switch (car->Diagnosis()) {
        case PortableType::wheel:
            bayTrigger = carTrigger = "liftDown";
            break;
        case PortableType::oil:
        case PortableType::turbine:
        case PortableType::azote:
            bayTrigger = carTrigger = "hoofDown";
            break;
        case PortableType::paintRed:
        case PortableType::paintBlue:
        case PortableType::paintGreen:
        case PortableType::paintPink:
            // The name from the enum doubles as the trigger, so renaming it there also changes
            // what the bay's controller must contain.
            bayTrigger = ww::EnumName(car->Diagnosis());
            if (CarCustomizer* looks = car->GetComponent<CarCustomizer>()) {
                looks->SetColorAnim();
            }
            break;
        case PortableType::wash:
            bayTrigger = "foam";
            if (CarCustomizer* looks = car->GetComponent<CarCustomizer>()) {
                looks->Wash();
            }
            break;
        case PortableType::disk:
        case PortableType::spoiler:
            // No bay trigger is set here, so the car leaves after one second whether or not the
            // bay has an animator.
            exitDelay = 1.0f;
            break;
        case PortableType::mallet:
        case PortableType::none:
            exitDelay = 0.0f;
            break;
    }
    car->AnimatorSetTrigger(carTrigger);
    if (!bayTrigger.empty() && HasBayAnimation()) {
        SetBayTrigger(bayTrigger);
        return;
    }
    if (exitDelay > 0.0f) {
        OnCarReadyToExitAfter(exitDelay);
    } else {
        // Also reached with the initial -1: a wheel job at a bay without an animator has no clip
        // to wait for, so the car leaves at once.
        OnCarReadyToExit();
    }
}

void CarBoxingAnimator::OnCarReadyToRepair() {
    if (CarBoxing* boxing = _boxing.Get()) {
        boxing->OnCarReadyToRepair();
    }
}

void CarBoxingAnimator::OnCarReadyToExit() {
    if (CarBoxing* boxing = _boxing.Get()) {
        boxing->OnCarReadyToExit();
    }
}

void CarBoxingAnimator::OnCarReadyToExitAfter(float delay) {
    if (delay <= 0.0f) {
        OnCarReadyToExit();
        return;
    }
    StartRoutine(ReadyToExitAfter(delay));
}

ww::Routine CarBoxingAnimator::ReadyToExitAfter(float delay) {
    co_await ww::WaitSeconds(delay);
    // The bay is looked up after the wait, not before, so one that has gone by then is skipped.
    OnCarReadyToExit();
}

bool CarBoxingAnimator::HasBayAnimation() const {
    return _animator.Get() != nullptr;
}

void CarBoxingAnimator::SetBayTrigger(const std::string& trigger) {
    if (ww::Animator* animator = _animator.Get()) {
        animator->SetTrigger(trigger);
    }
}
