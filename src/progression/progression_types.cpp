/*
 * Calls StaticType() on the progression component types in one place, from the office rows to the
 * zones.
 */
#include "progression/progression_types.h"

#include "progression/office_panels.h"
#include "progression/secretaring.h"
#include "progression/secretary.h"
#include "progression/shadow_zone.h"
#include "progression/unlock_event.h"
#include "progression/unlock_zone.h"
#include "progression/upgrading.h"
#include "progression/upgrading_building1.h"
#include "progression/upgrading_building2.h"
#include "progression/upgrading_map.h"
#include "progression/zone.h"
#include "progression/zone_doors.h"

// The results are dropped, so the calls matter only for what they do when run. A new progression
// component needs its own line here to be covered by this function.
void RegisterProgressionTypes() {
    PreviewPrice::StaticType();
    Secretaring::StaticType();
    Secretary::StaticType();
    ShadowZone::StaticType();
    UnlockEvent::StaticType();
    UnlockPanel::StaticType();
    UnlockZone::StaticType();
    UpgradePanel::StaticType();
    Upgrading::StaticType();
    UpgradingBuilding1::StaticType();
    UpgradingBuilding2::StaticType();
    UpgradingMap::StaticType();
    WorkerPanel::StaticType();
    Zone::StaticType();
    ZoneDoors::StaticType();
}
