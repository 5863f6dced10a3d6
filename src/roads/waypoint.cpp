/*
 * Defines the corner marker component, whose only accessor is inline.
 */
#include "roads/waypoint.h"

WW_DEFINE_COMPONENT(Waypoint)
