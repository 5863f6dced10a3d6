#pragma once
// A new player in the first garage, who plays through the input alone: a thumb
// on the joystick and taps on the HUD, as a person at a phone. He may first do a
// few things in an order of his own (buy the box before the bay, take oil before
// there is a car, wait in the bay, stand on the desk's pad early, walk off a pad
// half-way), then he follows what the scene shows: the pointer's goal, the need
// over a bay, notes on the desk, bundles on the floor. A ledger beside him
// writes down every repaired car and every driver's pay.
//
// Thumb and tap positions are kept to whole pixels, so that a script written
// from what he did plays back to the bit.

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "payments/cash.h"
#include "payments/money.h"
#include "platform/core/object.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/input/input_system.h"
#include "platform/ui/controls.h"
#include "platform/ui/graphics.h"
#include "platform/ui/widget.h"
#include "progression/unlock_zone.h"
#include "roads/car.h"
#include "roads/zone_path.h"
#include "service/car_boxing.h"
#include "service/portable.h"
#include "service/porter.h"
#include "service/tool_box.h"
#include "state/monies.h"
#include "state/save_manager.h"
#include "tutorials/tutorial_arrow.h"
#include "tutorials/tutorial_secretary.h"

namespace tutorials_test {

inline constexpr const char* kBay1Spot = "/PurchaseSpots/Spot0";
inline constexpr const char* kWrenchSpot = "/PurchaseSpots/Spot24";
inline constexpr const char* kBay2Spot = "/PurchaseSpots/Spot1";

// One thing the player does before he follows the scene: walk to `goal` until `done`.
struct Step {
    const char* what;
    std::function<bool()> done;
    std::function<ww::Vec3()> goal;
};

// Every repair, pay and departure in the scene, from the moment it is watched.
class CarLedger {
public:
    void Watch(ww::World& world) {
        Forget();
        _world = &world;
        for (ZonePath* zone : world.FindAll<ZonePath>(true)) {
            _listening.push_back(zone->OnFixCarAction.Subscribe([this](Car* car) {
                _repaired.emplace_back(car);
                _withDriver += car && !car->DropSuitcase() ? 1 : 0;
            }));
        }
        for (Cash* desk : world.FindAll<Cash>(true)) {
            _listening.push_back(desk->OnDriverPay.Subscribe([this](Cash*) { ++_paid; }));
        }
    }
    void Forget() {
        _listening.clear();
        _repaired.clear();
        _withDriver = 0;
        _paid = 0;
    }

    int Repaired() const { return static_cast<int>(_repaired.size()); }
    int RepairedWithDriver() const { return _withDriver; }
    int Paid() const { return _paid; }
    // The cars repaired so far, for a later look at whether they have gone.
    std::vector<ww::Ref<Car>> RepairedSoFar() const { return _repaired; }
    // Of these, the ones still in a bay. A car with a driver leaves its bay
    // only once the driver is back from paying; a suitcase car pays no driver.
    static int StillInABay(const std::vector<ww::Ref<Car>>& cars) {
        int staying = 0;
        for (const ww::Ref<Car>& car : cars) {
            staying += car && car->Finish() == FinishType::boxing ? 1 : 0;
        }
        return staying;
    }

private:
    ww::World* _world = nullptr;
    std::vector<ww::Ref<Car>> _repaired;
    int _withDriver = 0;
    int _paid = 0;
    std::vector<ww::Subscription> _listening;  // last: ends before what it counts into
};

class NewPlayer {
public:
    static constexpr ww::Vec2 kStickCentre{640.0f, 300.0f};
    static constexpr float kStickReach = 100.0f;

    explicit NewPlayer(ww::World& world) : _world(world) {}

    void Do(std::vector<Step> steps) {
        _steps = std::move(steps);
        _next = 0;
    }
    const char* Doing() const { return _next < _steps.size() ? _steps[_next].what : "following the scene"; }

    // One frame's worth of thumb and taps; the caller runs the frame. A tap
    // presses now and lifts on the next call.
    void Act() {
        if (_tapPending) {
            Input().Inject(ww::input::PointerUp{0, _tapAt, 0});
            _tapPending = false;
            return;
        }
        if (AnswerPanels()) {
            return;
        }
        while (_next < _steps.size() && _steps[_next].done()) {
            ++_next;
        }
        SteerTowards(_next < _steps.size() ? _steps[_next].goal() : NextGoal());
    }
    void Lift() {
        if (_fingerDown) {
            Input().Inject(ww::input::PointerUp{1, kStickCentre});
            _fingerDown = false;
        }
    }

