/*
 * Calls StaticType for the service components in one place; a further component type joins by
 * adding its own line here.
 */
#include "service/service_types.h"

#include "service/car_boxing.h"
#include "service/car_boxing_animator.h"
#include "service/hold_activator.h"
#include "service/portable.h"
#include "service/porter.h"
#include "service/tool_box.h"

void RegisterServiceTypes() {
    CarBoxing::StaticType();
    CarBoxingAnimator::StaticType();
    HoldActivator::StaticType();
    Portable::StaticType();
    Porter::StaticType();
    ToolBox::StaticType();
}
