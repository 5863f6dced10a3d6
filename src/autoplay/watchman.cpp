/*
 * Looks over the running game at fixed steps of game time and writes down each promise it finds
 * broken. Every check reports a wrong state through Persisting, directly or by TellOnce, under a
 * key that names the promise and usually the objects concerned. Persisting keeps the state's age
 * in _breaches and calls Tell once it is old enough, and Tell logs it and adds it to _broken.
 * Check marks all breaches unseen beforehand and drops those still unseen afterwards, so a mended
 * state starts from nothing if it returns. Regular checks need Start first, which also opens the
 * money books that the earn and spend subscriptions keep.
 */
#include "autoplay/watchman.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "autoplay/autoplayer.h"
#include "payments/car_driver.h"
#include "payments/cash.h"
#include "payments/money.h"
#include "people/bot_controller.h"
#include "people/character.h"
#include "people/player_controller.h"
#include "people/workers_controller.h"
#include "platform/core/log.h"
#include "platform/nav/nav.h"
#include "platform/physics/collider.h"
#include "platform/render/particle_effect.h"
#include "roads/car.h"
#include "roads/zone_path.h"
#include "service/car_boxing.h"
#include "service/portable.h"
#include "service/porter.h"
#include "state/monies.h"
#include "state/save_manager.h"

