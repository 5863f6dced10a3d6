#pragma once
// The autoplayer (--autoplay): a player that plays the whole progression by
// itself through the input path alone. Each frame it looks at the scene as a
// player looks at the screen — the bubbles over the bays, the tool boxes, the
// queue and the notes on the desk, the prices on the floor pads, the panels and
// buttons of the HUD — picks what to do, and does it with the joystick (walking
// along the floor's walkable area) and taps on buttons. Its own choices draw on
// its own random numbers, so a seed gives the same run.
//
// It notices when it is stuck: a game-minute without money, a purchase or a
// repair (in a panel: without its wallet moving) is a stuck episode, kept for the run report, and it tries
// something else. The careless style (--autoplay careless) plays like a new player who does not know the
// rules: it stands in the way, buys in any order, leaves pads and tool boxes half-way, fills its hands with
// what nobody needs, taps everything (greyed buttons too, twice), pauses, loses focus and wanders off to the
// map, and idles; now and then it hands over to the sensible style for a while, so that the game gets on. Its
// turns are drawn from the seed as well. In the window a person can take over at any moment: any touch, click
// or steering key and the bot lets go, until the player has been idle a few seconds.

#include <cstdint>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "autoplay/bot_finger.h"
#include "autoplay/planned_walk.h"
#include "autoplay/run_report.h"
#include "autoplay/scene_index.h"
#include "platform/core/event.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/object_memo.h"
#include "platform/core/ref.h"
#include "platform/core/world.h"
#include "platform/input/input_system.h"

class BuildingEnter;
class CarBoxing;
class ToolBox;

namespace autoplay {

class Autoplayer : public ww::WorldSystem {
public:
    static constexpr double kStuckSeconds = 60.0;
    static constexpr double kDefaultIdleSeconds = 3.0;

    enum class Style { sensible, careless };

    // A stretch of the careless style: one thing done carelessly, or a hand-over
    // to the sensible style.
    struct CarelessTurn {
        enum class Kind {
            sensible,
            standInTheWay,
            buyAnyPad,
            leaveHalfWay,
            takeUnneeded,
            dropEverything,
            tapAround,
            pause,
            loseFocus,
            mapAndBack,
            idle,
        };
        Kind kind = Kind::sensible;
        double until = 0.0;  // unscaled time the turn ends
        int step = 0;
        double stepUntil = 0.0;
        ww::Vec3 point{0.0f};
        ww::Ref<const ww::Object> target;
    };

    explicit Autoplayer(ww::World& world);
    ~Autoplayer() override;
    Autoplayer(const Autoplayer&) = delete;
    Autoplayer& operator=(const Autoplayer&) = delete;

    // Starts playing; the seed draws the bot's own choices.
    void Start(std::uint64_t seed, Style style = Style::sensible);
    bool Playing() const { return _playing; }
    Style GetStyle() const { return _style; }
    // The sensible style has the controls now (in the careless style: during its
    // hand-overs), and the player does not.
    bool SensibleNow() const;
    // In the window: a person's input takes over until they have been idle this long (real seconds).
    void AllowTakeover(double idleSeconds = kDefaultIdleSeconds);
    bool PlayerHasControl() const;

    const std::vector<StuckEpisode>& StuckEpisodes() const { return _stuck; }
    // What the bot is doing now, in a few words ("repair bay /Zone1/Bays/Bay0").
    const std::string& Doing() const { return _doing; }

    void BeginFrame() override;

private:
    struct Goal {
        std::string doing;
        ww::Vec3 point{0.0f};
        float radius = 0.5f;
        ww::Ref<const ww::Object> object;  // what the walk is for, while it lasts
        bool valid = false;
    };

    // --- the careless style (autoplayer_careless.cpp)
    void PlayCareless();
    void NextCarelessTurn();
    void ThinkCareless();
    void AnswerPanelCarelessly();
    bool TapSomething();
    void StandInTheWay();
    void BuyAnyPad();
    void LeaveHalfWay();
    void TakeUnneeded();
    void DropEverything();
    void PauseTheGame();
    void LookAway();
    void WanderToTheMap();
    void PressKey(ww::input::Key key);
    void LoseFocus(bool lost);
    bool PanelShown() const;
    template <class T>
    const T* AnyOf(std::vector<T*> candidates);
    double TurnClock() const;
    double Draw(double low, double high);
    void WalkTo(const std::string& doing, const ww::Vec3& point, float radius, const ww::Object* object);

    // --- the player's hands back (window)
    void OnInjected(const ww::input::InputEvent& event);

    // --- each frame: thinking, and watching for a stuck episode (autoplayer.cpp)
    void EnterScene(const std::string& scene);
    void Think();
    void WatchProgress();
    double StandingStillSince(double now);

    // --- reading the player (autoplayer.cpp)
    ww::Object* Player() const;
    ww::Vec3 PlayerPosition() const;
    std::vector<int> CarriedTypes() const;
    int Money() const;
    bool Avoided(const ww::Object* object) const;

