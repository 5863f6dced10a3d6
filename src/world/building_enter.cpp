/*
 * Keeps no open flag: whether the entrance is open is read back from the collider that Open
 * switches on. The door object is only hidden, and its state is never asked for.
 */
#include "world/building_enter.h"

#include "platform/core/object.h"
#include "platform/physics/collider.h"

WW_DEFINE_COMPONENT(BuildingEnter)

void BuildingEnter::Describe(ww::TypeBuilder<BuildingEnter>& type) {
    type.Field("_exitTransform", &BuildingEnter::_exitTransform);
    type.Field("_buildingId", &BuildingEnter::_buildingId);
    type.Field("_closedDoor", &BuildingEnter::_closedDoor);
    type.Operation("Open", &BuildingEnter::Open);
}

ww::Vec3 BuildingEnter::ExitPoint() const {
    const ww::Object* exit = _exitTransform.Get();
    return exit ? exit->Position() : GetObject().Position();
}

void BuildingEnter::Open() {
    if (ww::Collider* trigger = GetComponent<ww::Collider>()) {
        trigger->SetEnabled(true);
    }
    if (ww::Object* door = _closedDoor.Get()) {
        door->SetActive(false);
    }
}

bool BuildingEnter::IsOpen() const {
    const ww::Collider* trigger = GetComponent<ww::Collider>();
    // An entrance without a collider, or under an inactive parent, counts as closed even after
    // Open.
    return trigger && trigger->Enabled() && GetObject().ActiveInHierarchy();
}
