#pragma once
// The tuning shop's customers. One gets new wheel disks or a spoiler, the other a
// turbine or a nitrous kit; once repaired the new parts show, their effects start
// and the car leaves at ten times the normal top speed.

#include <vector>

#include "roads/car.h"

class CarDiskSpoiler : public Car {
    WW_COMPONENT(CarDiskSpoiler, Car)
public:
    static void Describe(ww::TypeBuilder<CarDiskSpoiler>& type);
    void FixCar() override;

protected:
    float MaxSpeed() const override;

private:
    void ShowNewDisks();

    std::vector<ww::Ref<ww::Object>> _oldDisks;
    std::vector<ww::Ref<ww::Object>> _newDisks;  // new disk k takes the place of old disk k
    ww::Ref<ww::Object> _spoiler;
    ww::Ref<ww::Object> _wheelSmoke;
    ww::Ref<ww::Object> _wheelTrail;
    ww::Ref<ww::Object> _spoilerTrail;
    bool _changeSpeed = false;
};

class CarTurbineAzote : public Car {
    WW_COMPONENT(CarTurbineAzote, Car)
public:
    static void Describe(ww::TypeBuilder<CarTurbineAzote>& type);
    void FixCar() override;

protected:
    float MaxSpeed() const override;

private:
    ww::Ref<ww::Object> _turbine;
    ww::Ref<ww::Object> _wheelSmoke;
    ww::Ref<ww::Object> _wheelTrail;
    ww::Ref<ww::Object> _azote;
    ww::Ref<ww::Object> _azoteFire;
    bool _changeSpeed = false;
};

namespace TuningCars {
// Top speed of a tuned car leaving the bay: ten times the normal, with no upgrade.
float BlastOffSpeed();
}  // namespace TuningCars
