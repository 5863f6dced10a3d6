// The player's doors between scenes: a building's way out (a trigger tagged
// "Map") and a building's entrance on the map (tagged "BuildingEnter", with its
// BuildingEnter on the touched object or a parent).

#include "people/player.h"
#include "platform/core/object.h"
#include "world/building_enter.h"
#include "world/loading_scene.h"

namespace {

[[maybe_unused]] const bool kPlayerLeavesForTheMap =
    Player::AddReaction({"Map", [](ww::Object&) { LoadingScene::LoadMap(); }, nullptr});

[[maybe_unused]] const bool kPlayerEntersABuilding =
    Player::AddReaction({BuildingEnter::kTag,
                         [](ww::Object& touched) {
                             if (const BuildingEnter* enter = touched.GetComponentInParent<BuildingEnter>()) {
                                 LoadingScene::LoadBuilding(enter->BuildingId());
                             }
                         },
                         nullptr});

}  // namespace
