// The autoplayer's frame: who has the controls, when it thinks, what it watches
// for a stuck episode, and what it reads of the player. What it does is in the
// other autoplayer_*.cpp files: the panels and buttons, the errands in a garage,
// the purchases, the moves between buildings, the walking, the careless style.

#include "autoplay/autoplayer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <type_traits>

#include "autoplay/autoplayer_reading.h"
#include "people/character.h"
#include "people/player_controller.h"
#include "platform/core/log.h"
#include "service/car_boxing.h"
#include "service/portable.h"
#include "service/porter.h"
#include "service/tool_box.h"
#include "state/monies.h"

namespace autoplay {
namespace {

constexpr int kThinkEveryFrames = 5;
constexpr double kReplanSeconds = 1.0;   // the walk is planned again this often
constexpr float kCornerReached = 0.35f;  // metres from a corner of the walk: on to the next
constexpr double kAvoidSeconds = 45.0;   // a goal the bot got stuck on is left alone this long
constexpr float kStillReach = 1.0f;      // metres a walking player must get from where it stood to be going

}  // namespace

Autoplayer::Autoplayer(ww::World& world)
    : _world(world), _index(world), _finger(world), _walk(kCornerReached, kReplanSeconds) {
    _onInjected = _world.System<ww::input::InputSystem>().OnInjected.Subscribe(
        [this](const ww::input::InputEvent& event) { OnInjected(event); });
    _onChangeMoney =
        Monies::OnChangeMoney().Subscribe([this](int) { _lastProgress = _world.GetTime().time; });
}

Autoplayer::~Autoplayer() = default;

void Autoplayer::Start(std::uint64_t seed, Style style) {
    _random.seed(seed ^ 0x5eed0fb07ULL);
    _carelessRandom.seed(seed ^ 0xca7e1e55ULL);
    _style = style;
    _turn = CarelessTurn();
    _playing = true;
    _lastProgress = _world.GetTime().time;
    _world.System<RunReport>().SetStuckEpisodes(&_stuck);
}

// ------------------------------------------------------------------ taking over

void Autoplayer::AllowTakeover(double idleSeconds) {
    _takeover = true;
    _idleSeconds = idleSeconds;
}

bool Autoplayer::SensibleNow() const {
    return _playing && !PlayerHasControl() &&
           (_style == Style::sensible || _turn.kind == CarelessTurn::Kind::sensible);
}

bool Autoplayer::PlayerHasControl() const {
    return _takeover && (_playerPointersDown > 0 || _mouseDown ||
                         _world.GetTime().unscaledTime - _lastPlayerInput < _idleSeconds);
}

// Every event that is not the bot's own is the person's. A finger, a click or a
// key lets the bot's thumb up at once, before the person's event is queued, so
// the joystick is theirs from their first touch. A mouse that only hovers is no touch.
void Autoplayer::OnInjected(const ww::input::InputEvent& event) {
    if (!_takeover) {
        return;
    }
    bool touch = false;
    std::visit(
        [&](const auto& e) {
            using E = std::decay_t<decltype(e)>;
            if constexpr (std::is_same_v<E, ww::input::PointerDown> ||
                          std::is_same_v<E, ww::input::PointerUp> ||
                          std::is_same_v<E, ww::input::PointerMove>) {
                if (e.pointerId == BotFinger::kSteeringPointer || e.pointerId == BotFinger::kTappingPointer) {
                    return;
                }
                if constexpr (std::is_same_v<E, ww::input::PointerDown>) {
                    touch = true;
                    if (e.pointerId == 0) {
                        _mouseDown = true;
                    } else {
                        ++_playerPointersDown;
                    }
                } else if constexpr (std::is_same_v<E, ww::input::PointerUp>) {
                    touch = true;
                    if (e.pointerId == 0) {
                        _mouseDown = false;
                    } else {
                        _playerPointersDown = std::max(0, _playerPointersDown - 1);
                    }
                } else {
                    touch = e.pointerId != 0 || _mouseDown;
                }
            } else if constexpr (std::is_same_v<E, ww::input::KeyDown> ||
                                 std::is_same_v<E, ww::input::KeyUp>) {
                touch = true;
            }
        },
        event);
    if (touch) {
        _lastPlayerInput = _world.GetTime().unscaledTime;
        _finger.Lift();
    }
}

// ------------------------------------------------------------------ each frame

void Autoplayer::BeginFrame() {
    if (!_playing) {
        return;
    }
    if (_style == Style::careless && TurnClock() >= _turn.until && !PlayerHasControl()) {
        NextCarelessTurn();
    }
    if (SensibleNow()) {
        WatchProgress();
    }
    if (_world.ActiveSceneName() != _scene) {
        EnterScene(_world.ActiveSceneName());
    }
    if (PlayerHasControl()) {
        _doing = "waiting: the player has the controls";
        _finger.Lift();
        return;
    }
    if (!Player()) {
        _finger.Lift();
        _doing = "waiting for the scene";
        return;
    }
    if (!SensibleNow()) {
        PlayCareless();
        return;
    }
    if (--_thinkCountdown <= 0) {
        _thinkCountdown = kThinkEveryFrames;
        Think();
    }
    Walk();
}

// What was learnt of the last scene's objects does not carry over.
void Autoplayer::EnterScene(const std::string& scene) {
    _scene = scene;
    _idleSince = -1.0;
    _officeCheapest.Clear();
    _avoidUntil.Clear();
    _officeDesk = nullptr;
    _goal = Goal();
    _index.Forget();
}

// No money in or out, no purchase and no repair for a game-minute is a stuck
// episode; it lasts until progress comes back. While the bot stands in a panel
// a game-minute without its wallet moving is one too, whatever the workers do,
// and so is a game-minute of wanting to walk without getting anywhere.
void Autoplayer::WatchProgress() {
    const double now = _world.GetTime().time;
    double last = std::max(_lastProgress, _world.System<RunReport>().LastProgressTime());
    if (_inPanelSince >= 0.0) {
        // Standing in a panel, only the bot's own wallet moving counts: the
        // workers' repairs go on without it and say nothing of the panel.
        last = std::max(_lastProgress, _inPanelSince);
    }
    last = std::min(last, StandingStillSince(now));
    const bool open = !_stuck.empty() && _stuck.back().end < 0.0;
    if (open && last > _stuck.back().start) {
        _stuck.back().end = last;
        ww::Log::Info("Autoplay: going again at " + std::to_string(static_cast<int>(last)) + " s");
        return;
    }
    if (!open && now - last >= kStuckSeconds) {
        _stuck.push_back({last, -1.0, _doing});
        ww::Log::Info("Autoplay: stuck since " + std::to_string(static_cast<int>(last)) + " s while " +
                      _doing);
        // Leave what did not work alone for a while and look around.
        if (const ww::Object* object = _goal.object.Get()) {
            _avoidUntil.Set(object, now + kAvoidSeconds);
        }
        const float angle = std::uniform_real_distribution<float>(0.0f, 6.2831853f)(_random);
        _sidestep = ww::Vec2(std::cos(angle), std::sin(angle));
        _sidestepUntil = now + 3.0;
    }
}

// Since when the player has wanted to walk and not got further than a step from
// where it stood: the workers' repairs say nothing of a player held in a corner.
// One who has arrived, has nothing to walk to or cannot move (in a panel, or
// while the game holds the joystick) is waiting, not stuck: the time is now.
double Autoplayer::StandingStillSince(double now) {
    const ww::Object* player = Player();
    const PlayerController* controller = player ? player->GetComponent<PlayerController>() : nullptr;
    const ww::Vec3 me = PlayerPosition();
    const bool wantsToWalk = _goal.valid && _inPanelSince < 0.0 && controller && !controller->LockMove() &&
                             FlatDistance(me, _goal.point) > _goal.radius;
    if (!wantsToWalk || _stillSince < 0.0 || FlatDistance(me, _stillAt) > kStillReach) {
        _stillAt = me;
        _stillSince = now;
    }
    return _stillSince;
}

void Autoplayer::Think() {
    // The bays and boxes are looked at by several rules: once a think.
    _bays = _index.All<CarBoxing>();
    _boxes = _index.All<ToolBox>();
    const bool inPanel = HandlePanels();
    if (!inPanel) {
        _inPanelSince = -1.0;
        _videoTaps = 0;
    } else if (_inPanelSince < 0.0) {
        _inPanelSince = _world.GetTime().time;
    }
    if (inPanel) {
        _goal = Goal();
        _finger.Lift();
        return;
    }
    if (TapBonusButtons()) {
        return;
    }
    if (DropUselessItems()) {
        return;
    }
    WatchIdle();
    _goal = ChooseGoal();
    const std::string doing = _goal.valid ? _goal.doing : "nothing to do";
    if (doing != _doing && std::getenv("WRENCH_AUTOPLAY_TRACE")) {
        const ww::Vec3 me = PlayerPosition();
        ww::Log::Info("Autoplay " + std::to_string(_world.GetTime().time) + " at (" + std::to_string(me.x) +
                      ", " + std::to_string(me.z) + ") money " + std::to_string(Money()) + ": " + doing);
    }
    _doing = doing;
}

// ------------------------------------------------------------------ reading the player

ww::Object* Autoplayer::Player() const {
    PlayerController* player = PlayerController::Instance();
    return player && player->GetObject().ActiveInHierarchy() ? &player->GetObject() : nullptr;
}

ww::Vec3 Autoplayer::PlayerPosition() const {
    const ww::Object* player = Player();
    return player ? player->Position() : ww::Vec3(0.0f);
}

std::vector<int> Autoplayer::CarriedTypes() const {
    std::vector<int> types;
    const ww::Object* player = Player();
    const Character* character = player ? player->GetComponent<Character>() : nullptr;
    if (const Porter* porter = character ? character->Porter() : nullptr) {
        for (const Portable* item : porter->Items()) {
            types.push_back(static_cast<int>(item->ItemType()));
        }
    }
    return types;
}

int Autoplayer::Money() const {
    return Monies::Money();
}

bool Autoplayer::Avoided(const ww::Object* object) const {
    const double* until = _avoidUntil.Find(object);
    return until && *until > _world.GetTime().time;
}

}  // namespace autoplay
