#pragma once
// A building's entrance on the town map. The same object carries a trigger volume
// tagged "BuildingEnter": the player walking into it enters the building
// (LoadingScene::LoadBuilding with BuildingId). The exit spot is where the player
// stands on coming out of that building; it lies outside the trigger, or the
// player would be sent straight back in.

#include "platform/core/fields.h"
#include "platform/core/math.h"

class BuildingEnter : public ww::Component {
    WW_COMPONENT(BuildingEnter, ww::Component)
public:
    static void Describe(ww::TypeBuilder<BuildingEnter>& type);

    // The world position of the exit spot (the entrance's own position if none is set).
    ww::Vec3 ExitPoint() const;
    int BuildingId() const { return _buildingId; }

    static constexpr const char* kTag = "BuildingEnter";

private:
    ww::Ref<ww::Object> _exitTransform;
    int _buildingId = 0;
};
