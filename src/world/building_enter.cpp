#include "world/building_enter.h"

#include "platform/core/object.h"

WW_REGISTER_COMPONENT(BuildingEnter)

void BuildingEnter::Describe(ww::TypeBuilder<BuildingEnter>& type) {
    type.Field("_exitTransform", &BuildingEnter::_exitTransform);
    type.Field("_buildingId", &BuildingEnter::_buildingId);
}

ww::Vec3 BuildingEnter::ExitPoint() const {
    const ww::Object* exit = _exitTransform.Get();
    return exit ? exit->Position() : GetObject().Position();
}
