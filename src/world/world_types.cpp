/*
 * Calls StaticType on the world's components, so that one call covers entrances, scene loading and
 * traffic alike.
 */
#include "world/world_types.h"

#include "world/building_enter.h"
#include "world/loading_scene.h"
#include "world/map_traffic.h"
#include "world/player_map_position.h"

void RegisterWorldTypes() {
    BuildingEnter::StaticType();
    LoadingScene::StaticType();
    MapCharacter::StaticType();
    MapSpawnTraffic::StaticType();
    PlayerMapPosition::StaticType();
}