namespace autoplay {
namespace {

// The addresses tell apart the same promise broken by different objects. They serve only as
// identity and are never followed, so the key may outlive the objects.
std::string Key(const std::string& promise, const void* a, const void* b = nullptr) {
    char text[64];
    std::snprintf(text, sizeof text, "|%p|%p", a, b);
    return promise + text;
}

bool Finite(const ww::Vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Objects already queued for destruction can still be found in the scene. They are left out, so
// that something on its way out is neither counted nor reported.
template <typename T>
std::vector<T*> Live(const ww::World& world) {
    std::vector<T*> live;
    for (T* component : world.FindAll<T>()) {
        if (!component->GetObject().IsDestroyQueued()) {
            live.push_back(component);
        }
    }
    return live;
}

// Rounds down, so 59.9 reads "59 s". Persisting adds a thousandth before calling it, or a wait of
// 44.9999 would read as 44.
std::string Seconds(double seconds) {
    return std::to_string(static_cast<long long>(std::floor(seconds))) + " s";
}

}  // namespace

// Both handlers run from construction on, also before Start, which sets the sums back to zero.
Watchman::Watchman(ww::World& world) : _world(world) {
    _onEarn = Monies::OnEarn().Subscribe([this](MoneySource, int amount) { _earned += amount; });
    _onSpend = Monies::OnSpend().Subscribe([this](int amount) { _spent += amount; });
}

Watchman::~Watchman() = default;

void Watchman::Start(std::uint64_t seed) {
    _watching = true;
    _seed = seed;
    // The balance is read and both sums are cleared together: CheckMoney relies on start + earned
    // - spent being equal to the wallet from this moment on.
    _startMoney = Monies::Money();
    _earned = 0;
    _spent = 0;
    _nextCheck = _world.GetTime().time + kCheckSeconds;
    // The first check measures its elapsed time from here, not from the beginning of the world.
    _lastCheckTime = _world.GetTime().time;
}

void Watchman::EndFrame() {
    if (!_watching || _world.GetTime().time + 1e-9 < _nextCheck) {
        return;
    }
    // Moved on by a fixed step and not set from the present time, so the checks do not drift. When
    // one frame passes several marks, the missed checks follow one a frame. Ages stay right, since
    // they grow by the time really elapsed between checks.
    _nextCheck += kCheckSeconds;
    Check();
    // A line a game-minute: what a run that is killed has shown so far.
    if (++_checks % 60 == 0) {
        ww::Log::Info("Watch: " + Seconds(_world.GetTime().time) + " watched, " +
                      std::to_string(_broken.size()) + " promises broken");
    }
}

// Works without Start and leaves the schedule as it is. An extra check adds only the time since
// the last one to a breach's age, but counts as a full check towards the number that a wrong
// pairing needs.
void Watchman::CheckNow() {
    Check();
}

void Watchman::Check() {
    // Must come before CheckPlaces, which compares positions with the floor and bounds measured
    // here.
    LookAtScene();
    // The mark half of a mark and sweep. Every check that reports a breach has to run between this
    // loop and the erase below, or its breaches would be dropped and their ages lost.
    for (auto& [key, breach] : _breaches) {
        breach.seen = false;
    }
    CheckBays();
    CheckDesks();
    CheckTutorial();
    CheckMoney();
    CheckPlaces();
    CheckCounts();
    CheckHandOuts();
    CheckPairings();
    // A state not seen wrong again is mended: it may break (and be told) anew.
    std::erase_if(_breaches, [](const auto& entry) { return !entry.second.seen; });
    // Set last, because Persisting and CheckTutorial take the time since the previous check from
    // it.
    _lastCheckTime = _world.GetTime().time;
}

// ------------------------------------------------------------------ writing down

void Watchman::Tell(const std::string& promise, const std::string& detail,
                    const std::vector<const ww::Object*>& objects) {
    BrokenPromise broken;
    broken.time = _world.GetTime().time;
    broken.seed = _seed;
    broken.promise = promise;
    broken.detail = detail;
    for (const ww::Object* object : objects) {
        // Callers may pass null for an object that is not there, such as a bay without a driver.
        // Paths are stored as text, so the record stays readable after the objects are gone.
        if (object) {
            broken.objects.push_back(object->Path());
        }
    }
    std::string objectsText;
    for (const std::string& path : broken.objects) {
        objectsText += (objectsText.empty() ? "" : ", ") + path;
    }
    ww::Log::Error("Watch: broken promise \"" + promise + "\" at " + Seconds(broken.time) + " (seed " +
                   std::to_string(_seed) + "): " + detail +
                   (objectsText.empty() ? "" : " [" + objectsText + "]"));
    // The record is moved from here, so the log line above has to be built first.
    _broken.push_back(std::move(broken));
}

void Watchman::Persisting(const std::string& key, double seconds, int checks, const std::string& promise,
                          const std::string& detail, const std::vector<const ww::Object*>& objects,
                          bool counting) {
    // A new key starts with age zero, as nobody knows how long the state held before it was first
    // seen. With a limit of 30 s and checks a second apart, the first sighting counts 0, the
    // second 1, and the 31st reaches 30 and is told.
    auto [found, fresh] = _breaches.try_emplace(key);
    Breach& breach = found->second;
    // With counting false the age stands still, but the breach is still marked as seen below. An
    // excused wait is thus paused and later goes on from where it was, rather than starting again.
    if (!fresh && counting) {
        breach.counted += _world.GetTime().time - _lastCheckTime;
    }
    breach.seen = true;
    ++breach.checks;
    // Both limits must be met, the age and the number of sightings. The told flag keeps a lasting
    // state to a single report until it has been mended and breaks again.
    if (!breach.told && breach.counted + 1e-3 >= seconds && breach.checks >= checks) {
        breach.told = true;
        Tell(promise, seconds > 0.0 ? detail + " for " + Seconds(breach.counted + 1e-3) : detail, objects);
    }
}

void Watchman::TellOnce(const std::string& key, const std::string& promise, const std::string& detail,
                        const std::vector<const ww::Object*>& objects) {
    // No waiting time and one sighting: told at once, without a duration in the text. It is not
    // repeated while later checks keep finding the same key.
    Persisting(key, 0.0, 1, promise, detail, objects);
}

// The floor is the lowest walkable top; the building reaches as far as its walls,
// floors and roads (every collider and road point laid out in the scene).
void Watchman::LookAtScene() {
    if (_sceneSeen && _world.ActiveSceneName() == _scene) {
        return;
    }
    _sceneSeen = true;
    _scene = _world.ActiveSceneName();
    _hasBounds = false;
    _floor = std::numeric_limits<float>::max();
    // The corners start inside out, so the first point taken sets both of them.
    ww::Vec3 low(std::numeric_limits<float>::max());
    ww::Vec3 high(-std::numeric_limits<float>::max());
    const auto take = [&](const ww::Vec3& p) {
        low = glm::min(low, p);
        high = glm::max(high, p);
        _hasBounds = true;
    };
    for (const ww::BoxCollider* box : _world.FindAll<ww::BoxCollider>(true)) {
        if (box->AttachedBody()) {
            continue;  // what moves says nothing of the walls
        }
        const ww::Object& object = box->GetObject();
        const ww::Vec3 centre = object.Position() + object.Rotation() * box->Center();
        // Half the diagonal of the scaled box, the radius of a sphere that covers it however it is
        // turned. A box of 3 by 4 by 12 has a diagonal of 13 and reaches 6.5 each way.
        const float reach = glm::length(box->Size() * object.LossyScale()) * 0.5f;
        take(centre - ww::Vec3(reach));
        take(centre + ww::Vec3(reach));
    }
    for (const ww::NavSurface* surface : _world.FindAll<ww::NavSurface>(true)) {
        const ww::Object& object = surface->GetObject();
        const ww::Vec3 centre = object.Position() + object.Rotation() * surface->Center();
        // The top of the surface is its centre plus half its scaled height: a slab 0.2 thick
        // centred at -0.1 has its top at 0. The lowest top wins, so an upper storey does not raise
        // the floor.
        _floor = std::min(_floor, centre.y + surface->Size().y * 0.5f * object.LossyScale().y);
        take(centre);
    }
    for (const ZonePath* zone : _world.FindAll<ZonePath>(true)) {
        // Walks the zone's whole tree with a stack of its own. The road points lie in it, and they
        // stretch the bounds to where cars drive outside the walls.
        std::vector<const ww::Object*> open{&zone->GetObject()};
        while (!open.empty()) {
            const ww::Object* o = open.back();
            open.pop_back();
            take(o->Position());
            open.insert(open.end(), o->Children().begin(), o->Children().end());
        }
    }
    // Without a walkable surface the lowest point found stands in for the floor, or 0 when nothing
    // was found at all.
    if (_floor == std::numeric_limits<float>::max()) {
        _floor = _hasBounds ? low.y : 0.0f;
    }
    // If no point was taken, these corners are still inside out and mean nothing. CheckPlace tests
    // _hasBounds before using them.
    _boundsMin = low - ww::Vec3(kOutsideMargin);
    _boundsMax = high + ww::Vec3(kOutsideMargin);
}

// ------------------------------------------------------------------ the bays

// A repaired car leaves; a free bay of a flowing zone is given a car.
void Watchman::CheckBays() {
    const bool zonesFlow = SaveManager::Data().TutorialStage > 1;
    for (const CarBoxing* bay : Live<CarBoxing>(_world)) {
        const Car* car = bay->ActiveCar();
        if (!bay->IsEmpty() && car && car->RepairElements() <= 0) {
            // The car is part of the key, so the next car in the same bay begins its own wait at
            // zero. The age is paused while the driver queues at an unserved desk, because the car
            // then waits for the player.
            Persisting(Key("car leaves its bay", bay, car), kCarLeavesBaySeconds, 1, "car leaves its bay",
                       "the repaired car has stood in " + bay->GetObject().Name(),
                       {&bay->GetObject(), &car->GetObject(), bay->CarDriver()}, !DriverHeldByTheDesk(*bay));
        }
        const ZonePath* zone = bay->GetZonePath();
        if (bay->IsEmpty() && zonesFlow && zone && zone->GetObject().ActiveInHierarchy()) {
            // Keyed by the bay alone, since there is no car to name. The wait ends as soon as the
            // bay is taken, and is paused while the player stands in the way of the zone's cars.
            Persisting(Key("free bay gets a car", bay), kFreeBaySeconds, 1, "free bay gets a car",
                       "the open bay " + bay->GetObject().Name() + " has had no car (" +
                           std::to_string(zone->WaitingCars().size()) + " cars queue" + QueueNote(*zone) +
                           ")",
                       {&bay->GetObject()}, !PlayerHoldsUpTheCars(*zone));
        }
    }
}

// A car of the zone stands blocked with the mechanic at its bumper: the zone
// waits for the player, as it should.
bool Watchman::PlayerHoldsUpTheCars(const ZonePath& zone) const {
    const PlayerController* player = PlayerController::Instance();
    if (!player) {
        return false;
    }
    const ww::Vec3 me = player->GetObject().Position();
    for (const Car* car : Live<Car>(_world)) {
        const CarBay* bay = car->TargetBoxing();
        // A car counts as the zone's own either when it is heading for one of its bays or while it
        // still waits in its queue.
        const bool ofZone =
            (bay && bay->GetZonePath() == &zone) ||
            std::find(zone.WaitingCars().begin(), zone.WaitingCars().end(), car) != zone.WaitingCars().end();
        if (ofZone && car->IsBlocked() && glm::length(car->GetObject().Position() - me) < kHoldUpReach) {
            return true;
        }
    }
    return false;
}

// How many of the queue's cars stand blocked.
std::string Watchman::QueueNote(const ZonePath& zone) const {
    // Gives an empty text when no car is blocked. With three cars queueing and two blocked, the
    // caller's line reads "(3 cars queue, 2 of them blocked)".
    const std::vector<Car*> cars = zone.WaitingCars();
    int blocked = 0;
    for (const Car* car : cars) {
        blocked += car->IsBlocked() ? 1 : 0;
    }
    return blocked > 0 ? ", " + std::to_string(blocked) + " of them blocked" : std::string();
}

// The repaired car's driver stands in the queue of a desk nobody serves: the
// car waits for the player, not for the game.
bool Watchman::DriverHeldByTheDesk(const CarBoxing& bay) const {
    const ww::Object* driverObject = bay.CarDriver();
    const CarDriver* driver = driverObject ? driverObject->GetComponent<CarDriver>() : nullptr;
    // Only a driver on the way to the queue or to the desk can be held up by it. In any other
    // state, or where a link from bay to desk is missing, the answer is false and the car's wait
    // goes on counting.
    if (!driver || (driver->GetState() != CarDriver::State::moveToQueue &&
                    driver->GetState() != CarDriver::State::moveToCash)) {
        return false;
    }
    const ZonePath* zone = bay.GetZonePath();
    const ww::Object* deskObject = zone ? zone->Cash() : nullptr;
    const Cash* desk = deskObject ? deskObject->GetComponent<Cash>() : nullptr;
    return desk && !desk->CanPayMoney();
}

// Every driver in the queue of a served desk is served in time.
void Watchman::CheckDesks() {
    for (const Cash* desk : Live<Cash>(_world)) {
        // A desk that stops being served is skipped, which lets its drivers' breaches be dropped.
        // Unlike the pause used for the bays, their wait starts from zero once the desk is served
        // again.
        if (!desk->CanPayMoney()) {
            continue;
        }
        for (const ww::Ref<CarDriver>& queued : desk->Queue()) {
            // The queue holds references that read as null once their driver is gone.
            if (const CarDriver* driver = queued.Get()) {
                Persisting(Key("driver is served", desk, driver), kDriverServedSeconds, 1, "driver is served",
                           "a driver has waited at the served desk " + desk->GetObject().Name(),
                           {&desk->GetObject(), &driver->GetObject()});
            }
        }
    }
}

// Seconds in a lesson are counted only while the sensible style plays: the
// careless one may stand about as long as it likes.
void Watchman::CheckTutorial() {
    const SaveData& data = SaveManager::Data();
    const double now = _world.GetTime().time;
    const Autoplayer* bot = _world.FindSystem<Autoplayer>();
    // Without an autoplayer that is playing, no seconds are counted and no stage can overstay.
    const bool sensible = bot && bot->Playing() && bot->SensibleNow();
    if (data.TutorialStage != _stage) {
        _stage = data.TutorialStage;
        _sensibleSecondsInStage = 0.0;
    } else if (sensible && !data.CompleteTutorial) {
        // The whole time since the last check is credited by the style seen now. The check that
        // first sees a new stage only resets the count.
        _sensibleSecondsInStage += now - _lastCheckTime;
    }
    if (!data.CompleteTutorial && _sensibleSecondsInStage >= kTutorialStageSeconds) {
        TellOnce("tutorial stage left|" + std::to_string(_stage), "tutorial stage left",
                 "stage " + std::to_string(_stage) + " has lasted " + Seconds(_sensibleSecondsInStage) +
                     " of sensible play",
                 {});
    }
}

// ------------------------------------------------------------------ the money

void Watchman::CheckMoney() {
    // Held in 64 bits, as are the differences below, so the sums cannot overflow where the
    // wallet's own type might.
    const long long money = Monies::Money();
    if (money < 0) {
        TellOnce("wallet is never negative", "wallet is never negative",
                 "the wallet holds " + std::to_string(money), {});
    }
    // Starting with 100, earning 50 and spending 30 gives 120. A wallet of 125 is then off by 5
    // and is told, and the books go on from 125, so the same 5 is not found again at the next
    // check.
    const long long expected = _startMoney + _earned - _spent;
    if (money != expected) {
        // The difference is part of the key. The same gap arising at every check is told once,
        // while a gap of another size is told as a new breach.
        TellOnce("money is conserved|" + std::to_string(money - expected), "money is conserved",
                 "the wallet holds " + std::to_string(money) + " but " + std::to_string(_startMoney) + " + " +
                     std::to_string(_earned) + " earned - " + std::to_string(_spent) + " spent is " +
                     std::to_string(expected),
                 {});
        // Told once: from here on the books start again from what the wallet holds.
        _startMoney = money;
        _earned = 0;
        _spent = 0;
    }
}

// ------------------------------------------------------------------ places

void Watchman::CheckPlace(const ww::Object& object, const char* what, bool mustStandUp) {
    const ww::Vec3 p = object.Position();
    // Has to come first: comparisons with a NaN are false, so such a position would pass the floor
    // and bounds tests below unnoticed.
    if (!Finite(p)) {
        TellOnce(Key("at a real position", &object), "at a real position",
                 std::string("a ") + what + " is at no number", {&object});
        return;
    }
    if (p.y < _floor - kBelowFloor) {
        TellOnce(Key("above the floor", &object), "above the floor",
                 std::string("a ") + what + " is " + std::to_string(_floor - p.y) +
                     " m below the floor at (" + std::to_string(p.x) + ", " + std::to_string(p.z) + ")",
                 {&object});
    }
    // Leaving the box along a single axis is enough, and the margin is already part of both
    // corners.
    if (_hasBounds && (glm::any(glm::lessThan(p, _boundsMin)) || glm::any(glm::greaterThan(p, _boundsMax)))) {
        TellOnce(Key("inside the building", &object), "inside the building",
                 std::string("a ") + what + " is outside the building at (" + std::to_string(p.x) + ", " +
                     std::to_string(p.y) + ", " + std::to_string(p.z) + ")",
                 {&object});
    }
    if (mustStandUp) {
        // The dot product of two unit vectors is the cosine of the angle between them: 1 is
        // upright, 0.5 leans 60 degrees and 0 lies flat. Rounding can push it slightly past 1,
        // where acos gives NaN, hence the clamp. The factor turns radians into degrees.
        const float cosine = glm::dot(object.Up(), ww::Vec3(0.0f, 1.0f, 0.0f));
        const float lean = std::acos(std::clamp(cosine, -1.0f, 1.0f)) * 57.2957795f;
        // Written as a negated test so that a lean that is NaN fails it too. A plain "greater
        // than" would let it pass.
        if (!(lean <= kMostLeanDegrees)) {
            TellOnce(Key("upright", &object), "upright",
                     std::string("a ") + what + " leans " + std::to_string(static_cast<int>(lean)) +
                         " degrees from the vertical",
                     {&object});
        }
    }
}

// The map is the town, not a building: there only the numbers and the upright
// walkers are looked at.
void Watchman::CheckPlaces() {
    // Characters alone are held to the lean limit. Cars, carried items and money may be tilted and
    // are checked just for where they are.
    for (const Character* character : Live<Character>(_world)) {
        CheckPlace(character->GetObject(), "character", true);
    }
    for (const Car* car : Live<Car>(_world)) {
        CheckPlace(car->GetObject(), "car", false);
    }
    for (const Portable* item : Live<Portable>(_world)) {
        CheckPlace(item->GetObject(), "carried item", false);
    }
    for (const Money* bundle : Live<Money>(_world)) {
        CheckPlace(bundle->GetObject(), "money bundle", false);
    }
    for (const Suitcase* suitcase : Live<Suitcase>(_world)) {
        CheckPlace(suitcase->GetObject(), "suitcase", false);
    }
}

// ------------------------------------------------------------------ numbers

void Watchman::CheckCounts() {
    // The bound itself is still allowed. The key names the kind and not the number, so a count
    // that keeps growing is told once, and again only after it has been back within the bound at a
    // check.
    const auto bound = [this](const char* what, std::size_t count, int most) {
        if (static_cast<int>(count) > most) {
            TellOnce(std::string("under its bound|") + what, "under its bound",
                     std::to_string(count) + " " + what + " alive, more than " + std::to_string(most), {});
        }
    };
    bound("cars", Live<Car>(_world).size(), kMostCars);
    bound("drivers", Live<CarDriver>(_world).size(), kMostDrivers);
    bound("bots", Live<BotController>(_world).size(), kMostBots);
    // Bundles, desk notes and suitcases share one bound, the same three kinds whose sum the run
    // report takes for its peak.
    bound("money objects",
          Live<Money>(_world).size() + Live<MoneyCash>(_world).size() + Live<Suitcase>(_world).size(),
          kMostMoneyObjects);
    bound("effects", Live<ww::ParticleEffect>(_world).size(), kMostEffects);
}

// A pooled note or an item belongs to one holder at a time: listed twice (two
// desks' stacks, two pairs of hands) it has been handed out twice; listed while
// back in its pool, it will be.
void Watchman::CheckHandOuts() {
    // Maps each item to the first holder found listing it. It is built anew at every check, so an
    // item properly passed on between two checks is not taken for one held twice.
    std::map<const ww::Object*, const ww::Object*> holders;
    const auto hold = [&](const ww::Object* item, const ww::Object& holder, const char* what) {
        if (!item) {
            return;
        }
        // emplace leaves an existing entry alone, so when it fails, found still names the first
        // holder and both can be reported.
        const auto [found, fresh] = holders.emplace(item, &holder);
        if (!fresh) {
            TellOnce(Key("handed out once", item), "handed out once",
                     std::string("a ") + what + " is held twice", {item, found->second, &holder});
        } else if (!item->ActiveInHierarchy()) {
            // A key of its own, so that this is told even if the same item was already reported as
            // held twice.
            TellOnce(Key("handed out once|pooled", item), "handed out once",
                     std::string("a ") + what + " back in its pool is still held", {item, &holder});
        }
    };
    for (const Cash* desk : Live<Cash>(_world)) {
        for (const ww::Ref<MoneyCash>& note : desk->Stack()) {
            hold(note ? &note->GetObject() : nullptr, desk->GetObject(), "desk note");
        }
    }
    for (const Porter* porter : Live<Porter>(_world)) {
        for (const Portable* item : porter->Items()) {
            hold(item ? &item->GetObject() : nullptr, porter->GetObject(), "carried item");
        }
    }
}

// ------------------------------------------------------------------ the workers

void Watchman::CheckPairings() {
    // The pairing is kept on both sides, a bay knowing its worker and a bot its target bay. Each
    // side is gathered separately, because either can be wrong while the other looks right.
    std::map<const BotController*, std::vector<const CarBoxing*>> baysOfBot;
    std::map<const CarBoxing*, std::vector<const BotController*>> botsOfBay;
    for (const CarBoxing* bay : Live<CarBoxing>(_world)) {
        // A worker that is not a BotController gives null here and is left out of the count.
        if (const BotController* bot = ww::ComponentAs<BotController>(bay->Worker())) {
            baysOfBot[bot].push_back(bay);
        }
    }
    for (const BotController* bot : Live<BotController>(_world)) {
        if (const CarBoxing* bay = bot->TargetBoxing()) {
            botsOfBay[bay].push_back(bot);
        }
    }
    for (const auto& [bot, bays] : baysOfBot) {
        if (bays.size() > 1) {
            // With no waiting time, it is the number of checks that decides. A pairing caught
            // halfway through a change is forgiven if it is right again at the next check. More
            // than one bay is certain here, so naming the first two is within range.
            Persisting(Key("one bay per bot", bot), 0.0, kChecksBeforeWrongPairing, "one bay per bot",
                       "a bot is the worker of " + std::to_string(bays.size()) + " bays",
                       {&bot->GetObject(), &bays[0]->GetObject(), &bays[1]->GetObject()});
        }
    }
    for (const auto& [bay, bots] : botsOfBay) {
        if (bots.size() > 1) {
            Persisting(Key("one bot per bay", bay), 0.0, kChecksBeforeWrongPairing, "one bot per bay",
                       std::to_string(bots.size()) + " bots are sent to one bay",
                       {&bay->GetObject(), &bots[0]->GetObject(), &bots[1]->GetObject()});
        }
    }
    // A bay asking for an item is in its workers' queue or has a bot on the way:
    // else no bot will ever come (the player may, but the zone has stopped waiting).
    for (const WorkersController* workers : Live<WorkersController>(_world)) {
        const std::vector<CarBoxing*> queue = workers->CarBoxingsQueue();
        for (const CarBoxing* bay : Live<CarBoxing>(_world)) {
            // Passes over bays of other controllers, bays that ask for nothing, those that already
            // have a worker and those still queued. What remains is a request that nobody holds.
            if (bay->GetWorkersController() != workers || !bay->NeedTool() || bay->Worker() ||
                std::find(queue.begin(), queue.end(), bay) != queue.end()) {
                continue;
            }
            // Needs several checks in a row like the pairings above, since a job may be out of the
            // queue for a moment before its worker is set.
            Persisting(
                Key("job is waited for", bay), 0.0, kChecksBeforeWrongPairing, "job is waited for",
                "the bay " + bay->GetObject().Name() + " asks for an item no worker is waiting to bring",
                {&bay->GetObject()});
        }
    }
}

}  // namespace autoplay
