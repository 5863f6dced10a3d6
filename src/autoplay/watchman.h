#pragma once
// The watchman (--watch): once a game-second it looks at the live scene and
// checks the promises the game makes to a player — cars leave their bays, the
// desk serves its queue, free bays get cars, the lessons move on, the wallet adds
// up, nobody falls through the floor or lies down, nothing piles up without end,
// and the workers' pairings stay one to one. Each promise broken is kept with its
// game time, the run's seed and the objects concerned, once for as long as it
// stays broken; the run report lists them and the program then exits non-zero.

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/core/event.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/object_memo.h"
#include "platform/core/world.h"

class Car;
class CarBoxing;
class ZonePath;

namespace autoplay {

struct BrokenPromise {
    double time = 0.0;  // game seconds
    std::uint64_t seed = 0;
    std::string promise;               // which one ("car leaves its bay")
    std::string detail;                // what was seen, in a few words
    std::vector<std::string> objects;  // the paths of the objects concerned
};

class Watchman : public ww::WorldSystem {
public:
    // --- the bounds, and why each is what it is
    // A repaired car waits only for its driver, who pays at the desk and walks
    // back: half a minute in a busy zone. Twice that is a car held for good. The
    // time its driver queues at a desk nobody serves is the player's, not counted.
    static constexpr double kCarLeavesBaySeconds = 60.0;
    // Paying takes a second or two a driver and a queue holds four: two minutes at
    // a desk that is served means the queue no longer moves.
    static constexpr double kDriverServedSeconds = 120.0;
    // A zone sends a car within a few seconds of a bay coming free; the drive in
    // takes about twenty. A minute free is a bay the zone forgot. The seconds its
    // cars stand blocked by the mechanic are the player's, not counted.
    static constexpr double kFreeBaySeconds = 60.0;
    // A car's sensor reaches about two metres ahead of its bumper, half a car
    // length from its middle: the mechanic this near a blocked car is what blocks it.
    static constexpr float kHoldUpReach = 5.0f;
    // The slowest lesson (saving up for a pad) takes about two minutes of sensible play.
    static constexpr double kTutorialStageSeconds = 600.0;
    // Below the floor's top by more than a step's height: fallen through it.
    static constexpr float kBelowFloor = 1.0f;
    // Beyond every wall and road end by more than a car's length: out of the building.
    static constexpr float kOutsideMargin = 6.0f;
    // A character leaning further than this from the vertical lies down.
    static constexpr float kMostLeanDegrees = 30.0f;
    // Four zones a building, each with at most five bays, a queue of four, one car
    // waiting at its head, a drift car and the cars still driving off (about as
    // many again): about sixty. Past that cars are made and never taken away.
    static constexpr int kMostCars = 60;
    // One driver per bay at most: twenty bays a building, with room for the few
    // still walking back to cars that have already gone.
    static constexpr int kMostDrivers = 30;
    // Three workers a zone, four zones.
    static constexpr int kMostBots = 12;
    // A spot on the floor holds a hundred bundles at most (a passive box's pile),
    // there are a few such spots, the desks' stacks hold their notes and a few
    // suitcases lie about.
    static constexpr int kMostMoneyObjects = 600;
    // Every car may carry its own smoke (and a tow its sparks), every repair throws
    // confetti for five seconds: twice the cars and some.
    static constexpr int kMostEffects = 2 * kMostCars + 30;
    // Checks are a game-second apart; a pairing is judged only when it has stayed
    // wrong across two of them (a bot is told of its bay a frame after the bay).
    static constexpr double kCheckSeconds = 1.0;
    static constexpr int kChecksBeforeWrongPairing = 2;

    explicit Watchman(ww::World& world);
    ~Watchman() override;
    Watchman(const Watchman&) = delete;
    Watchman& operator=(const Watchman&) = delete;

    // Starts watching now; the seed is written with every broken promise.
    void Start(std::uint64_t seed);
    bool Watching() const { return _watching; }
    const std::vector<BrokenPromise>& Broken() const { return _broken; }

    // Checks now, whatever the time since the last check (tests).
    void CheckNow();

    void EndFrame() override;

private:
    // One wrong state of an object, followed over checks: when it began and whether
    // it has already been written down.
    struct Breach {
        double counted = 0.0;  // seconds it has counted for so far
        int checks = 0;
        bool told = false;
        bool seen = false;  // seen at this check
    };

    void Check();
    void CheckBays();
    void CheckDesks();
    bool DriverHeldByTheDesk(const CarBoxing& bay) const;
    std::string QueueNote(const ZonePath& zone) const;
    bool PlayerHoldsUpTheCars(const ZonePath& zone) const;
    void CheckTutorial();
    void CheckMoney();
    void CheckPlaces();
    void CheckPlace(const ww::Object& object, const char* what, bool mustStandUp);
    void CheckCounts();
    void CheckHandOuts();
    void CheckPairings();

    // A state that is wrong once it has lasted `seconds` and `checks` checks; the
    // seconds in which it does not count (the player's part) are left out.
    void Persisting(const std::string& key, double seconds, int checks, const std::string& promise,
                    const std::string& detail, const std::vector<const ww::Object*>& objects,
                    bool counting = true);
    void Tell(const std::string& promise, const std::string& detail,
              const std::vector<const ww::Object*>& objects);
    void TellOnce(const std::string& key, const std::string& promise, const std::string& detail,
                  const std::vector<const ww::Object*>& objects);
    void LookAtScene();

    ww::World& _world;
    bool _watching = false;
    std::uint64_t _seed = 0;
    double _nextCheck = 0.0;
    long long _checks = 0;
    std::vector<BrokenPromise> _broken;
    std::map<std::string, Breach> _breaches;
    std::set<std::string> _toldOnce;  // one-off breaches already written down

    // the money
    long long _startMoney = 0;
    long long _earned = 0;
    long long _spent = 0;

    // the tutorial
    int _stage = -1;
    double _sensibleSecondsInStage = 0.0;
    double _lastCheckTime = 0.0;

    // the scene's floor and walls, measured when the scene is first seen
    std::string _scene;
    bool _sceneSeen = false;
    float _floor = 0.0f;
    ww::Vec3 _boundsMin{0.0f};
    ww::Vec3 _boundsMax{0.0f};
    bool _hasBounds = false;
    ww::Subscription _onEarn;
    ww::Subscription _onSpend;
};

}  // namespace autoplay
