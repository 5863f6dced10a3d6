#pragma once
// A repair bay as the roads see it. A zone owns its bays (the scenes set them on
// it) and sends each car into a free one; the car drives in and hands itself to
// the bay it was sent to. The bay itself, and everything it does with the car, is
// the service's `CarBoxing` (the floor above), which implements this.

#include "platform/core/fields.h"

class Car;
class ZonePath;

class CarBay : public ww::Component {
    WW_COMPONENT(CarBay, ww::Component)
public:
    // The zone tells each of its bays, when it is set up, whose bay it is and its place.
    virtual void SetZonePath(ZonePath* zonePath, int zonePathId) = 0;
    virtual ZonePath* GetZonePath() const = 0;
    // Free for the next car; the zone takes it when it sends a car in.
    virtual bool IsEmpty() const = 0;
    virtual void SetIsEmpty(bool empty) = 0;
    // The car has reached the bay.
    virtual void SetCar(Car* car) = 0;
    // The bay is ready to take the item the car needs.
    virtual void OnCarReadyToRepair() = 0;
    // Whether this character stands in the bay waiting to hand over its item.
    virtual bool IsWaitingFor(const ww::Object& character) const = 0;
};
