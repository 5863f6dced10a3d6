/*
 * Holds the rigidbodies under the object kinematic each time it is enabled, then returns them to
 * physics after a short wait.
 */
#include "progression/zone_doors.h"

#include "platform/core/object.h"
#include "platform/physics/rigidbody.h"

WW_DEFINE_COMPONENT(ZoneDoors)

namespace {
constexpr float kSettleTime = 0.5f;
}

void ZoneDoors::Describe(ww::TypeBuilder<ZoneDoors>&) {}

void ZoneDoors::OnEnable() {
    SetKinematic(true);
    StartRoutine(Settle());
}

ww::Routine ZoneDoors::Settle() {
    co_await ww::WaitSeconds(kSettleTime);
    SetKinematic(false);
}

void ZoneDoors::SetKinematic(bool kinematic) const {
    // Looked up afresh on each call, so no door list is kept.
    for (ww::Rigidbody* door : GetComponentsInChildren<ww::Rigidbody>()) {
        door->SetKinematic(kinematic);
    }
}
