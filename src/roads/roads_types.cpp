/*
 * Calls StaticType on the road components in turn, so that one call covers the whole group.
 */
#include "roads/roads_types.h"

#include "roads/car.h"
#include "roads/car_bay.h"
#include "roads/car_customizer.h"
#include "roads/car_drift.h"
#include "roads/tow_car.h"
#include "roads/tuning_cars.h"
#include "roads/waypath.h"
#include "roads/waypoint.h"
#include "roads/zone_layouts.h"
#include "roads/zone_path.h"

// A new road component needs both its header above and its own line here; the abstract CarBay and
// the settings-only CarCustomizerParams are listed too.
void RegisterRoadsTypes() {
    Car::StaticType();
    CarBay::StaticType();
    CarCustomizer::StaticType();
    CarCustomizerParams::StaticType();
    CarDiskSpoiler::StaticType();
    CarDrift::StaticType();
    CarTurbineAzote::StaticType();
    TowCar::StaticType();
    Waypath::StaticType();
    Waypoint::StaticType();
    ZonePath::StaticType();
    ZonePath1::StaticType();
    ZonePath2::StaticType();
    ZonePath2_1::StaticType();
    ZonePath3::StaticType();
    ZonePath4::StaticType();
}
