/*
 * Gathers the figures of one run in two ways. Events that must not be missed, such as earnings,
 * purchases and repairs, arrive through subscriptions, while the wallet, the tutorial stage, the
 * bonus buttons and the numbers alive are read from the world in EndFrame. Run-long subscriptions
 * are made in the constructor and scene-bound ones in BeginFrame, whenever the scene's name
 * changes. Earnings, purchases and repairs also stamp the shared time of last progress. ToJson
 * only reads what has been gathered, so it may be called at any moment and more than once.
 */
#include "autoplay/run_report.h"

#include "ads/ads_bonuses.h"
#include "ads/purchase_reports.h"
#include "autoplay/watchman.h"
#include "payments/car_driver.h"
#include "payments/cash.h"
#include "payments/money.h"
#include "people/bot_controller.h"
#include "platform/core/files.h"
#include "platform/core/object.h"
#include "roads/car.h"
#include "roads/zone_path.h"
#include "service/car_boxing.h"
#include "state/save_manager.h"

namespace autoplay {
namespace {

constexpr double kWalletSampleSeconds = 60.0;
constexpr double kCountSeconds = 1.0;

// These names are keys in the written JSON. A source that has no case here would come out as
// "other".
const char* SourceName(MoneySource source) {
    switch (source) {
        case MoneySource::deskNote:
            return "deskNotes";
        case MoneySource::bundle:
            return "bundles";
        case MoneySource::suitcase:
            return "suitcases";
        case MoneySource::timeAway:
            return "timeAway";
    }
    return "other";
}

// Alive means active in the scene: pooled objects wait inactive.
template <typename T>
int CountActive(const ww::World& world) {
    int count = 0;
    for (const T* component : world.FindAll<T>()) {
        if (component->GetObject().ActiveInHierarchy()) {
            ++count;
        }
    }
    return count;
}

}  // namespace

// The handlers capture this, so the report has to stay at one address. The subscription vectors
// are the last members declared and hence the first destroyed, before the maps and lists their
// handlers write to.
RunReport::RunReport(ww::World& world) : _world(world), _index(world) {
    _listening.push_back(Monies::OnEarn().Subscribe([this](MoneySource source, int amount) {
        _earned[source] += amount;
        Progress();
    }));
    // A spot is listed with the price it asks, however the payments into it came
    // (in pieces, between other spots, partly in an earlier session; 0 by video).
    _listening.push_back(
        PurchaseReports::OnSpotBought().Subscribe([this](const std::string& contentId, int price) {
            // The scene is noted at the moment of buying, since the active scene may be another
            // one by the time the report is written.
            _purchases.push_back({contentId, price, Now(), _world.ActiveSceneName()});
            Progress();
        }));
    // These go into the same list as the spots, with what was bought in the contentId field, so
    // the list keeps the order of buying across both kinds and Purchases() counts both.
    _listening.push_back(PurchaseReports::OnBought().Subscribe([this](const std::string& what, int price) {
        _purchases.push_back({what, price, Now(), _world.ActiveSceneName()});
        Progress();
    }));
}

RunReport::~RunReport() = default;

// Game time, not wall-clock time, stamps everything, which keeps the stamps comparable between
// runs of one seed.
double RunReport::Now() const {
    return _world.GetTime().time;
}

// ------------------------------------------------------------------ watching the game

void RunReport::BeginFrame() {
    WatchScene();
}

void RunReport::EndFrame() {
    SampleWallet();
    CountAlive();
    WatchTutorial();
    WatchBonuses();
}

// Each scene brings its own zones and bays: their repair notices are heard from
// the first frame of the scene on (a scene's objects go with it, and so do the
// subscriptions).
void RunReport::WatchScene() {
    const std::string& scene = _world.ActiveSceneName();
    if (scene == _watchedScene) {
        return;
    }
    _watchedScene = scene;
    // A history of visits and not a set: going from one scene to another and back leaves three
    // stamps.
    _scenes.push_back({Now(), scene});
    // Those of the scenes left behind ended with their objects.
    std::erase_if(_sceneListening, [](const ww::Subscription& s) { return !s.Active(); });
    // True takes in switched-off objects as well, so a zone or bay that opens later in the scene
    // is already being listened to.
    for (ZonePath* zone : _world.FindAll<ZonePath>(true)) {
        _sceneListening.push_back(zone->OnFixCarAction.Subscribe(
            [this](Car* car) { OnRepair(car ? ww::EnumName(car->StartDiagnosis()) : "unknown"); }));
    }
    for (CarBoxing* bay : _world.FindAll<CarBoxing>(true)) {
        _sceneListening.push_back(bay->OnPlayerFixCar.Subscribe([this](CarBoxing*) { ++_playerRepairs; }));
        _sceneListening.push_back(bay->OnCarExit.Subscribe([this](CarBoxing*) { ++_carsLeft; }));
    }
    for (Cash* desk : _world.FindAll<Cash>(true)) {
        _sceneListening.push_back(desk->OnDriverPay.Subscribe([this](Cash*) { ++_driversPaid; }));
    }
}

// Repaired cars that still stand in their bay (a driver on the way, or stuck).
int RunReport::RepairedCarsInBays() const {
    int staying = 0;
    for (const CarBoxing* bay : _world.FindAll<CarBoxing>()) {
        const Car* car = bay->ActiveCar();
        // The null test comes first and short-circuits, so a bay without a car is never asked for
        // its repairs. This is a count of the present moment, not a running tally like _carsLeft.
        staying += car && !bay->IsEmpty() && car->RepairElements() <= 0 ? 1 : 0;
    }
    return staying;
}

// Each repair adds one to its kind, one to its scene and one to the total, so the counts by kind
// and the counts by scene both sum to the total. The player's repairs come from a different event
// and are tallied apart.
void RunReport::OnRepair(const std::string& kind) {
    ++_repairs[kind];
    ++_repairsByScene[_world.ActiveSceneName()];
    ++_repairTotal;
    Progress();
}

void RunReport::SampleWallet() {
    // A long frame may pass several marks, and each gets its own entry at the exact mark with the
    // balance of now. A jump from 59 s to 185 s writes entries for 60, 120 and 180, all with the
    // same money. The small tolerance keeps rounding in the summed frame times from delaying a
    // mark by a frame.
    while (Now() + 1e-6 >= _nextWalletSample) {
        _wallet.emplace_back(_nextWalletSample, Monies::Money());
        _nextWalletSample += kWalletSampleSeconds;
    }
}

void RunReport::CountAlive() {
    if (Now() < _nextCount) {
        return;
    }
    // Counted from now and not from the missed mark, so a long frame leads to one count with no
    // catching up. A peak that rises and falls between two counts goes unseen.
    _nextCount = Now() + kCountSeconds;
    const auto peak = [this](const char* name, int count) { _peaks[name] = std::max(_peaks[name], count); };
    peak("cars", CountActive<Car>(_world));
    peak("drivers", CountActive<CarDriver>(_world));
    peak("bots", CountActive<BotController>(_world));
    // The three kinds are added before the peak is taken: it is the highest sum at one moment, not
    // the sum of three separate peaks.
    peak("moneyObjects",
         CountActive<Money>(_world) + CountActive<MoneyCash>(_world) + CountActive<Suitcase>(_world));
}

void RunReport::WatchTutorial() {
    const SaveData& data = SaveManager::Data();
    // The empty test guards back() and makes the first frame record the stage the run began with.
    // After that only changes are added: stages 0, 0, 1 leave two entries.
    if (_stages.empty() || _stages.back().second != data.TutorialStage) {
        _stages.emplace_back(Now(), data.TutorialStage);
    }
    // Latched, so the time is that of the first frame on which the tutorial was seen complete. A
    // save that starts out complete is stamped on the first frame.
    if (data.CompleteTutorial && !_tutorialCompleted) {
        _tutorialCompleted = true;
        _tutorialCompletedAt = Now();
    }
}

// A bonus is taken when its button starts counting down.
void RunReport::WatchBonuses() {
    for (const AdsBonusButton* button : _index.All<AdsBonusButton>(true)) {
        const std::string name = ww::EnumName(button->GetBonusType());
        const bool running = button->Running();
        // Only the step from not running to running is a bonus taken: off, on, on, off leaves one
        // stamp.
        if (running && !_bonusRunning[name]) {
            _bonuses.push_back({Now(), name});
        }
        _bonusRunning[name] = running;
    }
}

// ------------------------------------------------------------------ the report

int RunReport::Earned(MoneySource source) const {
    // Looked up with find because operator[] would insert an entry and cannot be used in a const
    // method.
    const auto found = _earned.find(source);
    return found == _earned.end() ? 0 : found->second;
}

nlohmann::json RunReport::ToJson() const {
    nlohmann::json report;
    const double gameSeconds = Now();
    // Written as text because many JSON readers hold numbers as doubles, which are exact only up
    // to 2^53, while the seed has 64 bits.
    report["seed"] = std::to_string(_seed);
    report["gameSeconds"] = gameSeconds;
    report["wallSeconds"] = _wallSeconds;
    // Game seconds per wall second: 3600 played in 60 gives 60. Without a wall time it is 0
    // instead of a division by zero.
    report["simulatedSpeed"] = _wallSeconds > 0.0 ? gameSeconds / _wallSeconds : 0.0;
    report["scene"] = _world.ActiveSceneName();
    report["money"] = Monies::Money();
    // Made an array explicitly, as are the lists below, so that an empty one is written as [] and
    // not as null.
    nlohmann::json wallet = nlohmann::json::array();
    for (const auto& [time, money] : _wallet) {
        wallet.push_back({{"time", time}, {"money", money}});
    }
    report["wallet"] = wallet;
    nlohmann::json purchases = nlohmann::json::array();
    for (const Purchase& p : _purchases) {
        purchases.push_back(
            {{"contentId", p.contentId}, {"price", p.price}, {"time", p.time}, {"scene", p.scene}});
    }
    report["purchases"] = purchases;
    nlohmann::json stages = nlohmann::json::array();
    for (const auto& [time, stage] : _stages) {
        stages.push_back({{"time", time}, {"stage", stage}});
    }
    report["tutorial"] = {
        {"stages", stages},
        {"completed", _tutorialCompleted},
        {"completedAt", _tutorialCompleted ? nlohmann::json(_tutorialCompletedAt) : nlohmann::json()}};
    nlohmann::json byKind = nlohmann::json::object();
    for (const auto& [kind, count] : _repairs) {
        byKind[kind] = count;
    }
    nlohmann::json byScene = nlohmann::json::object();
    for (const auto& [scene, count] : _repairsByScene) {
        byScene[scene] = count;
    }
    report["repairs"] = {{"total", _repairTotal},
                         {"byPlayer", _playerRepairs},
                         {"byKind", byKind},
                         {"byScene", byScene},
                         {"driversPaid", _driversPaid},
                         {"carsLeft", _carsLeft},
                         {"repairedInBays", RepairedCarsInBays()}};
    nlohmann::json earned = nlohmann::json::object();
    // The sources are listed by hand so that one that earned nothing still appears with 0. A new
    // source has to be added here as well as in SourceName.
    for (MoneySource source :
         {MoneySource::deskNote, MoneySource::bundle, MoneySource::suitcase, MoneySource::timeAway}) {
        earned[SourceName(source)] = Earned(source);
    }
    report["earned"] = earned;
    nlohmann::json bonuses = nlohmann::json::array();
    for (const Stamp& bonus : _bonuses) {
        bonuses.push_back({{"time", bonus.time}, {"bonus", bonus.what}});
    }
    report["bonuses"] = bonuses;
    nlohmann::json stuck = nlohmann::json::array();
    // The list belongs to someone else and is read only now, so it must still be alive when the
    // report is written.
    if (_stuck) {
        for (const StuckEpisode& episode : *_stuck) {
            // An episode that still lasts has a negative end and is written with null.
            stuck.push_back({{"start", episode.start},
                             {"end", episode.end >= 0.0 ? nlohmann::json(episode.end) : nlohmann::json()},
                             {"doing", episode.doing}});
        }
    }
    report["stuckEpisodes"] = stuck;
    nlohmann::json scenes = nlohmann::json::array();
    for (const Stamp& scene : _scenes) {
        scenes.push_back({{"time", scene.time}, {"scene", scene.what}});
    }
    report["scenes"] = scenes;
    nlohmann::json peaks = nlohmann::json::object();
    for (const auto& [name, count] : _peaks) {
        peaks[name] = count;
    }
    report["peakAlive"] = peaks;
    // Unlike the stuck episodes, the key is left out when no list was given. An empty list is
    // written as [], which tells a watched run with nothing broken from an unwatched one.
    if (_broken) {
        nlohmann::json broken = nlohmann::json::array();
        for (const BrokenPromise& promise : *_broken) {
            broken.push_back({{"time", promise.time},
                              {"seed", std::to_string(promise.seed)},
                              {"promise", promise.promise},
                              {"detail", promise.detail},
                              {"objects", promise.objects}});
        }
        report["brokenPromises"] = broken;
    }
    return report;
}

bool RunReport::Write(const std::string& path, std::string& error) const {
    std::string why;
    // The caller's error is touched only on failure.
    if (!ww::WriteWholeFile(path, ToJson().dump(2) + "\n", why)) {
        error = "cannot write the run report to " + path + ": " + why;
        return false;
    }
    return true;
}

}  // namespace autoplay
