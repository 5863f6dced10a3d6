#include "app/player_reactions.h"

#include "people/player.h"
#include "platform/core/object.h"
#include "progression/secretary.h"
#include "progression/unlock_zone.h"
#include "world/building_enter.h"
#include "world/loading_scene.h"

namespace app {

namespace {

// The receiver of a touched volume: on it or on an object above it.
template <class T>
void OnReceiver(ww::Object& touched, void (T::*call)()) {
    if (T* receiver = touched.GetComponentInParent<T>()) {
        (receiver->*call)();
    }
}

}  // namespace

void RegisterPlayerReactions() {
    // The player steps on a spot's pad (its trigger is on the spot or a child) and off it.
    Player::AddReaction({"UnlockZone",
                         [](ww::Object& touched) { OnReceiver(touched, &UnlockZone::Activate); },
                         [](ww::Object& touched) { OnReceiver(touched, &UnlockZone::Deactivate); }});
    // The player walks into a desk's trigger.
    Player::AddReaction(
        {"Secretary", [](ww::Object& touched) { OnReceiver(touched, &Secretary::Activate); }, {}});
    // The doors between scenes: a building's way out (a trigger tagged "Map") and
    // a building's entrance on the map (with its BuildingEnter on the touched
    // object or a parent).
    Player::AddReaction({"Map", [](ww::Object&) { LoadingScene::LoadMap(); }, {}});
    Player::AddReaction({BuildingEnter::kTag,
                         [](ww::Object& touched) {
                             if (const BuildingEnter* enter = touched.GetComponentInParent<BuildingEnter>()) {
                                 LoadingScene::LoadBuilding(enter->BuildingId());
                             }
                         },
                         {}});
}

}  // namespace app