    // --- what the scene shows

    ww::Object* Find(const std::string& path) const { return _world.FindByPath(path); }
    bool Shown(const std::string& path) const {
        const ww::Object* object = Find(path);
        return object && object->ActiveInHierarchy();
    }
    ww::Object& Mechanic() const { return *Find("/Player"); }
    Porter* Hands() const { return Mechanic().GetComponentInChildren<Porter>(); }
    int Carrying(PortableType type) const {
        int count = 0;
        for (const Portable* item : Hands()->Items()) {
            count += item->ItemType() == type ? 1 : 0;
        }
        return count;
    }
    UnlockZone* Spot(const char* path) const {
        ww::Object* object = Find(path);
        return object ? object->GetComponent<UnlockZone>() : nullptr;
    }
    bool Bought(const char* path) const {
        const UnlockZone* spot = Spot(path);
        return spot && spot->Unlocked();
    }
    // Every purchase spot that is bought, however it was.
    int SpotsBought() const {
        int bought = 0;
        for (const UnlockZone* spot : _world.FindAll<UnlockZone>(true)) {
            bought += spot->Unlocked() ? 1 : 0;
        }
        return bought;
    }
    static int PriceShownOn(const UnlockZone& spot) {
        const ww::Object* label = spot.GetObject().Find("Price/Amount");
        const std::string text = label ? label->GetComponent<ww::ui::Label>()->Text() : "";
        return text.empty() ? 0 : std::stoi(text);
    }
    ww::Object* PointedAt() const {
        for (TutorialArrow* arrow : _world.FindAll<TutorialArrow>()) {
            return arrow->Target();
        }
        return nullptr;
    }
    CarBoxing& FirstBay() const { return *Find("/Zone1/Bays/Bay0")->GetComponent<CarBoxing>(); }
    ToolBox& WrenchBox() const { return *Find("/ToolBoxes/WrenchBox")->GetComponent<ToolBox>(); }
    ww::Vec3 DeskSeam() const {
        return (Find("/CashDesk1/Service")->Position() + Find("/CashDesk1/MoneySpot")->Position()) * 0.5f;
    }
    // The side of a bay the mechanic steps into to hand over an item.
    static ww::Vec3 BaySide(const CarBoxing& bay) {
        return bay.GetObject().Position() + ww::Vec3(2.0f, 0.0f, -2.6f);
    }

    // A spot is worth walking to once the wallet pays what is left on it.
    ww::Vec3 SpotOrEarn(const UnlockZone& spot) const {
        return Monies::Money() >= PriceShownOn(spot) ? spot.GetObject().Position() : EarnGoal();
    }

    // Bundles on the floor that may be picked up, nearest first.
    const Money* NearestBundle() const {
        const Money* nearest = nullptr;
        float best = std::numeric_limits<float>::max();
        for (const Money* bundle : _world.FindAll<Money>()) {
            const float distance =
                glm::distance(Flat(bundle->GetObject().Position()), Flat(Mechanic().Position()));
            if (bundle->CanBeCollected() && distance < best) {
                best = distance;
                nearest = bundle;
            }
        }
        return nearest;
    }

private:
    ww::input::InputSystem& Input() const { return _world.System<ww::input::InputSystem>(); }
    static ww::Vec2 Flat(const ww::Vec3& v) { return {v.x, v.z}; }
    static float OnPixel(float v) { return std::round(v); }

    // --- the thumb on the joystick: screen up is world +z. A mechanic held up
    // by a desk or a car is walked round it: a while to the side, then on again.
    void SteerTowards(const ww::Vec3& goal) {
        const ww::Vec2 here = Flat(Mechanic().Position());
        const ww::Vec2 to = Flat(goal) - here;
        if (glm::length(to) < 0.4f) {
            Lift();
            return;
        }
        ww::Vec2 direction = glm::normalize(to);
        const double now = ww::Time::TimeSinceStart();
        if (now >= _detourUntil && now - _lastProgressTime > 1.0) {
            _detourUntil = now + 0.8;
            _detourSide = -_detourSide;
        }
        if (glm::distance(here, _lastProgressAt) > 0.3f) {
            _lastProgressAt = here;
            _lastProgressTime = now;
        }
        if (now < _detourUntil) {
            direction = ww::Vec2(-direction.y, direction.x) * _detourSide;
            _lastProgressTime = now;
        }
        const ww::Vec2 raw = kStickCentre + direction * kStickReach;
        const ww::Vec2 at{OnPixel(raw.x), OnPixel(raw.y)};
        if (!_fingerDown) {
            Input().Inject(ww::input::PointerDown{1, kStickCentre});
            _fingerDown = true;
            _thumbAt = ww::Vec2(-1.0f);
        }
        if (at != _thumbAt) {
            Input().Inject(ww::input::PointerMove{1, at});
            _thumbAt = at;
        }
    }
    void Tap(const ww::Object& button) {
        Lift();
        const ww::Vec2 centre = button.GetComponent<ww::ui::Widget>()->Rect().Center();
        _tapAt = ww::Vec2(OnPixel(centre.x), OnPixel(centre.y));
        Input().Inject(ww::input::PointerDown{0, _tapAt, 0});
        _tapPending = true;
    }

