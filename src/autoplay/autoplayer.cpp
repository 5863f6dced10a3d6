#include "autoplay/autoplayer.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <type_traits>

#include <glm/geometric.hpp>

#include "ads/ads_bonuses.h"
#include "payments/car_driver.h"
#include "payments/cash.h"
#include "payments/money.h"
#include "payments/passive_box.h"
#include "payments/passive_boxing.h"
#include "payments/passive_income.h"
#include "payments/suitcase_panel.h"
#include "payments/ui_controller.h"
#include "people/character.h"
#include "people/joystick.h"
#include "people/player_controller.h"
#include "platform/core/log.h"
#include "platform/nav/nav.h"
#include "platform/publishing/publisher.h"
#include "platform/ui/controls.h"
#include "platform/ui/graphics.h"
#include "platform/ui/ui_system.h"
#include "progression/office_panels.h"
#include "progression/secretaring.h"
#include "progression/secretary.h"
#include "progression/unlock_zone.h"
#include "service/car_boxing.h"
#include "service/portable.h"
#include "service/porter.h"
#include "service/tool_box.h"
#include "state/monies.h"
#include "world/building_enter.h"

// The tutorials' pointer arrives with the tutorials; until then there is none to follow.
#if __has_include("tutorials/tutorial_arrow.h")
#include "tutorials/tutorial_arrow.h"
#define WRENCH_HAS_TUTORIAL_ARROW 1
#endif

