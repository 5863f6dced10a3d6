#include "progression/secretary.h"

#include "people/joystick.h"
#include "people/player_controller.h"
#include "platform/core/object.h"
#include "progression/secretaring.h"

WW_DEFINE_COMPONENT(Secretary)

namespace {
// The drag that brought the player here ends: the player stops and must lift
// the finger before walking on.
void ResetJoystick() {
    if (PlayerController* player = PlayerController::Instance()) {
        if (Joystick* joystick = player->GetJoystick()) {
            joystick->ResetJoystick();
        }
    }
}
}  // namespace

void Secretary::Describe(ww::TypeBuilder<Secretary>& type) {
    type.Field("_trigger", &Secretary::_trigger);
    type.Field("_buildingId", &Secretary::_buildingId);
    type.Field("_zoneId", &Secretary::_zoneId);
    type.Operation("SetUnlock", &Secretary::SetUnlock);
}

void Secretary::Activate() {
    Secretaring::OpenPanel(_buildingId, _zoneId);
    ResetJoystick();
}

void Secretary::SetUnlock(bool value) {
    // Only the trigger object is switched, not the desk's own object; a desk with no trigger set
    // ignores the call.
    if (ww::Object* trigger = _trigger.Get()) {
        trigger->SetActive(value);
    }
}
