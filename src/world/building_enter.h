#pragma once
// A building's entrance on the town map. The same object carries a trigger volume
// tagged "BuildingEnter": the player walking into it enters the building
// (LoadingScene::LoadBuilding with BuildingId). The exit spot is where the player
// stands on coming out of that building; it lies outside the trigger, or the
// player would be sent straight back in.
//
// An entrance of a building not yet bought starts closed: its trigger switched
// off behind a roller door. Buying the building on the map opens it (Open, called
// by the spot's scene reaction, also when the bought spot is restored at start).

#include "platform/core/fields.h"
#include "platform/core/math.h"

class BuildingEnter : public ww::Component {
    WW_COMPONENT(BuildingEnter, ww::Component)
public:
    static void Describe(ww::TypeBuilder<BuildingEnter>& type);

    // The world position of the exit spot (the entrance's own position if none is set).
    ww::Vec3 ExitPoint() const;
    int BuildingId() const { return _buildingId; }

    // Switches the entrance's trigger on and takes the closed door away.
    void Open();
    bool IsOpen() const;

    static constexpr const char* kTag = "BuildingEnter";

private:
    ww::Ref<ww::Object> _exitTransform;
    int _buildingId = 0;
    ww::Ref<ww::Object> _closedDoor;
};
