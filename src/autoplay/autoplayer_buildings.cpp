// When the autoplayer leaves a garage for the town map, and what it does there:
// a garage with nothing to do or nothing left to buy is noted, the next building
// is bought once the wallet holds it, and the building with the most to do is
// walked into.

#include <algorithm>
#include <climits>
#include <string>
#include <utility>

#include "autoplay/autoplayer.h"
#include "autoplay/autoplayer_reading.h"
#include "payments/cash.h"
#include "payments/money.h"
#include "payments/suitcase_panel.h"
#include "progression/secretary.h"
#include "progression/unlock_zone.h"
#include "service/car_boxing.h"
#include "world/building_enter.h"

namespace autoplay {
namespace {

constexpr double kIdleSeconds = 10.0;  // nothing to do for this long: the building is idle

}  // namespace

// ------------------------------------------------------------------ leaving a garage

// Out through the door to the map when the town's next building is in the wallet
// (at first the bot guesses its price; the map shows it), when this building has
// nothing to do (no bay open and no pad the wallet holds: the one still being
// fitted out, or a new one bought with the last coin), when a newer building left
// so can now be paid, or when everything here is bought and another building may
// still have work. Only a delivery in hand and the tutorial come first.
bool Autoplayer::LeaveForMap(Goal& goal) {
    if (TutorialShowing()) {
        return false;
    }
    const bool idle = _idleSince >= 0.0 && _world.GetTime().time - _idleSince >= kIdleSeconds;
    const bool boughtOut = BoughtOut();
    if (boughtOut) {
        _boughtOutScenes.insert(_scene);
    }
    if (!idle) {
        _idleScenes.erase(_scene);
    } else {
        _idleScenes[_scene] = IdleBuildingsNote();
    }
    if (!NextBuildingAffordable() && !idle && !NewerBuildingAffordable() &&
        !(boughtOut && WorthGoingElsewhere())) {
        return false;
    }
    const ww::Object* door = FindActiveWithTag(_world, "Map");
    if (!door) {
        return false;
    }
    goal = {"walking to the town map", door->Position(), 0.3f, door, true};
    return true;
}

bool Autoplayer::NextBuildingAffordable() const {
    return _mapCheapest != INT_MAX && Money() >= _mapCheapest;
}

// Every pad shown here is bought, and the office is open and sold out (a lesson
// that still hides the pads to come hides the office too).
bool Autoplayer::BoughtOut() const {
    for (const UnlockZone* spot : _index.All<UnlockZone>()) {
        if (!spot->Unlocked() && SpotPrice(spot->GetObject()) != INT_MAX) {
            return false;
        }
    }
    bool office = false;
    for (const Secretary* desk : _index.All<Secretary>()) {
        const ww::Object* object = &desk->GetObject();
        if (!Shown(object->Find("Trigger"))) {
            continue;
        }
        const int* seen = _officeCheapest.Find(object);
        if (!seen || *seen != INT_MAX) {
            return false;
        }
        office = true;
    }
    return office;
}

// Idle for a while, not for a moment: a bay just bought takes a moment to open,
// and a lesson may hide the pads between two of its steps.
void Autoplayer::WatchIdle() {
    if (_world.ActiveSceneName() == "Map" || TutorialShowing() || !NothingToDoHere()) {
        _idleSince = -1.0;
    } else if (_idleSince < 0.0) {
        _idleSince = _world.GetTime().time;
    }
}

// No bay to work at, no pad the wallet can pay and no money to pick up.
bool Autoplayer::NothingToDoHere() const {
    if (!_index.All<CarBoxing>().empty() || !_index.All<Suitcase>().empty()) {
        return false;
    }
    for (const ::Money* bundle : _index.All<::Money>()) {
        if (bundle->CanBeCollected()) {
            return false;
        }
    }
    for (const Cash* desk : _index.All<Cash>()) {
        for (const ww::Ref<MoneyCash>& note : desk->Stack()) {
            if (note) {
                return false;
            }
        }
    }
    for (const UnlockZone* spot : _index.All<UnlockZone>()) {
        if (!spot->Unlocked() && SpotPrice(spot->GetObject()) <= Money()) {
            return false;
        }
    }
    return true;
}

// What a building left idle asks before it is worth the walk back: the cheapest
// pad that opens a bay (cheaper things there earn nothing without one), else the
// cheapest pad shown; INT_MAX when none is.
int Autoplayer::IdleBuildingsNote() const {
    int cheapest = INT_MAX;
    int cheapestBay = INT_MAX;
    for (const UnlockZone* spot : _index.All<UnlockZone>()) {
        if (spot->Unlocked()) {
            continue;
        }
        const int price = SpotPrice(spot->GetObject());
        cheapest = std::min(cheapest, price);
        if (OpensABay(spot->GetObject())) {
            cheapestBay = std::min(cheapestBay, price);
        }
    }
    return cheapestBay != INT_MAX ? cheapestBay : cheapest;
}

bool Autoplayer::Idle(const std::string& scene) const {
    const auto found = _idleScenes.find(scene);
    return found != _idleScenes.end() && found->second > Money();
}

// A newer building than this one, left idle, whose cheapest pad the wallet now holds.
bool Autoplayer::NewerBuildingAffordable() const {
    for (const auto& [scene, cheapest] : _idleScenes) {
        if (scene > _scene && scene.starts_with("Building") && _scene.starts_with("Building") &&
            cheapest <= Money()) {
            return true;
        }
    }
    return false;
}

// Another open building not known to be bought out or idle (or the map not seen yet).
bool Autoplayer::WorthGoingElsewhere() const {
    if (!_mapSeen) {
        return true;
    }
    for (const int id : _openBuildings) {
        const std::string scene = "Building" + std::to_string(id + 1);
        if (scene != _scene && !_boughtOutScenes.contains(scene) && !Idle(scene)) {
            return true;
        }
    }
    return false;
}

// ------------------------------------------------------------------ on the map

// On the map: buy the cheapest building the wallet holds, else walk into the
// building with the most to do.
bool Autoplayer::PlayTheMap(Goal& goal) {
    _mapSeen = true;
    for (const BuildingEnter* enter : _index.All<BuildingEnter>()) {
        if (enter->IsOpen()) {
            _openBuildings.insert(enter->BuildingId());
        }
    }
    int cheapest = INT_MAX;
    const UnlockZone* affordable = nullptr;
    for (const UnlockZone* spot : _index.All<UnlockZone>()) {
        if (spot->Unlocked()) {
            continue;
        }
        const int price = SpotPrice(spot->GetObject());
        cheapest = std::min(cheapest, price);
        if (price <= Money() && (!affordable || price < SpotPrice(affordable->GetObject()))) {
            affordable = spot;
        }
    }
    _mapCheapest = cheapest;
    if (affordable) {
        goal = {"buying the building on " + affordable->GetObject().Name(),
                affordable->GetObject().Position(), 0.5f, &affordable->GetObject(), true};
        return true;
    }
    const BuildingEnter* enter = BuildingToEnter();
    if (!enter) {
        return false;
    }
    goal = {"entering building " + std::to_string(enter->BuildingId() + 1), enter->GetObject().Position(),
            0.2f, &enter->GetObject(), true};
    return true;
}

// The newest open building that still has something to buy; else the newest
// with work; else the newest (a building just bought is new to the bot: it goes in).
const BuildingEnter* Autoplayer::BuildingToEnter() const {
    const auto rank = [this](const BuildingEnter& enter) {
        const std::string scene = "Building" + std::to_string(enter.BuildingId() + 1);
        const int worth = Idle(scene) ? 0 : _boughtOutScenes.contains(scene) ? 1 : 2;
        return std::make_pair(worth, enter.BuildingId());
    };
    const BuildingEnter* best = nullptr;
    for (const BuildingEnter* enter : _index.All<BuildingEnter>()) {
        if (enter->IsOpen() && (!best || rank(*enter) > rank(*best))) {
            best = enter;
        }
    }
    return best;
}

}  // namespace autoplay
