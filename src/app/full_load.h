#pragma once
// A garage at full load, for the benchmark and the same-seed fingerprint test:
// a save record with everything bought, and a stand-in player who walks the hall
// through the joystick, from cash desk to cash desk and passive box to passive
// box, collecting the notes and spilling the boxes as a person would.

#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/world.h"
#include "state/save_data.h"

namespace app {

// Every bay of every zone, both cash desks' cashiers, every worker, the passive
// boxes at their top level, the wrench box, the other buildings and the map's
// spots bought; every lesson done, so that a run at full load does not depend
// on how the lessons go.
SaveData FullLoadRecord();

// Walks the player from stop to stop through the input system (a finger on the
// joystick, dragged towards the next stop), stands a while at each, and goes
// round again. Stops that are missing from the scene are left out.
class RoundWalker : public ww::WorldSystem {
public:
    explicit RoundWalker(ww::World& world) : _world(world) {}

    // Scene paths of the stops, walked in this order, and the seconds spent at each.
    void Walk(std::vector<std::string> stopPaths, float standSeconds);
    void BeginFrame() override;

    int RoundsWalked() const { return _rounds; }

    // Building1's round: zone 1's desk, the passive boxes, zone 2's desk.
    static std::vector<std::string> Building1Round();

private:
    bool FindPlayer();
    void PressAt(const ww::Vec2& position);
    void Release();
    void NextStop();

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
};

}  // namespace app
