#pragma once
// A corner marker of a road: its world position is all there is to it.

#include "platform/core/fields.h"

class Waypoint : public ww::Component {
    WW_COMPONENT(Waypoint, ww::Component)
public:
    ww::Vec3 Position() const { return GetObject().Position(); }
};
