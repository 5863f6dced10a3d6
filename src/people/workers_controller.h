#pragma once
// The worker manager of one zone: knows the zone's bots, the tool boxes they may
// use and the bays they serve, and pairs a bay that needs an item with an idle
// bot. The bays tell it when a car is waiting and when one is repaired.

#include "platform/core/fields.h"

class CarBoxing;

class WorkersController : public ww::Component {
    WW_COMPONENT(WorkersController, ww::Component)
public:
    // A bay has a car that needs an item: it may get a bot.
    void CarInBoxing(CarBoxing* boxing);
    // A bay's car is fully repaired: its bot is free again.
    void CarIsReady(CarBoxing* boxing);
};
