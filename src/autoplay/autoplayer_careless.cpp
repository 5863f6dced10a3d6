// The careless style: what a new player does that the sensible style never
// would. Each turn is drawn from the seed; about one in three hands the controls
// to the sensible style for a minute or two, so that the game goes on.

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "ads/ads_bonuses.h"
#include "autoplay/autoplayer.h"
#include "autoplay/autoplayer_reading.h"
#include "menu/pause_menu.h"
#include "payments/cash.h"
#include "payments/passive_box.h"
#include "payments/passive_income.h"
#include "payments/suitcase_panel.h"
#include "payments/ui_controller.h"
#include "people/player_controller.h"
#include "platform/app/app_notices.h"
#include "platform/core/log.h"
#include "platform/publishing/publisher.h"
#include "platform/ui/controls.h"
#include "progression/secretaring.h"
#include "progression/unlock_zone.h"
#include "roads/car.h"
#include "roads/zone_path.h"
#include "service/car_boxing.h"
#include "service/porter.h"
#include "service/tool_box.h"
#include "world/building_enter.h"

namespace autoplay {
namespace {

constexpr int kCarelessThinkEveryFrames = 5;

// How often each turn is drawn (shares of a hundred), and how long it lasts.
struct TurnOdds {
    Autoplayer::CarelessTurn::Kind kind;
    int share;
    double shortest;
    double longest;
};

using Kind = Autoplayer::CarelessTurn::Kind;

constexpr TurnOdds kTurns[] = {
    {Kind::sensible, 34, 40.0, 150.0},  {Kind::standInTheWay, 12, 8.0, 40.0},
    {Kind::buyAnyPad, 8, 10.0, 25.0},   {Kind::leaveHalfWay, 8, 10.0, 25.0},
    {Kind::takeUnneeded, 6, 8.0, 20.0}, {Kind::dropEverything, 4, 1.0, 2.0},
    {Kind::tapAround, 10, 4.0, 15.0},   {Kind::pause, 4, 2.0, 8.0},
    {Kind::loseFocus, 3, 2.0, 8.0},     {Kind::mapAndBack, 4, 30.0, 70.0},
    {Kind::idle, 7, 5.0, 40.0},
};

const char* TurnName(Kind kind) {
    switch (kind) {
        case Kind::sensible:
            return "playing sensibly";
        case Kind::standInTheWay:
            return "standing in the way";
        case Kind::buyAnyPad:
            return "buying any pad";
        case Kind::leaveHalfWay:
            return "leaving half-way";
        case Kind::takeUnneeded:
            return "taking what nobody needs";
        case Kind::dropEverything:
            return "dropping everything";
        case Kind::tapAround:
            return "tapping around";
        case Kind::pause:
            return "pausing";
        case Kind::loseFocus:
            return "looking away from the window";
        case Kind::mapAndBack:
            return "going to the map and back";
        case Kind::idle:
            return "idling";
    }
    return "";
}

}  // namespace

// Turns are timed on the unscaled clock: a pause stops the game's time, not the
// careless player's patience.
double Autoplayer::TurnClock() const {
    return _world.GetTime().unscaledTime;
}

double Autoplayer::Draw(double low, double high) {
    return std::uniform_real_distribution<double>(low, high)(_carelessRandom);
}

template <class T>
const T* Autoplayer::AnyOf(std::vector<T*> candidates) {
    if (candidates.empty()) {
        return nullptr;
    }
    const auto pick = std::uniform_int_distribution<std::size_t>(0, candidates.size() - 1)(_carelessRandom);
    return candidates[pick];
}

void Autoplayer::WalkTo(const std::string& doing, const ww::Vec3& point, float radius,
                        const ww::Object* object) {
    _goal = {doing, point, radius, object, true};
    _doing = doing;
}

// ------------------------------------------------------------------ turns

void Autoplayer::NextCarelessTurn() {
    const double now = TurnClock();
    // Whatever the last turn left undone is let go: the window comes back, the
    // pause menu closes, the thumb lifts.
    if (_focusLost) {
        LoseFocus(false);
    }
    if (PauseMenu* menu = PauseMenu::Instance(); menu && menu->IsOpen()) {
        PressKey(ww::input::Key::escape);
    }
    _finger.Lift();
    _goal = Goal();
    int total = 0;
    for (const TurnOdds& odds : kTurns) {
        total += odds.share;
    }
    int draw = std::uniform_int_distribution<int>(0, total - 1)(_carelessRandom);
    const TurnOdds* chosen = &kTurns[0];
    for (const TurnOdds& odds : kTurns) {
        if (draw < odds.share) {
            chosen = &odds;
            break;
        }
        draw -= odds.share;
    }
    _turn = CarelessTurn();
    _turn.kind = chosen->kind;
    _turn.until = now + Draw(chosen->shortest, chosen->longest);
    if (_turn.kind == Kind::sensible) {
        // The careless stretch before says nothing of the sensible style's progress.
        _lastProgress = _world.GetTime().time;
        _thinkCountdown = 0;
    }
    if (std::getenv("WRENCH_AUTOPLAY_TRACE")) {
        ww::Log::Info("Autoplay " + std::to_string(now) + ": " + TurnName(_turn.kind) + " until " +
                      std::to_string(_turn.until));
    }
}

void Autoplayer::PlayCareless() {
    if (--_thinkCountdown <= 0) {
        _thinkCountdown = kCarelessThinkEveryFrames;
        ThinkCareless();
    }
    Walk();
}

void Autoplayer::ThinkCareless() {
    _bays = _index.All<CarBoxing>();
    _boxes = _index.All<ToolBox>();
    if (_turn.kind != Kind::pause && _turn.kind != Kind::loseFocus && PanelShown()) {
        // A card or panel is up: answered any which way.
        _goal = Goal();
        _finger.Lift();
        AnswerPanelCarelessly();
        return;
    }
    switch (_turn.kind) {
        case Kind::sensible:
            break;
        case Kind::standInTheWay:
            StandInTheWay();
            break;
        case Kind::buyAnyPad:
            BuyAnyPad();
            break;
        case Kind::leaveHalfWay:
            LeaveHalfWay();
            break;
        case Kind::takeUnneeded:
            TakeUnneeded();
            break;
        case Kind::dropEverything:
            DropEverything();
            break;
        case Kind::tapAround:
            _doing = "tapping around";
            _goal = Goal();
            TapSomething();
            break;
        case Kind::pause:
            PauseTheGame();
            break;
        case Kind::loseFocus:
            LookAway();
            break;
        case Kind::mapAndBack:
            WanderToTheMap();
            break;
        case Kind::idle:
            _doing = "idling";
            _goal = Goal();
            break;
    }
}

// The HUD's drop button, once in the turn.
void Autoplayer::DropEverything() {
    UIController* hud = UIController::Instance();
    const ww::Object* drop = hud ? hud->GetObject().Find("DropItems") : nullptr;
    _doing = "dropping everything";
    if (_turn.step == 0 && drop && TapOnce(drop->GetComponent<ww::ui::Button>())) {
        _turn.step = 1;
    }
}

// Escape, once in the turn.
void Autoplayer::PauseTheGame() {
    _doing = "pausing";
    _goal = Goal();
    if (_turn.step == 0) {
        PressKey(ww::input::Key::escape);
        _turn.step = 1;
    }
}

// The window loses its focus, once in the turn; it comes back when the turn ends.
void Autoplayer::LookAway() {
    _doing = "looking away from the window";
    _goal = Goal();
    if (_turn.step == 0) {
        LoseFocus(true);
        _turn.step = 1;
    }
}

// ------------------------------------------------------------------ panels and taps

// Any card, panel or menu a careless tap can meet.
bool Autoplayer::PanelShown() const {
    for (PassiveIncome* income : _index.All<PassiveIncome>()) {
        if (Shown(income->GetObject().Find("Panel"))) {
            return true;
        }
    }
    if (UIController* hud = UIController::Instance()) {
        if (SuitcasePanel* suitcase = hud->GetSuitcasePanel(); suitcase && Shown(&suitcase->GetObject())) {
            return true;
        }
    }
    for (AdsBonuses* bonuses : _index.All<AdsBonuses>()) {
        if (Shown(bonuses->Panel())) {
            return true;
        }
    }
    if (Secretaring* office = Secretaring::Instance(); office && office->IsOpen()) {
        return true;
    }
    if (PauseMenu* menu = PauseMenu::Instance(); menu && menu->IsOpen()) {
        return true;
    }
    const ww::publishing::Publisher* service = ww::publishing::Publisher::Instance();
    return service && service->AdOnScreen();
}

// Half the time the sensible answer (a video, the plain choice, close), half
// a tap on anything shown: close as soon as it can, decline, accept, twice.
void Autoplayer::AnswerPanelCarelessly() {
    _doing = "answering a panel carelessly";
    if (std::uniform_int_distribution<int>(0, 1)(_carelessRandom) == 0 && HandlePanels()) {
        return;
    }
    TapSomething();
}

// A shown button, any (greyed ones too, and those a panel covers: the tap lands
// on the panel), now and then tapped twice. Never the
// pause menu's Quit: quitting is what the soak's relaunches do.
bool Autoplayer::TapSomething() {
    if (_world.GetTime().time < _tapReadyAt) {
        return false;
    }
    std::vector<ww::ui::Button*> buttons;
    for (ww::ui::Button* button : _index.All<ww::ui::Button>()) {
        const ww::Object& object = button->GetObject();
        if (object.Name() == "Quit" || !object.ActiveInHierarchy()) {
            continue;
        }
        buttons.push_back(button);
    }
    const ww::ui::Button* button = AnyOf(buttons);
    if (!button || !_finger.TapWhereShown(*button)) {
        return false;
    }
    if (std::uniform_int_distribution<int>(0, 3)(_carelessRandom) == 0) {
        _finger.TapWhereShown(*button);  // a double tap
    }
    _tapReadyAt = _world.GetTime().time + Draw(0.1, 1.0);
    return true;
}

void Autoplayer::PressKey(ww::input::Key key) {
    ww::input::InputSystem& input = _world.System<ww::input::InputSystem>();
    input.Inject(ww::input::KeyDown{key});
    input.Inject(ww::input::KeyUp{key});
}

// As the window tells of focus lost and found.
void Autoplayer::LoseFocus(bool lost) {
    _focusLost = lost;
    ww::AppNotices::RaiseWindowPause(lost);
    ww::AppNotices::RaisePause(lost);
}

// ------------------------------------------------------------------ walking carelessly

// Into a bay (where the car will stand, or where it stands), the desk's queue or
// its service spot, or a zone's road, and stand there.
void Autoplayer::StandInTheWay() {
    if (!_turn.target) {
        std::vector<const ww::Object*> places;
        for (const CarBoxing* bay : _bays) {
            places.push_back(&bay->GetObject());
        }
        for (const Cash* desk : _index.All<Cash>()) {
            places.push_back(&desk->GetObject());
        }
        const ww::Object* place = AnyOf(places);
        if (!place) {
            _turn.until = TurnClock();
            return;
        }
        _turn.target = place;
        _turn.step = std::uniform_int_distribution<int>(0, 2)(_carelessRandom);
    }
    const ww::Object* place = _turn.target.Get();
    if (!place) {
        _goal = Goal();
        return;
    }
    ww::Vec3 point = place->Position();
    if (const CarBoxing* bay = place->GetComponent<CarBoxing>()) {
        // The bay's middle (where the car parks), its repair spot, or its driver's door.
        point = _turn.step == 0   ? bay->GetObject().Position()
                : _turn.step == 1 ? bay->BotFixPoint()
                                  : bay->CarDriverSpawnPoint();
    } else if (const Cash* desk = place->GetComponent<Cash>()) {
        point = _turn.step == 0 && desk->QueuePlaces() > 0 ? desk->QueuePoint(0)
                : _turn.step == 1 && desk->Trigger()       ? desk->Trigger()->Position()
                                                           : desk->MoneyPoint();
    }
    point.y = PlayerPosition().y;
    WalkTo("standing in the way at " + place->Name(), point, 0.3f, place);
}

// Any pad shown, bought or not, in any order; stays on it.
void Autoplayer::BuyAnyPad() {
    if (!_turn.target) {
        std::vector<const ww::Object*> pads;
        for (const UnlockZone* spot : _index.All<UnlockZone>()) {
            if (!spot->Unlocked()) {
                pads.push_back(&spot->GetObject());
            }
        }
        _turn.target = AnyOf(pads);
        if (!_turn.target) {
            _turn.until = TurnClock();
            return;
        }
    }
    if (const ww::Object* pad = _turn.target.Get()) {
        WalkTo("buying " + pad->Name() + " out of order", pad->Position(), 0.4f, pad);
    } else {
        _goal = Goal();
    }
}

// A pad or a tool box: stands on it a moment, walks off before its hold is
// done, comes back, walks off again.
void Autoplayer::LeaveHalfWay() {
    const double now = TurnClock();
    if (!_turn.target) {
        std::vector<const ww::Object*> places;
        for (const UnlockZone* spot : _index.All<UnlockZone>()) {
            if (!spot->Unlocked()) {
                places.push_back(&spot->GetObject());
            }
        }
        for (const ToolBox* box : _boxes) {
            if (!box->Locked()) {
                places.push_back(&box->GetObject());
            }
        }
        _turn.target = AnyOf(places);
        _turn.step = 0;
        if (!_turn.target) {
            _turn.until = now;
            return;
        }
    }
    const ww::Object* place = _turn.target.Get();
    if (!place) {
        _goal = Goal();
        return;
    }
    const ww::Vec3 on = place->GetComponent<ToolBox>() ? StandPoint(*place) : place->Position();
    const ww::Vec3 me = PlayerPosition();
    const bool there = glm::length(ww::Vec2(on.x - me.x, on.z - me.z)) <= 0.5f;
    if (_turn.step % 2 == 0) {
        WalkTo("holding " + place->Name() + " half-way", on, 0.3f, place);
        if (there && _turn.stepUntil <= 0.0) {
            _turn.stepUntil = now + Draw(0.2, 1.2);  // less than a hold
        }
        if (_turn.stepUntil > 0.0 && now >= _turn.stepUntil) {
            ++_turn.step;
            _turn.stepUntil = now + Draw(1.5, 4.0);
            // A few metres off, one way then the other, then back.
            const float side = _turn.step % 4 == 1 ? 1.0f : -1.0f;
            _turn.point = on + ww::Vec3(3.0f * side, 0.0f, 1.5f);
            _turn.point.y = me.y;
        }
    } else {
        WalkTo("walking off " + place->Name(), _turn.point, 0.5f, nullptr);
        if (now >= _turn.stepUntil) {
            ++_turn.step;
            _turn.stepUntil = 0.0;
        }
    }
}

// Stands at an open tool box whatever the bays ask for, until the hands are full.
void Autoplayer::TakeUnneeded() {
    if (!_turn.target) {
        std::vector<const ww::Object*> boxes;
        for (const ToolBox* box : _boxes) {
            if (!box->Locked() && box->Active()) {
                boxes.push_back(&box->GetObject());
            }
        }
        _turn.target = AnyOf(boxes);
        if (!_turn.target) {
            _turn.until = TurnClock();
            return;
        }
    }
    if (const ww::Object* box = _turn.target.Get()) {
        WalkTo("filling the hands at " + box->Name(), StandPoint(*box), 0.3f, box);
    } else {
        _goal = Goal();
    }
}

// Out through the door, on the map into any building (one not open too), back.
void Autoplayer::WanderToTheMap() {
    if (_world.ActiveSceneName() != "Map") {
        if (_turn.step >= 1) {
            // Back in a building: looked round for a moment, the turn is over.
            _goal = Goal();
            _turn.until = std::min(_turn.until, TurnClock() + 3.0);
            return;
        }
        std::vector<const ww::Object*> doors;
        for (const ww::Object* root : _world.Roots()) {
            std::vector<const ww::Object*> open{root};
            while (!open.empty()) {
                const ww::Object* o = open.back();
                open.pop_back();
                if (!o->ActiveSelf()) {
                    continue;
                }
                if (o->CompareTag("Map")) {
                    doors.push_back(o);
                }
                open.insert(open.end(), o->Children().begin(), o->Children().end());
            }
        }
        const ww::Object* door = doors.empty() ? nullptr : doors.front();
        if (!door) {
            _turn.until = TurnClock();
            return;
        }
        WalkTo("walking out to the map", door->Position(), 0.3f, door);
        return;
    }
    if (_turn.step == 0) {
        _turn.step = 1;
        _turn.target = nullptr;
    }
    if (!_turn.target) {
        std::vector<const ww::Object*> entrances;
        for (const BuildingEnter* enter : _index.All<BuildingEnter>()) {
            if (_turn.step == 1 || enter->IsOpen()) {
                entrances.push_back(&enter->GetObject());
            }
        }
        _turn.target = AnyOf(entrances);
        _turn.stepUntil = TurnClock() + Draw(5.0, 15.0);
    }
    if (_turn.step == 1 && TurnClock() >= _turn.stepUntil) {
        _turn.step = 2;  // now into one that is open
        _turn.target = nullptr;
        return;
    }
    if (const ww::Object* enter = _turn.target.Get()) {
        WalkTo("walking into " + enter->Name() + " on the map", enter->Position(), 0.2f, enter);
    }
}

}  // namespace autoplay
