/*
 * Gives two kinds of car their visible upgrade and their fast exit. FixCar lets the base class
 * finish its part, sets _changeSpeed and shows the parts that match the diagnosis. From then on
 * MaxSpeed reads that flag and returns the shared blast-off speed.
 */
#include "roads/tuning_cars.h"

#include "state/global_values.h"

WW_DEFINE_COMPONENT(CarDiskSpoiler)
WW_DEFINE_COMPONENT(CarTurbineAzote)

namespace {

void Show(const ww::Ref<ww::Object>& part, bool shown = true) {
    // An unset reference is passed over, so a car may lack any of its parts or effects.
    if (ww::Object* object = part.Get()) {
        object->SetActive(shown);
    }
}

}  // namespace

float TuningCars::BlastOffSpeed() {
    // Worked out at each call, so a later change of CarSpeed counts too: 4 gives 40.
    return GlobalValues::CarSpeed() * 10.0f;
}

// ------------------------------------------------------------------ disks and spoiler

void CarDiskSpoiler::Describe(ww::TypeBuilder<CarDiskSpoiler>& type) {
    type.Field("_oldDisks", &CarDiskSpoiler::_oldDisks);
    type.Field("_newDisks", &CarDiskSpoiler::_newDisks);
    type.Field("_spoiler", &CarDiskSpoiler::_spoiler);
    type.Field("_wheelSmoke", &CarDiskSpoiler::_wheelSmoke);
    type.Field("_wheelTrail", &CarDiskSpoiler::_wheelTrail);
    type.Field("_spoilerTrail", &CarDiskSpoiler::_spoilerTrail);
}

void CarDiskSpoiler::FixCar() {
    Car::FixCar();
    // Set before the switch, so a job that shows no part here still raises the speed.
    _changeSpeed = true;
    switch (Diagnosis()) {
        case PortableType::spoiler:
            Show(_spoiler);
            Show(_spoilerTrail);
            break;
        case PortableType::disk:
            ShowNewDisks();
            Show(_wheelSmoke);
            Show(_wheelTrail);
            break;
        default:
            break;
    }
}

// Each old disk gives way to its new one; a new disk without an old one stays hidden.
void CarDiskSpoiler::ShowNewDisks() {
    for (std::size_t k = 0; k < _oldDisks.size(); ++k) {
        Show(_oldDisks[k], false);
        // The lists may differ in length: with four old disks and three new ones, all four old
        // disks are hidden and only 0 to 2 are replaced.
        if (k < _newDisks.size()) {
            Show(_newDisks[k]);
        }
    }
}

float CarDiskSpoiler::MaxSpeed() const {
    return _changeSpeed ? TuningCars::BlastOffSpeed() : Car::MaxSpeed();
}

// ------------------------------------------------------------------ turbine and nitrous

void CarTurbineAzote::Describe(ww::TypeBuilder<CarTurbineAzote>& type) {
    type.Field("_turbine", &CarTurbineAzote::_turbine);
    type.Field("_wheelSmoke", &CarTurbineAzote::_wheelSmoke);
    type.Field("_wheelTrail", &CarTurbineAzote::_wheelTrail);
    type.Field("_azote", &CarTurbineAzote::_azote);
    type.Field("_azoteFire", &CarTurbineAzote::_azoteFire);
}

void CarTurbineAzote::FixCar() {
    Car::FixCar();
    _changeSpeed = true;
    switch (Diagnosis()) {
        case PortableType::azote:
            Show(_azote);
            Show(_azoteFire);
            break;
        case PortableType::turbine:
            // The wheel effects go with the turbine alone; the azote job shows its own part and
            // fire.
            Show(_turbine);
            Show(_wheelSmoke);
            Show(_wheelTrail);
            break;
        default:
            break;
    }
}

float CarTurbineAzote::MaxSpeed() const {
    return _changeSpeed ? TuningCars::BlastOffSpeed() : Car::MaxSpeed();
}
