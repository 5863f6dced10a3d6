#include "roads/car_bay.h"

WW_REGISTER_COMPONENT(CarBay)
