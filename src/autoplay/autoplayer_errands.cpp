// The autoplayer's errands in a garage, and the order it weighs them in: the
// tutorial's pointer, the items for the bays, the desks and their notes, the
// money on the floor and the passive boxes. Purchases and the moves between
// buildings are weighed among them (autoplayer_purchases.cpp, autoplayer_buildings.cpp).

#include <algorithm>
#include <string>
#include <vector>

#include "autoplay/autoplayer.h"
#include "autoplay/autoplayer_reading.h"
#include "payments/cash.h"
#include "payments/money.h"
#include "payments/passive_box.h"
#include "progression/secretary.h"
#include "progression/unlock_zone.h"
#include "service/car_boxing.h"
#include "service/porter.h"
#include "service/tool_box.h"
#include "tutorials/tutorial_arrow.h"

namespace autoplay {
namespace {

constexpr int kManyNotes = 8;  // this many notes on a desk come before fetching items
constexpr int kPassiveBoxWorthAVisit = 15;

}  // namespace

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

// ------------------------------------------------------------------ the tutorial

// While the tutorial's pointer shows, the lesson decides where the mechanic goes.
bool Autoplayer::TutorialShowing() const {
    for (const TutorialArrow* arrow : _index.All<TutorialArrow>()) {
        if (arrow->Target() && arrow->GetObject().ActiveInHierarchy()) {
            return true;
        }
    }
    return false;
}

// The tutorial's pointer comes first while it shows; its goal is read where the
// arrow hangs. A purchase it points at that cannot be paid yet waits for money.
// Where it points at a tool box, a car or a desk, the usual rules do what it asks.
bool Autoplayer::TutorialGoal(Goal& goal) {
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
    return false;
}

// ------------------------------------------------------------------ the bays

// Standing at a tool box while the hands fill: stay until the bays that wait
// for its item have enough, or the hands are full.
bool Autoplayer::KeepFilling(Goal& goal) {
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

// ------------------------------------------------------------------ the desks and the money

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

}  // namespace autoplay
