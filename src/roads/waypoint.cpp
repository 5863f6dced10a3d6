/*
 * Registers the road corner marker as a component type, nothing more.
 */
#include "roads/waypoint.h"

WW_REGISTER_COMPONENT(Waypoint)