    // --- panels and buttons (autoplayer_panels.cpp)
    bool TapOnce(const ww::ui::Button* button);
    void TapVideoElsePlain(const ww::ui::Button* video, const ww::ui::Button* plain);
    bool HandlePanels();
    bool ClaimMoneyWhileAway();
    bool OpenSuitcase();
    bool TakeBonusOffer();
    bool UpgradePassiveBox();
    bool ShopInOffice();
    bool BuyInOffice(const ww::Object& root, int& cheapest);
    std::vector<ww::ui::Button*> OfficeBuyButtons(const ww::Object& root) const;
    void CloseOffice(const ww::Object& root);
    bool TapBonusButtons();
    bool DropUselessItems();

    // --- errands in a garage (autoplayer_errands.cpp)
    Goal ChooseGoal();
    bool TutorialShowing() const;
    bool TutorialGoal(Goal& goal);
    bool KeepFilling(Goal& goal);
    bool CarryToBay(Goal& goal);
    bool FetchForBay(Goal& goal);
    bool ServeDesk(Goal& goal);
    bool CollectNotes(Goal& goal, int atLeast);
    bool PickUpMoney(Goal& goal);
    bool EmptyPassiveBox(Goal& goal);

    // --- purchases (autoplayer_purchases.cpp)
    bool BuySpot(Goal& goal);
    bool OpensABay(const ww::Object& spot) const;
    int SpotPrice(const ww::Object& spot) const;
    bool VisitOffice(Goal& goal);
    int OfficeCheapest(const ww::Object* desk) const;

    // --- leaving a garage, and the town map (autoplayer_buildings.cpp)
    bool LeaveForMap(Goal& goal);
    bool NextBuildingAffordable() const;
    bool BoughtOut() const;
    void WatchIdle();
    bool NothingToDoHere() const;
    int IdleBuildingsNote() const;
    bool Idle(const std::string& scene) const;
    bool NewerBuildingAffordable() const;
    bool WorthGoingElsewhere() const;
    bool PlayTheMap(Goal& goal);
    const BuildingEnter* BuildingToEnter() const;

    // --- walking (autoplayer_walking.cpp)
    void Walk();
    void SteerTowards(const ww::Vec3& point);

    ww::World& _world;
    // The scene's bays, desks, pads, panels and pickups, looked up a few times a
    // second rather than a dozen times a think (reading it fills the cache).
    mutable SceneIndex _index;
    BotFinger _finger;
    std::mt19937_64 _random;
    bool _playing = false;
    Style _style = Style::sensible;
    // The careless style's own numbers: the sensible style's draws stay as they are.
    std::mt19937_64 _carelessRandom;
    CarelessTurn _turn;
    bool _focusLost = false;

    // takeover
    bool _takeover = false;
    double _idleSeconds = kDefaultIdleSeconds;
    double _lastPlayerInput = -1e9;
    int _playerPointersDown = 0;
    bool _mouseDown = false;

    // thinking
    int _thinkCountdown = 0;
    double _tapReadyAt = 0.0;
    int _videoTaps = 0;  // video taps in the panel up now that brought no video
    Goal _goal;
    std::vector<CarBoxing*> _bays;
    std::vector<ToolBox*> _boxes;
    std::string _doing = "starting";
    std::string _scene;
    double _idleSince = -1.0;            // since when there has been nothing to do here
    ww::ObjectMemo<double> _avoidUntil;  // goals left alone until then
    int _officeStep = 0;
    int _officeScrolls = 0;
    ww::ObjectMemo<int> _officeCheapest;    // each desk's cheapest offer seen (none: go and look)
    ww::Ref<const ww::Object> _officeDesk;  // the desk last walked to
    int _mapCheapest = 3000;  // the town's cheapest building for sale, once seen; before that a guess
    bool _mapSeen = false;
    std::set<int> _openBuildings{0};         // the entrances seen open on the map
    std::set<std::string> _boughtOutScenes;  // buildings with nothing left to buy
    // Buildings left with no bay open and no pad the wallet held: the cheapest pad
    // seen there (INT_MAX: none at all). Worth going back to once that is in the wallet.
    std::map<std::string, int> _idleScenes;

    // walking
    PlannedWalk _walk;
    ww::Vec3 _lastCheckPosition{0.0f};
    double _lastCheckTime = 0.0;
    double _sidestepUntil = -1.0;
    ww::Vec2 _sidestep{0.0f};

    // stuck episodes
    double _lastProgress = 0.0;
    int _lastMoney = 0;
    double _inPanelSince = -1.0;  // game time the bot began answering the panel up now (negative: none)
    ww::Vec3 _stillAt{0.0f};      // where the player stood when it last got a step further on a walk
    double _stillSince = -1.0;    // and when (negative: not yet)
    std::vector<StuckEpisode> _stuck;

    ww::Subscription _onInjected;
    ww::Subscription _onChangeMoney;
};

}  // namespace autoplay
