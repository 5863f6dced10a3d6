#include "app/full_load.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "ads/ads_bonuses.h"
#include "payments/money.h"
#include "payments/passive_boxing.h"
#include "payments/suitcase_panel.h"
#include "payments/ui_controller.h"
#include "platform/core/object.h"
#include "platform/input/input_system.h"
#include "platform/nav/nav.h"
#include "platform/render/screen.h"
#include "platform/ui/controls.h"
#include "progression/secretaring.h"

namespace app {
namespace {

constexpr float kArrivedWithin = 0.8f;  // metres, on the floor
constexpr float kGiveUpAfter = 25.0f;   // game seconds on the way to one stop
constexpr float kFingerReach = 90.0f;   // pixels from the press, within the joystick's drag
constexpr int kFinger = 1;
constexpr float kSuitcaseReach = 0.3f;       // metres: the player's trigger touches it
constexpr float kBundleReach = 1.5f;         // metres: well inside the magnet's pull
constexpr double kLookEverySeconds = 0.5;    // how often the floor is looked over for money
constexpr double kLeaveAloneSeconds = 60.0;  // a pickup that could not be reached
constexpr double kReplanSeconds = 1.0;
constexpr float kCornerReached = 0.35f;
constexpr float kNearEnough = 2.0f;  // metres from a stop the floor does not reach
constexpr double kTapPause = 0.4;    // game seconds: the panel answers the tap first

float FlatDistance(const ww::Vec3& a, const ww::Vec3& b) {
    return glm::length(ww::Vec2(a.x - b.x, a.z - b.z));
}

template <class T>
void Zero(std::vector<T>& prices) {
    std::fill(prices.begin(), prices.end(), T{});
}

ww::Vec2 ScreenCentre() {
    return ww::Vec2(static_cast<float>(ww::Screen::kDefaultWidth) * 0.5f,
                    static_cast<float>(ww::Screen::kDefaultHeight) * 0.3f);
}

}  // namespace

// ------------------------------------------------------------------ the record

SaveData FullLoadRecord() {
    SaveData data;
    data.CompleteTutorial = true;
    data.TutorialStage = 1000000;
    data.CompleteTutorialAds = true;
    data.CompleteTutorialMap = true;
    data.FirstTimeTutorialMap = false;
    data.Money = 5000;
    for (auto* prices : {&data.LeftPriceToUnlockCarBoxing1, &data.LeftPriceToUnlockCarBoxing2,
                         &data.LeftPriceToUnlockCarBoxing3, &data.LeftPriceToUnlockCarBoxing4,
                         &data.Building2Boxing1LeftPrice, &data.Building2Boxing2LeftPrice}) {
        Zero(*prices);
    }
    data.LeftPriceToUnlockCashier1 = 0;
    data.LeftPriceToUnlockCashier2 = 0;
    data.LeftPriceToUnlockBuilding2Cashier1 = 0;
    data.LeftPriceToUnlockBuilding2Cashier2 = 0;
    data.LeftPriceToUnlockZone2 = 0;
    data.LeftPriceToUnlockZone3 = 0;
    data.LeftPriceToUnlockZone4 = 0;
    data.Building2Zone2LeftPrice = 0;
    data.LeftPriceToUnlockToolWrench = 0;
    for (auto* hired : {&data.Zone1UnlockWorkers, &data.Zone2UnlockWorkers, &data.Zone3UnlockWorkers,
                        &data.Building2Zone1UnlockWorkers, &data.Building2Zone2UnlockWorkers}) {
        std::fill(hired->begin(), hired->end(), true);
    }
    data.UpgradeWorkersSpeedLevel = 2;
    data.UpgradePlayerSpeedLevel = 2;
    data.UpgradePlayerMagnetLevel = 2;
    data.UpgradePlayerPickUpItemsLevel = 4;
    data.PassiveBox1LeftPriceToUnlock = 0;
    data.PassiveBox2LeftPriceToUnlock = 0;
    data.PassiveBox3LeftPriceToUnlock = 0;
    data.PassiveBox1Level = 4;
    data.PassiveBox2Level = 4;
    data.PassiveBox3Level = 4;
    data.Building2LeftPrice = 0;
    data.Building3LeftPrice = 0;
    return data;
}

// ------------------------------------------------------------------ the walk

RoundWalker::RoundWalker(ww::World& world)
    : _world(world), _hand(world), _walk(kCornerReached, kReplanSeconds) {}

std::vector<std::string> RoundWalker::Building1Round() {
    return {"/CashDesk1/MoneySpot", "/PassiveBoxes/PassiveBox1", "/Zone2/CashDesk2/MoneySpot",
            "/PassiveBoxes/PassiveBox2"};
}

// The passive box stands between the two desks, so it is passed twice a round.
std::vector<std::string> RoundWalker::Building2Round() {
    return {"/CashDesk1/MoneySpot", "/PassiveBoxes/PassiveBox3", "/Zone2/CashDesk2/MoneySpot",
            "/PassiveBoxes/PassiveBox3"};
}

std::vector<std::string> RoundWalker::RoundOf(const std::string& scene) {
    if (scene == "Building1") {
        return Building1Round();
    }
    if (scene == "Building2") {
        return Building2Round();
    }
    return {};
}

void RoundWalker::Walk(std::vector<std::string> stopPaths, float standSeconds) {
    _paths = std::move(stopPaths);
    _standSeconds = standSeconds;
    _stops.clear();
    _next = 0;
    _standUntil = -1.0;
}

bool RoundWalker::FindPlayer() {
    if (_player.Get() && !_stops.empty()) {
        return true;
    }
    _player = ww::Ref<ww::Object>(_world.FindByPath("/Player"));
    _stops.clear();
    _bonusOffers.clear();
    if (_collect) {
        for (AdsBonuses* bonuses : _world.FindAll<AdsBonuses>()) {
            _bonusOffers.emplace_back(bonuses);  // looked up once a scene: a walk over every object
        }
    }
    for (const std::string& path : _paths) {
        if (ww::Object* stop = _world.FindByPath(path)) {
            _stops.emplace_back(stop);
        }
    }
    return _player.Get() && !_stops.empty();
}

void RoundWalker::PressAt(const ww::Vec2& position) {
    auto& input = _world.System<ww::input::InputSystem>();
    if (!_pressed) {
        input.Inject(ww::input::PointerDown{kFinger, ScreenCentre(), 0});
        _pressed = true;
    }
    input.Inject(ww::input::PointerMove{kFinger, position});
}

void RoundWalker::Release() {
    if (_pressed) {
        _world.System<ww::input::InputSystem>().Inject(ww::input::PointerUp{kFinger, ScreenCentre(), 0});
        _pressed = false;
    }
}

void RoundWalker::NextStop() {
    _next = (_next + 1) % _stops.size();
    if (_next == 0) {
        ++_rounds;
    }
    _standUntil = -1.0;
    _leftAt = _world.GetTime().time;
}

void RoundWalker::BeginFrame() {
    if (_paths.empty() || !FindPlayer()) {
        return;
    }
    const double now = _world.GetTime().time;
    ww::Object* stop = _stops[_next].Get();
    if (!stop) {
        _stops.clear();  // the scene changed: look the stops up again
        return;
    }
    if (_collect && AnswerPanels()) {
        return;
    }
    if (_standUntil >= 0.0) {
        if (now >= _standUntil) {
            NextStop();
        }
        return;
    }
    if (_collect && now >= _lookAgainAt) {
        _lookAgainAt = now + kLookEverySeconds;
        if (!_pickup.Get() || !_pickup.Get()->ActiveInHierarchy()) {
            _pickup = ww::Ref<ww::Object>(ChoosePickup());
            _pickupSince = now;
        }
    }
    if (_collect && _pickup.Get()) {
        GoForPickup();
        return;
    }
    const ww::Vec3 to = stop->Position() - _player.Get()->Position();
    const ww::Vec2 flat(to.x, to.z);
    const float distance = std::sqrt(flat.x * flat.x + flat.y * flat.y);
    if (distance < kArrivedWithin || (_collect && AtFloorsEnd(stop->Position())) ||
        now - _leftAt > kGiveUpAfter) {
        Release();
        _standUntil = now + _standSeconds;
        return;
    }
    if (_collect) {
        FollowFloorTo(stop->Position());
        return;
    }
    // Screen right is world +x and screen up world +z.
    PressAt(ScreenCentre() + flat / distance * kFingerReach);
}

// Screen right is world +x and screen up world +z.
void RoundWalker::WalkStraight(const ww::Vec3& to) {
    const ww::Vec3 delta = to - _player.Get()->Position();
    const ww::Vec2 flat(delta.x, delta.z);
    const float length = glm::length(flat);
    if (length > 1e-4f) {
        PressAt(ScreenCentre() + flat / length * kFingerReach);
    }
}

// ------------------------------------------------------------------ collecting on the way

// A panel covers the joystick: the thumb comes up and the panel is answered as a
// player does. A suitcase's money is taken with the plain button (the video's
// tenfold would need an ad); the passive box's upgrade panel, which opens while
// the player stands on the box, is closed (the boxes are at their top level), and
// so are the office (everything is bought) and a bonus offer.
bool RoundWalker::AnswerPanels() {
    const auto shown = [](const ww::Object* panel) { return panel && panel->ActiveInHierarchy(); };
    UIController* hud = UIController::Instance();
    SuitcasePanel* suitcase = hud ? hud->GetSuitcasePanel() : nullptr;
    if (suitcase && shown(&suitcase->GetObject())) {
        Release();
        if (TapButton(suitcase->GetObject(), "Window/Take")) {
            ++_suitcasesTaken;
        }
        return true;
    }
    PassiveBoxing* boxing = PassiveBoxing::Instance();
    if (boxing && shown(boxing->Panel())) {
        Release();
        TapButton(*boxing->Panel(), "Card/Close");
        return true;
    }
    if (Secretaring* office = Secretaring::Instance(); office && office->IsOpen()) {
        Release();
        TapButton(office->GetObject(), "Panel/Window/Close");
        return true;
    }
    for (const ww::Ref<AdsBonuses>& bonuses : _bonusOffers) {
        if (bonuses && shown(bonuses->Panel())) {
            Release();
            TapButton(bonuses->CloseButton());
            return true;
        }
    }
    return false;
}

bool RoundWalker::TapButton(const ww::Object& panel, const char* path) {
    const ww::Object* object = panel.Find(path);
    return TapButton(object ? object->GetComponent<ww::ui::Button>() : nullptr);
}

bool RoundWalker::TapButton(const ww::ui::Button* button) {
    const double now = _world.GetTime().time;
    if (!button || now < _tapReadyAt || !_hand.Tap(*button)) {
        return false;
    }
    _tapReadyAt = now + kTapPause;
    return true;
}

// A suitcase first (a super car's reward), else the nearest bundle lying still on
// the floor; one that could not be reached is left alone for a while.
ww::Object* RoundWalker::ChoosePickup() {
    const double now = _world.GetTime().time;
    const ww::Vec3 me = _player.Get()->Position();
    const auto reachable = [&](const ww::Object& o) {
        const double* until = _leaveAloneUntil.Find(&o);
        return until == nullptr || *until <= now;
    };
    ww::Object* best = nullptr;
    float bestDistance = 1e9f;
    for (Suitcase* suitcase : _world.FindAll<Suitcase>()) {
        ww::Object& o = suitcase->GetObject();
        const float d = FlatDistance(me, o.Position());
        if (reachable(o) && d < bestDistance) {
            best = &o;
            bestDistance = d;
        }
    }
    if (best) {
        return best;
    }
    for (::Money* bundle : _world.FindAll<::Money>()) {
        ww::Object& o = bundle->GetObject();
        const float d = FlatDistance(me, o.Position());
        if (bundle->CanBeCollected() && bundle->IsStatic() && reachable(o) && d < bestDistance) {
            best = &o;
            bestDistance = d;
        }
    }
    return best;
}

void RoundWalker::GoForPickup() {
    const double now = _world.GetTime().time;
    ww::Object* pickup = _pickup.Get();
    const bool suitcase = pickup->GetComponent<Suitcase>() != nullptr;
    const float reach = suitcase ? kSuitcaseReach : kBundleReach;
    const bool gone = !pickup->ActiveInHierarchy();
    const bool arrived = FlatDistance(pickup->Position(), _player.Get()->Position()) < reach;
    if (gone || (!suitcase && arrived) || now - _pickupSince > kGiveUpAfter) {
        if (!gone) {
            _leaveAloneUntil.Set(pickup, now + kLeaveAloneSeconds);
        }
        _pickup = ww::Ref<ww::Object>();
        _leftAt = now;  // the way to the stop starts again from here
        _walk.PlanAgain();
        return;
    }
    FollowFloorTo(pickup->Position());
}

// A stop that stands on the floor's edge (a box against the wall) is as near as
// the floor goes: the walk has come to the end of its path, close by.
bool RoundWalker::AtFloorsEnd(const ww::Vec3& stop) const {
    const ww::Vec3 me = _player.Get()->Position();
    const std::vector<ww::Vec3>& path = _walk.Path();
    return !path.empty() && FlatDistance(_walk.PlannedTo(), stop) < 0.3f &&
           FlatDistance(me, path.back()) < kCornerReached && FlatDistance(me, stop) < kNearEnough;
}

// Along the floor's walkable mesh, planned again now and then; the last stretch,
// or all of it where the mesh has no way, straight.
void RoundWalker::FollowFloorTo(const ww::Vec3& to) {
    const ww::Vec3 me = _player.Get()->Position();
    WalkStraight(_walk.NextPoint(_world.System<ww::NavWorld>(), _world.GetTime().time, me, to));
}

}  // namespace app
