/*
 * Exposes one operation by name and passes it straight on to the owning object's SetActive.
 */
#include "platform/core/active_switch.h"

#include "platform/core/object.h"

namespace ww {

WW_REGISTER_COMPONENT(ActiveSwitch)

void ActiveSwitch::Describe(TypeBuilder<ActiveSwitch>& type) {
    type.Operation("SetActive", &ActiveSwitch::SetActive);
}

void ActiveSwitch::SetActive(bool active) {
    GetObject().SetActive(active);
}

}  // namespace ww