    // A panel over the game is answered first: the office by its lesson's button.
    bool AnswerPanels() {
        if (Shown("/OfficeHud/Panel")) {
            const auto* overlay =
                Find("/OfficeHud/Panel/Window/TutorialOverlay")->GetComponent<TutorialSecretary>();
            if (overlay->GetObject().ActiveInHierarchy()) {
                if (const ww::ui::Button* copy = overlay->CopyBuyWorkerButton()) {
                    Tap(copy->GetObject());
                }
                return true;
            }
            Tap(*Find("/OfficeHud/Panel/Window/Close"));
            return true;
        }
        for (const char* button :
             {"/HUD/Money/SuitcasePanel/Window/Take", "/Passive Box Panel/Panel/Card/Close",
              "/Time Away Panel/Panel/Card/Claim"}) {
            if (Shown(button)) {
                Tap(*Find(button));
                return true;
            }
        }
        return false;
    }

    bool DeskHasMoney() const {
        const Cash& desk = *Find("/CashDesk1")->GetComponent<Cash>();
        if (!desk.GetObject().ActiveInHierarchy()) {
            return false;
        }
        return !desk.Stack().empty() || (desk.WaiterForPayCash() != nullptr && !desk.ExistCashier());
    }

    // Where to go to earn: notes on the desk, a bay that needs an item, bundles on the floor.
    ww::Vec3 EarnGoal() const {
        if (DeskHasMoney()) {
            return DeskSeam();
        }
        for (const CarBoxing* bay : _world.FindAll<CarBoxing>()) {
            if (!bay->NeedTool()) {
                continue;
            }
            const PortableType need = bay->NeedObjectType();
            if (Carrying(need) > 0) {
                return BaySide(*bay);
            }
            for (const ToolBox* box : _world.FindAll<ToolBox>()) {
                if (box->PortableObjectType() == need && !box->Locked()) {
                    return box->TakePoint();
                }
            }
        }
        const Money* nearest = NearestBundle();
        return nearest ? nearest->GetObject().Position() : DeskSeam();
    }

    ww::Vec3 NextGoal() const {
        if (const ww::Object* goal = PointedAt()) {
            if (const UnlockZone* spot = goal->GetComponent<UnlockZone>()) {
                return SpotOrEarn(*spot);
            }
            if (const ToolBox* box = goal->GetComponent<ToolBox>()) {
                return box->TakePoint();
            }
            if (goal->GetComponent<Car>()) {
                return BaySide(FirstBay());
            }
            if (goal->GetComponent<Cash>()) {
                return DeskSeam();
            }
            return goal->Find("Trigger") ? goal->Find("Trigger")->Position()
                                         : goal->Position();  // the office desk
        }
        // No pointer: on a fresh game the two spots on the floor are the whole lesson.
        for (const UnlockZone* spot : _world.FindAll<UnlockZone>()) {
            if (Monies::Money() >= PriceShownOn(*spot)) {
                return spot->GetObject().Position();
            }
        }
        return EarnGoal();
    }

    ww::World& _world;
    std::vector<Step> _steps;
    std::size_t _next = 0;
    bool _fingerDown = false;
    ww::Vec2 _thumbAt{-1.0f};
    bool _tapPending = false;
    ww::Vec2 _tapAt{0.0f};
    ww::Vec2 _lastProgressAt{0.0f};
    double _lastProgressTime = 0.0;
    double _detourUntil = 0.0;
    float _detourSide = 1.0f;
};

}  // namespace tutorials_test

