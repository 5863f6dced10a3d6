#include "people/workers_controller.h"

WW_REGISTER_COMPONENT(WorkersController)

// No workers are hired in this build yet: bays wait for the player.
void WorkersController::CarInBoxing(CarBoxing* /*boxing*/) {}

void WorkersController::CarIsReady(CarBoxing* /*boxing*/) {}
