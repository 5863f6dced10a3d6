#pragma once
// The figures of one run, gathered as the game plays and written as JSON by
// --report FILE at the end of the run (and on quit): the wallet each game-minute,
// every purchase, the tutorial's stages, repairs by kind, money earned by source,
// bonuses taken, the autoplayer's stuck episodes, the peak numbers of things
// alive and, with --watch, the promises broken. Only the wall-clock figures
// differ between two runs of one seed.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "autoplay/scene_index.h"
#include "platform/core/event.h"
#include "platform/core/world.h"
#include "state/monies.h"

namespace autoplay {

struct BrokenPromise;

struct StuckEpisode {
    double start = 0.0;  // game seconds: the last progress before it
    double end = -1.0;   // when progress came back; negative while it lasts
    std::string doing;   // what the autoplayer was trying
};

class RunReport : public ww::WorldSystem {
public:
    explicit RunReport(ww::World& world);
    ~RunReport() override;
    RunReport(const RunReport&) = delete;
    RunReport& operator=(const RunReport&) = delete;

    void SetSeed(std::uint64_t seed) { _seed = seed; }
    // The autoplayer tells of its stuck episodes (none are kept without it).
    void SetStuckEpisodes(const std::vector<StuckEpisode>* episodes) { _stuck = episodes; }
    // The watchman tells of the promises broken (listed only when it watches).
    void SetBrokenPromises(const std::vector<BrokenPromise>* broken) { _broken = broken; }
    void SetWallSeconds(double seconds) { _wallSeconds = seconds; }

    // Everything seen so far.
    nlohmann::json ToJson() const;
    // False with a message when the file cannot be written.
    bool Write(const std::string& path, std::string& error) const;

    // Money earned so far from one source; game seconds of the last purchase, repair or
    // earning (what the autoplayer counts as progress).
    int Earned(MoneySource source) const;
    double LastProgressTime() const { return _lastProgress; }
    int Repairs() const { return _repairTotal; }
    int Purchases() const { return static_cast<int>(_purchases.size()); }

    void BeginFrame() override;
    void EndFrame() override;

private:
    struct Purchase {
        std::string contentId;
        int price = 0;
        double time = 0.0;
        std::string scene;
    };
    struct Stamp {
        double time = 0.0;
        std::string what;
    };

    double Now() const;
    void WatchScene();
    int RepairedCarsInBays() const;
    void OnRepair(const std::string& kind);
    void Progress() { _lastProgress = Now(); }
    void SampleWallet();
    void CountAlive();
    void WatchTutorial();
    void WatchBonuses();

    ww::World& _world;
    SceneIndex _index;  // the bonus buttons, looked at every frame
    std::uint64_t _seed = 0;
    double _wallSeconds = 0.0;
    std::vector<std::pair<double, int>> _wallet;  // game time, balance
    double _nextWalletSample = 0.0;
    std::vector<Purchase> _purchases;
    std::vector<std::pair<double, int>> _stages;
    bool _tutorialCompleted = false;
    double _tutorialCompletedAt = -1.0;
    std::map<std::string, int> _repairs;
    std::map<std::string, int> _repairsByScene;
    int _repairTotal = 0;
    int _playerRepairs = 0;
    int _driversPaid = 0;  // drivers who paid at a desk
    int _carsLeft = 0;     // cars let go by their bay after the repair
    std::map<MoneySource, int> _earned;
    std::vector<Stamp> _bonuses;
    std::map<std::string, bool> _bonusRunning;
    std::vector<Stamp> _scenes;
    const std::vector<StuckEpisode>* _stuck = nullptr;
    const std::vector<BrokenPromise>* _broken = nullptr;
    std::map<std::string, int> _peaks;
    double _nextCount = 0.0;
    double _lastProgress = 0.0;
    std::string _watchedScene;
    std::vector<ww::Subscription> _listening;       // the wallet and the purchases
    std::vector<ww::Subscription> _sceneListening;  // the scene's zones, bays and desks
};

}  // namespace autoplay
