#pragma once
// A garage at full load, for the benchmark and the same-seed fingerprint test:
// a save record with everything bought, and a stand-in player who walks the hall
// through the joystick, from cash desk to cash desk and passive box to passive
// box, collecting the notes and spilling the boxes as a person would.

#include <string>
#include <vector>

#include "ads/ads_bonuses.h"
#include "autoplay/bot_finger.h"
#include "autoplay/planned_walk.h"
#include "platform/core/math.h"
#include "platform/core/object_memo.h"
#include "platform/core/world.h"
#include "state/save_data.h"

namespace ww::ui {
class Button;
}

namespace app {

// Every bay of every zone, both cash desks' cashiers, every worker, the passive
// boxes at their top level, the wrench box, the other buildings and the map's
// spots bought; every lesson done, so that a run at full load does not depend
// on how the lessons go.
SaveData FullLoadRecord();

// Walks the player from stop to stop through the input system (a finger on the
// joystick, dragged towards the next stop), stands a while at each, and goes
// round again. Stops that are missing from the scene are left out.
//
// Told to collect, it also does what a player does on the way over a long
// session: a suitcase on the floor is walked to and its money taken with a tap
// on the panel's button, bundles lying about are walked into the magnet's reach,
// and the walk follows the floor's mesh round the cars. Without it the walk is a
// straight drag from stop to stop, as the same-seed fingerprint run was recorded.
class RoundWalker : public ww::WorldSystem {
public:
    explicit RoundWalker(ww::World& world);

    // Scene paths of the stops, walked in this order, and the seconds spent at each.
    void Walk(std::vector<std::string> stopPaths, float standSeconds);
    void CollectOnTheWay(bool collect) { _collect = collect; }
    void BeginFrame() override;

    int RoundsWalked() const { return _rounds; }
    int SuitcasesTaken() const { return _suitcasesTaken; }

    // Building1's round: zone 1's desk, the passive boxes, zone 2's desk.
    static std::vector<std::string> Building1Round();
    // Building2's round: the road's desk, the passive box, the east hall's desk.
    static std::vector<std::string> Building2Round();
    // The round for a scene by its name; empty where the player has none (the map).
    static std::vector<std::string> RoundOf(const std::string& scene);

private:
    bool FindPlayer();
    void PressAt(const ww::Vec2& position);
    void Release();
    void NextStop();
    void WalkStraight(const ww::Vec3& to);

    // --- collecting on the way
    bool AnswerPanels();
    bool TapButton(const ww::Object& panel, const char* path);
    bool TapButton(const ww::ui::Button* button);
    ww::Object* ChoosePickup();
    void FollowFloorTo(const ww::Vec3& to);
    bool AtFloorsEnd(const ww::Vec3& stop) const;
    void GoForPickup();

    ww::World& _world;
    std::vector<std::string> _paths;
    std::vector<ww::Ref<ww::Object>> _stops;
    ww::Ref<ww::Object> _player;
    float _standSeconds = 2.0f;
    std::size_t _next = 0;
    double _standUntil = -1.0;
    double _leftAt = 0.0;
    bool _pressed = false;
    int _rounds = 0;

    bool _collect = false;
    autoplay::BotFinger _hand;  // taps the panels' buttons
    std::vector<ww::Ref<AdsBonuses>> _bonusOffers;
    ww::Ref<ww::Object> _pickup;
    double _pickupSince = 0.0;
    double _lookAgainAt = 0.0;
    ww::ObjectMemo<double> _leaveAloneUntil;  // pickups out of reach, for a while
    autoplay::PlannedWalk _walk;              // along the floor's mesh (collecting on the way)
    double _tapReadyAt = 0.0;
    int _suitcasesTaken = 0;
};

}  // namespace app