namespace tutorials_test {

// The orders a new player may take in the first minutes, before he follows the
// scene. `relaunches`: the game is closed and started again after each of that
// many first purchases of the tutorial (its first ten minutes or so).
struct Order {
    const char* name;
    std::function<std::vector<Step>(NewPlayer&)> steps;
    int relaunches = 0;
};
inline void PrintTo(const Order& order, std::ostream* os) {
    *os << order.name;
}

inline Step Buy(NewPlayer& p, const char* spot) {
    return {"buying a spot", [&p, spot] { return p.Bought(spot); },
            [&p, spot] { return p.SpotOrEarn(*p.Spot(spot)); }};
}
// On the pad until half its price has gone, then off it to where he started.
inline std::vector<Step> HalfWay(NewPlayer& p, const char* spot) {
    auto start = std::make_shared<int>(-1);
    auto home = std::make_shared<ww::Vec3>(p.Mechanic().Position());
    return {{"paying half a spot",
             [&p, spot, start] {
                 const int price = NewPlayer::PriceShownOn(*p.Spot(spot));
                 if (*start < 0) {
                     *start = price;
                 }
                 return p.Bought(spot) || price * 2 <= *start;
             },
             [&p, spot] { return p.SpotOrEarn(*p.Spot(spot)); }},
            {"walking off", [&p, home] { return glm::distance(p.Mechanic().Position(), *home) < 0.6f; },
             [home] { return *home; }}};
}
inline Step TakeOil(NewPlayer& p, int count) {
    return {"taking oil", [&p, count] { return p.Carrying(PortableType::oil) >= count; },
            [&p] { return p.WrenchBox().TakePoint(); }};
}
// In the first bay until the lesson's car has been repaired from his hands.
inline Step WaitInTheBay(NewPlayer& p) {
    return {"waiting in the bay",
            [&p] {
                const Car* car = p.FirstBay().ActiveCar();
                return SaveManager::Data().TutorialStage >= 2 || (car && car->RepairElements() <= 0);
            },
            [&p] { return NewPlayer::BaySide(p.FirstBay()); }};
}
// Where the first desk's pad is to be, while the lesson has not brought the
// desk out yet: he stands there for a while before he goes on.
inline Step WaitWhereTheDeskWillBe(NewPlayer& p, double seconds) {
    auto since = std::make_shared<double>(-1.0);
    return {"waiting where the desk will be",
            [&p, since, seconds] {
                const bool there = glm::distance(p.Mechanic().Position(), p.DeskSeam()) < 0.8f;
                const double now = ww::Time::TimeSinceStart();
                if (there && *since < 0.0) {
                    *since = now;
                }
                return *since >= 0.0 && now - *since >= seconds;
            },
            [&p] { return p.DeskSeam(); }};
}

inline const std::vector<Order>& NewPlayerOrders() {
    static const std::vector<Order> orders = {
        {"bayFirst",
         [](NewPlayer& p) {
             return std::vector<Step>{Buy(p, kBay1Spot), Buy(p, kWrenchSpot)};
         }},
        {"boxFirst",
         [](NewPlayer& p) {
             return std::vector<Step>{Buy(p, kWrenchSpot), Buy(p, kBay1Spot)};
         }},
        {"itemsBeforeTheBay",
         [](NewPlayer& p) {
             return std::vector<Step>{Buy(p, kWrenchSpot), TakeOil(p, 3), Buy(p, kBay1Spot)};
         }},
        {"waitingInTheBay",
         [](NewPlayer& p) {
             return std::vector<Step>{Buy(p, kWrenchSpot), TakeOil(p, 1), Buy(p, kBay1Spot), WaitInTheBay(p)};
         }},
        {"onTheDeskPadEarly",
         [](NewPlayer& p) {
             return std::vector<Step>{Buy(p, kWrenchSpot), TakeOil(p, 1), Buy(p, kBay1Spot),
                                      WaitWhereTheDeskWillBe(p, 15.0)};
         }},
        {"walkingOffHalfWay",
         [](NewPlayer& p) {
             std::vector<Step> steps = HalfWay(p, kBay1Spot);
             for (Step& step : HalfWay(p, kWrenchSpot)) {
                 steps.push_back(std::move(step));
             }
             return steps;
         }},
        // The box bought during the first lesson, then the game closed.
        {"relaunchAfterTheBox",
         [](NewPlayer& p) {
             return std::vector<Step>{Buy(p, kWrenchSpot), Buy(p, kBay1Spot)};
         },
         1},
        {"relaunchAfterEveryPurchase",
         [](NewPlayer& p) {
             return std::vector<Step>{Buy(p, kWrenchSpot), Buy(p, kBay1Spot)};
         },
         1000},
    };
    return orders;
}

}  // namespace tutorials_test
