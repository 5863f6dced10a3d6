#pragma once
// Puts the player in front of the building just left when the map starts. The
// current building id is the last one entered (entering sets it, leaving keeps
// it), so on the first visit after a fresh start it is the first building.

#include <vector>

#include "platform/core/fields.h"

class BuildingEnter;

class PlayerMapPosition : public ww::Component {
    WW_COMPONENT(PlayerMapPosition, ww::Component)
public:
    static void Describe(ww::TypeBuilder<PlayerMapPosition>& type);

    void Start() override;

private:
    ww::Ref<ww::Object> _player;
    std::vector<ww::Ref<BuildingEnter>> _buildingEnters;  // index = building id
};
