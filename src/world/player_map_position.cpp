/*
 * Uses the saved building id as an index into the entrance list and moves the player once, at
 * start. The order of that list therefore has to match the building ids.
 */
#include "world/player_map_position.h"

#include <string>

#include "platform/core/log.h"
#include "platform/core/object.h"
#include "state/save_manager.h"
#include "world/building_enter.h"

WW_DEFINE_COMPONENT(PlayerMapPosition)

void PlayerMapPosition::Describe(ww::TypeBuilder<PlayerMapPosition>& type) {
    type.Field("_player", &PlayerMapPosition::_player);
    type.Field("_buildingEnters", &PlayerMapPosition::_buildingEnters);
}

void PlayerMapPosition::Start() {
    ww::Object* player = _player.Get();
    const int id = SaveManager::Data().CurrentBuildingId;
    // The sign is tested before the cast, which would turn -1 into a huge index. With three
    // entrances, ids 0 to 2 pass.
    const bool known = id >= 0 && static_cast<std::size_t>(id) < _buildingEnters.size();
    const BuildingEnter* enter = known ? _buildingEnters[static_cast<std::size_t>(id)].Get() : nullptr;
    if (!player || !enter) {
        // The player then stays where the scene put it.
        ww::Log::Error("No building entrance on the map for building id " + std::to_string(id));
        return;
    }
    player->SetPosition(enter->ExitPoint());
}
