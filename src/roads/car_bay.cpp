/*
 * Defines the component type behind the abstract repair bay interface.
 */
#include "roads/car_bay.h"

WW_DEFINE_COMPONENT(CarBay)
