// What the autoplayer buys in a garage: the pads on the floor, read by the price
// written on them, and the office's workers and upgrades, by the cheapest offer
// each desk showed (the shopping itself is a panel: autoplayer_panels.cpp).

#include <climits>
#include <string>

#include "autoplay/autoplayer.h"
#include "autoplay/autoplayer_reading.h"
#include "platform/ui/controls.h"
#include "platform/ui/graphics.h"
#include "progression/secretary.h"
#include "progression/unlock_zone.h"
#include "service/car_boxing.h"

namespace autoplay {
namespace {

constexpr float kBayPadReach = 2.5f;  // metres from a closed bay to the pad that opens it

}  // namespace

// ------------------------------------------------------------------ the pads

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

// The price written on the pad; INT_MAX when it shows none that can be read.
int Autoplayer::SpotPrice(const ww::Object& spot) const {
    const ww::ui::Label* label = spot.GetComponentInChildren<ww::ui::Label>();
    int price = INT_MAX;
    if (!label || !ParseInt(label->Text(), price)) {
        return INT_MAX;
    }
    return price;
}

// ------------------------------------------------------------------ the office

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

// Each desk's cheapest offer seen; 0 (go and look) before the first visit.
int Autoplayer::OfficeCheapest(const ww::Object* desk) const {
    const int* seen = _officeCheapest.Find(desk);
    return seen ? *seen : 0;
}

}  // namespace autoplay