namespace autoplay {
namespace {

constexpr int kThinkEveryFrames = 5;
constexpr double kTapPause = 0.4;           // game seconds between two taps: the HUD answers first
constexpr int kVideoTaps = 3;               // video taps that bring nothing up before the plain choice
constexpr double kReplanSeconds = 1.0;      // the walk is planned again this often
constexpr float kCornerReached = 0.35f;     // metres from a corner of the walk: on to the next
constexpr double kMovedCheckSeconds = 1.5;  // a walker that moved less than this far is blocked
constexpr float kMovedAtLeast = 0.4f;
constexpr double kSidestepSeconds = 0.7;
constexpr double kAvoidSeconds = 45.0;  // a goal the bot got stuck on is left alone this long
constexpr int kManyNotes = 8;           // this many notes on a desk come before fetching items
constexpr int kPassiveBoxWorthAVisit = 15;
constexpr int kMostScrollsPerVisit = 8;  // drags of an office list before the bot gives up on a row
constexpr double kIdleSeconds = 10.0;    // nothing to do for this long: the building is idle
constexpr float kBayPadReach = 2.5f;     // metres from a closed bay to the pad that opens it

ww::Vec2 Flat(const ww::Vec3& v) {
    return ww::Vec2(v.x, v.z);
}

float FlatDistance(const ww::Vec3& a, const ww::Vec3& b) {
    return glm::length(Flat(a) - Flat(b));
}

bool ParseInt(const std::string& text, int& value) {
    const char* begin = text.data();
    const char* end = begin + text.size();
    const auto [ptr, error] = std::from_chars(begin, end, value);
    return error == std::errc() && ptr == end;
}

// Where a person stands to touch an object's trigger: its child "Trigger" (or
// "Pad"), else the object itself.
ww::Vec3 StandPoint(const ww::Object& object) {
    for (const char* child : {"Trigger", "Pad"}) {
        if (const ww::Object* trigger = object.Find(child)) {
            ww::Vec3 p = trigger->Position();
            p.y = object.Position().y;
            return p;
        }
    }
    return object.Position();
}

bool Shown(const ww::Object* object) {
    return object && object->ActiveInHierarchy();
}

// The first active object with this tag (the doors out of a garage).
const ww::Object* FindActiveWithTag(const ww::World& world, std::string_view tag) {
    std::vector<const ww::Object*> open;
    for (const ww::Object* root : world.Roots()) {
        open.push_back(root);
    }
    while (!open.empty()) {
        const ww::Object* o = open.back();
        open.pop_back();
        if (!o->ActiveSelf()) {
            continue;
        }
        if (o->CompareTag(tag)) {
            return o;
        }
        for (const ww::Object* child : o->Children()) {
            open.push_back(child);
        }
    }
    return nullptr;
}

}  // namespace

Autoplayer::Autoplayer(ww::World& world)
    : _world(world), _index(world), _finger(world), _walk(kCornerReached, kReplanSeconds) {
    _world.System<ww::input::InputSystem>().OnInjected.Subscribe(
        this, [this](const ww::input::InputEvent& event) { OnInjected(event); });
    Monies::OnChangeMoney().Subscribe(this, [this](int) { _lastProgress = _world.GetTime().time; });
}

Autoplayer::~Autoplayer() {
    Monies::OnChangeMoney().UnsubscribeAll(this);
}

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
        // What was learnt of the last scene's objects does not carry over.
        _scene = _world.ActiveSceneName();
        _idleSince = -1.0;
        _officeCheapest.Clear();
        _avoidUntil.Clear();
        _officeDesk = nullptr;
        _goal = Goal();
        _index.Forget();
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

// No money in or out, no purchase and no repair for a game-minute is a stuck
// episode; it lasts until progress comes back. While the bot stands in a panel
// a game-minute without its wallet moving is one too, whatever the workers do.
void Autoplayer::WatchProgress() {
    const double now = _world.GetTime().time;
    double last = std::max(_lastProgress, _world.System<RunReport>().LastProgressTime());
    if (_inPanelSince >= 0.0) {
        // Standing in a panel, only the bot's own wallet moving counts: the
        // workers' repairs go on without it and say nothing of the panel.
        last = std::max(_lastProgress, _inPanelSince);
    }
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

// ------------------------------------------------------------------ reading the scene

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

// Each desk's cheapest offer seen; 0 (go and look) before the first visit.
int Autoplayer::OfficeCheapest(const ww::Object* desk) const {
    const int* seen = _officeCheapest.Find(desk);
    return seen ? *seen : 0;
}

// The price written on the pad; INT_MAX when it shows none that can be read.
int Autoplayer::SpotPrice(const ww::Object& spot) const {
    const ww::ui::Label* label = spot.GetComponentInChildren<ww::ui::Label>();
    int price = INT_MAX;
    if (!label || !ParseInt(label->Text(), price)) {
        return INT_MAX;
    }
    return price;
}

// ------------------------------------------------------------------ panels and buttons

bool Autoplayer::TapOnce(const ww::ui::Button* button) {
    if (!button || _world.GetTime().time < _tapReadyAt || !_finger.CanTap(*button)) {
        return false;
    }
    _finger.Tap(*button);
    _tapReadyAt = _world.GetTime().time + kTapPause;
    return true;
}

// A video first, as a player after the bigger reward would. When a few video
// taps brought no video up (none was ready, or it failed to show) and the panel
// is still there, the plain choice: tapping a dead video button again and again
// would hold the bot in the panel for good. A tap can miss while the panel is
// still coming up, so one miss is not taken for a dead button.
void Autoplayer::TapVideoElsePlain(const ww::ui::Button* video, const ww::ui::Button* plain) {
    const ww::publishing::Publisher* service = ww::publishing::Publisher::Instance();
    if (service && service->AdOnScreen()) {
        _videoTaps = 0;  // the video came up
        return;
    }
    if (_videoTaps < kVideoTaps && TapOnce(video)) {
        ++_videoTaps;
        return;
    }
    TapOnce(plain);
}

// A panel on the screen is answered before anything else: the joystick is off
// while one is up. True while one is up.
bool Autoplayer::HandlePanels() {
    const auto button = [](const ww::Object* root, const char* path) -> ww::ui::Button* {
        const ww::Object* o = root ? root->Find(path) : nullptr;
        return o ? o->GetComponent<ww::ui::Button>() : nullptr;
    };
    // Money for the time away: doubled by a video when one is offered.
    for (PassiveIncome* income : _index.All<PassiveIncome>()) {
        const ww::Object* panel = income->GetObject().Find("Panel");
        if (Shown(panel)) {
            _doing = "claiming the money earned while away";
            TapVideoElsePlain(button(panel, "Card/AdClaim"), button(panel, "Card/Claim"));
            return true;
        }
    }
    // A suitcase: ten times its money by a video, else what it holds.
    if (UIController* hud = UIController::Instance()) {
        if (SuitcasePanel* suitcase = hud->GetSuitcasePanel(); suitcase && Shown(&suitcase->GetObject())) {
            _doing = "opening a suitcase";
            const ww::Object* panel = &suitcase->GetObject();
            TapVideoElsePlain(button(panel, "Window/Video"), button(panel, "Window/Take"));
            return true;
        }
    }
    // A bonus offer: watch the video.
    for (AdsBonuses* bonuses : _index.All<AdsBonuses>()) {
        if (Shown(bonuses->Panel())) {
            _doing = "taking a bonus";
            TapVideoElsePlain(bonuses->AdsButton(), bonuses->CloseButton());
            return true;
        }
    }
    // A passive box's upgrade: bought when the money is there, else closed.
    if (PassiveBoxing* boxing = PassiveBoxing::Instance(); boxing && Shown(boxing->Panel())) {
        _doing = "upgrading a passive box";
        if (!TapOnce(button(boxing->Panel(), "Card/Buy"))) {
            TapOnce(button(boxing->Panel(), "Card/Close"));
        }
        return true;
    }
    // The office: every affordable worker, then the upgrades, then close.
    if (Secretaring* office = Secretaring::Instance(); office && office->IsOpen()) {
        _doing = "shopping in the office";
        const ww::Object& root = office->GetObject();
        std::vector<ww::ui::Button*> buys;
        int cheapest = INT_MAX;
        for (WorkerPanel* row : root.GetComponentsInChildren<WorkerPanel>()) {
            buys.push_back(row->BuyButton());
        }
        for (UnlockPanel* row : root.GetComponentsInChildren<UnlockPanel>()) {
            buys.push_back(row->BuyButton());
        }
        for (UpgradePanel* row : root.GetComponentsInChildren<UpgradePanel>()) {
            buys.push_back(row->BuyButton());
        }
        for (ww::ui::Button* buy : buys) {
            if (!buy || !Shown(&buy->GetObject())) {
                continue;
            }
            int value = INT_MAX;
            if (const ww::ui::Label* price = buy->GetObject().GetComponentInChildren<ww::ui::Label>();
                price && ParseInt(price->Text(), value)) {
                cheapest = std::min(cheapest, value);
            }
            // A row whose price is more than the wallet holds (or shows no price) is
            // passed over: tapping it buys nothing.
            if (value > Money()) {
                continue;
            }
            if (TapOnce(buy)) {
                return true;
            }
            // A row the wallet can pay that is scrolled out of view: drag the list to it.
            if (buy->Interactable() && _officeScrolls < kMostScrollsPerVisit &&
                _world.GetTime().time >= _tapReadyAt && _finger.ScrollToShow(*buy)) {
                ++_officeScrolls;
                _tapReadyAt = _world.GetTime().time + kTapPause;
                return true;
            }
        }
        if (_world.GetTime().time < _tapReadyAt) {
            return true;
        }
        if (_officeStep == 0) {
            _officeStep = 1;
            if (TapOnce(button(&root, "Panel/Window/UpgradesTab"))) {
                return true;
            }
        }
        if (const ww::Object* desk = _officeDesk.Get()) {
            _officeCheapest.Set(desk, cheapest == INT_MAX ? INT_MAX : std::max(cheapest, Money() + 1));
        }
        if (TapOnce(button(&root, "Panel/Window/Close"))) {
            _officeStep = 0;
            _officeScrolls = 0;
            for (Secretary* desk : _index.All<Secretary>()) {
                _avoidUntil.Set(&desk->GetObject(), _world.GetTime().time + 20.0);
            }
        }
        return true;
    }
    _officeStep = 0;
    _officeScrolls = 0;
    return false;
}

bool Autoplayer::TapBonusButtons() {
    for (AdsBonuses* bonuses : _index.All<AdsBonuses>()) {
        for (const ww::Ref<AdsBonusButton>& bonus : bonuses->Buttons()) {
            if (bonus && bonus->CanClick() && !bonus->Running() &&
                TapOnce(bonus->GetObject().GetComponent<ww::ui::Button>())) {
                _doing = std::string("asking for the bonus ") + ww::EnumName(bonus->GetBonusType());
                return true;
            }
        }
    }
    return false;
}

// Items no bay asks for are dropped (the HUD's button) when another bay waits for
// something else, so the hands are free to fetch it.
bool Autoplayer::DropUselessItems() {
    const std::vector<int> carried = CarriedTypes();
    if (carried.empty()) {
        return false;
    }
    bool wanted = false;
    bool otherWaits = false;
    for (const CarBoxing* bay : _bays) {
        if (!bay->NeedTool() || bay->Worker()) {
            continue;
        }
        const int need = static_cast<int>(bay->NeedObjectType());
        if (std::find(carried.begin(), carried.end(), need) != carried.end()) {
            wanted = true;
        } else {
            otherWaits = true;
        }
    }
    if (wanted || !otherWaits) {
        return false;
    }
    UIController* hud = UIController::Instance();
    const ww::Object* drop = hud ? hud->GetObject().Find("DropItems") : nullptr;
    if (drop && TapOnce(drop->GetComponent<ww::ui::Button>())) {
        _doing = "dropping items nobody needs";
        return true;
    }
    return false;
}

// ------------------------------------------------------------------ choosing what to do

Autoplayer::Goal Autoplayer::ChooseGoal() {
    Goal goal;
    if (_world.ActiveSceneName() == "Map") {
        PlayTheMap(goal);
        return goal;
    }
    const bool found = TutorialGoal(goal) || KeepFilling(goal) || CarryToBay(goal) || LeaveForMap(goal) ||
                       ServeDesk(goal) || CollectNotes(goal, kManyNotes) || FetchForBay(goal) ||
                       BuySpot(goal) || VisitOffice(goal) || CollectNotes(goal, 1) || PickUpMoney(goal) ||
                       EmptyPassiveBox(goal);
    (void)found;
    return goal;
}

// While the tutorial's pointer shows, the lesson decides where the mechanic goes.
bool Autoplayer::TutorialShowing() const {
#ifdef WRENCH_HAS_TUTORIAL_ARROW
    for (const TutorialArrow* arrow : _index.All<TutorialArrow>()) {
        if (arrow->Target() && arrow->GetObject().ActiveInHierarchy()) {
            return true;
        }
    }
#endif
    return false;
}

// The tutorial's pointer comes first while it shows; its goal is read where the
// arrow hangs. A purchase it points at that cannot be paid yet waits for money.
// Where it points at a tool box, a car or a desk, the usual rules do what it asks.
bool Autoplayer::TutorialGoal(Goal& goal) {
#ifdef WRENCH_HAS_TUTORIAL_ARROW
    for (const TutorialArrow* arrow : _index.All<TutorialArrow>()) {
        const ww::Object* target = arrow->Target();
        if (!target || !arrow->GetObject().ActiveInHierarchy()) {
            continue;
        }
        if (const UnlockZone* spot = target->GetComponentInParent<UnlockZone>()) {
            const int price = SpotPrice(spot->GetObject());
            if (spot->Unlocked() || price > Money()) {
                return false;
            }
            goal = {"following the tutorial to " + spot->GetObject().Name(), spot->GetObject().Position(),
                    0.5f, &spot->GetObject(), true};
            return true;
        }
        const Secretary* desk = target->GetComponentInParent<Secretary>();
        if (!desk) {
            desk = target->GetComponentInChildren<Secretary>();
        }
        if (desk && !Avoided(&desk->GetObject())) {
            goal = {"following the tutorial to the office", StandPoint(desk->GetObject()), 0.4f,
                    &desk->GetObject(), true};
            return true;
        }
    }
#else
    (void)goal;
#endif
    return false;
}

// Standing at a tool box while the hands fill: stay until the bays that wait
// for its item have enough, or the hands are full.
bool Autoplayer::KeepFilling(Goal& goal) {
    const ww::Vec3 me = PlayerPosition();
    const std::vector<int> carried = CarriedTypes();
    for (const ToolBox* box : _boxes) {
        if (!box->Active() || box->Locked()) {
            continue;
        }
        const int type = static_cast<int>(box->PortableObjectType());
        int waiting = 0;
        for (const CarBoxing* bay : _bays) {
            waiting +=
                bay->NeedTool() && !bay->Worker() && static_cast<int>(bay->NeedObjectType()) == type ? 1 : 0;
        }
        const int have = static_cast<int>(std::count(carried.begin(), carried.end(), type));
        if (waiting > 0 && have < std::min(waiting, Porter::PlayerCapacity()) &&
            static_cast<int>(carried.size()) < Porter::PlayerCapacity()) {
            goal = {"filling up at " + box->GetObject().Name(), StandPoint(box->GetObject()), 0.4f,
                    &box->GetObject(), true};
            (void)me;
            return true;
        }
    }
    return false;
}

// Items in hand go to the nearest bay whose bubble asks for one of them.
bool Autoplayer::CarryToBay(Goal& goal) {
    const std::vector<int> carried = CarriedTypes();
    if (carried.empty()) {
        return false;
    }
    const ww::Vec3 me = PlayerPosition();
    const CarBoxing* best = nullptr;
    float bestDistance = 1e9f;
    for (const CarBoxing* bay : _bays) {
        if (!bay->NeedTool() || Avoided(&bay->GetObject())) {
            continue;
        }
        const int need = static_cast<int>(bay->NeedObjectType());
        if (std::find(carried.begin(), carried.end(), need) == carried.end()) {
            continue;
        }
        const float d = FlatDistance(me, bay->BotFixPoint());
        if (d < bestDistance) {
            bestDistance = d;
            best = bay;
        }
    }
    if (!best) {
        return false;
    }
    goal = {"repairing at " + best->GetObject().Path(), best->BotFixPoint(), 0.4f, &best->GetObject(), true};
    return true;
}

// Drivers queue at a desk with no cashier: the mechanic serves them.
bool Autoplayer::ServeDesk(Goal& goal) {
    for (const Cash* desk : _index.All<Cash>()) {
        if (desk->ExistCashier() || !desk->WaiterForPayCash() || !Shown(desk->Trigger()) ||
            Avoided(&desk->GetObject())) {
            continue;
        }
        ww::Vec3 at = desk->Trigger()->Position();
        at.y = PlayerPosition().y;
        goal = {"serving the desk " + desk->GetObject().Name(), at, 0.4f, &desk->GetObject(), true};
        return true;
    }
    return false;
}

bool Autoplayer::CollectNotes(Goal& goal, int atLeast) {
    const ww::Vec3 me = PlayerPosition();
    for (const Cash* desk : _index.All<Cash>()) {
        int notes = 0;
        for (const ww::Ref<MoneyCash>& note : desk->Stack()) {
            notes += note ? 1 : 0;
        }
        if (notes < atLeast || !desk->GetObject().ActiveInHierarchy()) {
            continue;
        }
        ww::Vec3 at = desk->MoneyPoint();
        at.y = me.y;
        goal = {"collecting notes at " + desk->GetObject().Name(), at, 0.4f, nullptr, true};
        return true;
    }
    return false;
}

// The nearest bay that waits for an item nobody brings, whose tool box is open.
bool Autoplayer::FetchForBay(Goal& goal) {
    const ww::Vec3 me = PlayerPosition();
    const ToolBox* bestBox = nullptr;
    float bestDistance = 1e9f;
    for (const CarBoxing* bay : _bays) {
        if (!bay->NeedTool() || bay->Worker() || Avoided(&bay->GetObject())) {
            continue;
        }
        for (const ToolBox* box : _boxes) {
            if (box->Locked() || box->PortableObjectType() != bay->NeedObjectType() ||
                Avoided(&box->GetObject())) {
                continue;
            }
            const float d = FlatDistance(me, StandPoint(box->GetObject())) +
                            FlatDistance(StandPoint(box->GetObject()), bay->BotFixPoint());
            if (d < bestDistance) {
                bestDistance = d;
                bestBox = box;
            }
        }
    }
    if (!bestBox) {
        return false;
    }
    goal = {"fetching from " + bestBox->GetObject().Name(), StandPoint(bestBox->GetObject()), 0.4f,
            &bestBox->GetObject(), true};
    return true;
}

// The cheapest pad on the floor whose price the wallet holds. In a building with
// no bay open yet nothing earns until one opens: a pad that opens a bay comes first.
bool Autoplayer::BuySpot(Goal& goal) {
    const bool bayFirst = _bays.empty();
    const ww::Object* best = nullptr;
    int bestPrice = INT_MAX;
    bool bestOpensABay = false;
    for (const UnlockZone* spot : _index.All<UnlockZone>()) {
        const ww::Object& object = spot->GetObject();
        if (spot->Unlocked() || Avoided(&object)) {
            continue;
        }
        const int price = SpotPrice(object);
        if (price > Money()) {
            continue;
        }
        const bool opensABay = bayFirst && OpensABay(object);
        if ((opensABay && !bestOpensABay) || (opensABay == bestOpensABay && price < bestPrice)) {
            bestPrice = price;
            best = &object;
            bestOpensABay = opensABay;
        }
    }
    if (!best) {
        return false;
    }
    goal = {"buying " + best->Name() + " for " + std::to_string(bestPrice), best->Position(), 0.5f, best,
            true};
    return true;
}

// A pad on the floor in front of a bay not yet open: buying it opens the bay.
bool Autoplayer::OpensABay(const ww::Object& spot) const {
    for (const CarBoxing* bay : _index.All<CarBoxing>(true)) {
        if (!bay->GetObject().ActiveInHierarchy() &&
            FlatDistance(bay->GetObject().Position(), spot.Position()) < kBayPadReach) {
            return true;
        }
    }
    return false;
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

// Bundles and suitcases on the floor: the magnet takes bundles from a few metres.
bool Autoplayer::PickUpMoney(Goal& goal) {
    const ww::Vec3 me = PlayerPosition();
    const ww::Object* best = nullptr;
    float bestDistance = 1e9f;
    for (const Suitcase* suitcase : _index.All<Suitcase>()) {
        const float d = FlatDistance(me, suitcase->GetObject().Position());
        if (!Avoided(&suitcase->GetObject()) && d < bestDistance) {
            bestDistance = d;
            best = &suitcase->GetObject();
        }
    }
    if (best) {
        goal = {"picking up a suitcase", best->Position(), 0.3f, best, true};
        return true;
    }
    for (const ::Money* bundle : _index.All<::Money>()) {
        if (!bundle->CanBeCollected()) {
            continue;
        }
        const float d = FlatDistance(me, bundle->GetObject().Position());
        if (!Avoided(&bundle->GetObject()) && d < bestDistance) {
            bestDistance = d;
            best = &bundle->GetObject();
        }
    }
    if (!best) {
        return false;
    }
    goal = {"collecting money bundles", best->Position(), 1.5f, best, true};
    return true;
}

bool Autoplayer::EmptyPassiveBox(Goal& goal) {
    for (const PassiveBox* box : _index.All<PassiveBox>()) {
        if (box->TotalBonusFill() < std::min(kPassiveBoxWorthAVisit, std::max(box->MaxCapacity(), 1)) ||
            Avoided(&box->GetObject())) {
            continue;
        }
        goal = {"emptying " + box->GetObject().Name(), StandPoint(box->GetObject()), 0.5f, &box->GetObject(),
                true};
        return true;
    }
    return false;
}

// The office is worth a walk when the wallet holds its cheapest offer (at first:
// always, to see what it sells; a newly opened desk may sell new workers).
bool Autoplayer::VisitOffice(Goal& goal) {
    // Each desk sells its own zone's workers: the first one whose cheapest offer
    // (unknown until seen) the wallet holds.
    const Secretary* desk = nullptr;
    for (const Secretary* candidate : _index.All<Secretary>()) {
        const ww::Object* object = &candidate->GetObject();
        if (Shown(object->Find("Trigger")) && !Avoided(object) && Money() >= OfficeCheapest(object)) {
            desk = candidate;
            break;
        }
    }
    if (!desk) {
        return false;
    }
    _officeDesk = &desk->GetObject();
    goal = {"going to the office " + desk->GetObject().Path(), StandPoint(desk->GetObject()), 0.4f,
            &desk->GetObject(), true};
    return true;
}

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

// ------------------------------------------------------------------ walking

// Along the walkable floor where there is one (the garages), straight on the map.
// A walker that does not get on steps aside for a moment.
void Autoplayer::Walk() {
    const double now = _world.GetTime().time;
    if (!_goal.valid) {
        _finger.Lift();
        return;
    }
    const ww::Object* player = Player();
    PlayerController* controller = player ? player->GetComponent<PlayerController>() : nullptr;
    _finger.CheckDrag();
    if (controller && _finger.Steering() && !controller->LockMove() &&
        glm::length(controller->MoveDirection()) < 1e-4f) {
        _finger.MoveAgain();
    }
    const ww::Vec3 me = PlayerPosition();
    if (now < _sidestepUntil) {
        _finger.Steer(_sidestep);
        return;
    }
    if (FlatDistance(me, _goal.point) <= _goal.radius) {
        _finger.Lift();
        _lastCheckTime = now;
        _lastCheckPosition = me;
        return;
    }
    if (now - _lastCheckTime >= kMovedCheckSeconds) {
        const bool blocked = FlatDistance(me, _lastCheckPosition) < kMovedAtLeast && _finger.Steering();
        _lastCheckTime = now;
        _lastCheckPosition = me;
        if (blocked) {
            const ww::Vec2 ahead = glm::normalize(Flat(_goal.point - me) + ww::Vec2(1e-4f, 0.0f));
            const bool left = std::uniform_int_distribution<int>(0, 1)(_random) == 0;
            _sidestep = left ? ww::Vec2(-ahead.y, ahead.x) : ww::Vec2(ahead.y, -ahead.x);
            _sidestep = glm::normalize(_sidestep - ahead * 0.3f);
            _sidestepUntil = now + kSidestepSeconds;
            _walk.PlanAgain();
            _finger.Steer(_sidestep);
            return;
        }
    }
    SteerTowards(_goal.point);
}

void Autoplayer::SteerTowards(const ww::Vec3& point) {
    const ww::Vec3 me = PlayerPosition();
    const ww::Vec3 next = _walk.NextPoint(_world.System<ww::NavWorld>(), _world.GetTime().time, me, point);
    const ww::Vec2 delta = Flat(next - me);
    if (glm::length(delta) < 1e-3f) {
        return;
    }
    // Screen right is world +x and screen up world +z.
    _finger.Steer(delta);
}

}  // namespace autoplay
