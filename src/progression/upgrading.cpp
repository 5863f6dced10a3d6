/*
 * Turns one frame of draining into a lower remaining price in the save record, a charge to the
 * wallet and, on the paying-off frame, a bought spot and its report. MissMoney finds the
 * controller through the shared instance pointer and asks the scene's subclass which price to
 * drain; the table loop comes back here through Pay and MissMoneyValue. At scene start the restore
 * steps read the same prices from the record and set the spots and what they guard to match.
 */
#include "progression/upgrading.h"

#include <algorithm>

#include "ads/purchase_reports.h"
#include "people/workers_controller.h"
#include "platform/audio/sound_system.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "progression/unlock_zone.h"
#include "progression/zone.h"
#include "service/car_boxing.h"
#include "state/monies.h"

WW_DEFINE_COMPONENT(Upgrading)

void Upgrading::Describe(ww::TypeBuilder<Upgrading>& type) {
    type.Field("_unlockZones", &Upgrading::_unlockZones);
}

void Upgrading::SetUp() {
    _instance = this;
}

void Upgrading::OnDestroy() {
    // If the next scene's controller is set up before this one is destroyed, the pointer already
    // names the newer one and must stay; clearing it would leave payments without a controller.
    if (_instance == this) {
        _instance = nullptr;
    }
}

void Upgrading::SetUnlockZones(const std::vector<::UnlockZone*>& unlockZones) {
    _unlockZones.clear();
    for (::UnlockZone* zone : unlockZones) {
        _unlockZones.emplace_back(zone);
    }
}

// ------------------------------------------------------------------ paying into a spot

void Upgrading::MissMoney(::UnlockZone* unlockZone, int count) {
    // With an empty wallet the table is not read at all, so a video's spot does not ask for its
    // video either.
    if (Monies::Money() <= 0 || !unlockZone) {
        return;
    }
    Upgrading* controller = Instance();
    if (!controller) {
        ww::Log::Error("No progression controller for spot " + std::to_string(unlockZone->Id()));
        return;
    }
    // On return the record is already lowered and, on the last frame, what the table opens in code
    // is open; the wallet and the spot itself follow below.
    const SpotPayment payment = controller->MissMoneyMethod(*unlockZone, count);
    if (!payment.missMoney) {
        return;
    }
    Monies::Spend(payment.count);
    Monies::MissMoney(unlockZone->GetObject().Position());
    if (payment.unlock) {
        UnlockZone(*unlockZone, payment.contentId, payment.price);
    }
}

// The paid part is written into the record at once, so a spot keeps what it got.
void Upgrading::MissMoneyValue(::UnlockZone& unlockZone, int& leftPrice, SpotPayment& payment) {
    // missMoney stays false here, which matters because count has not been lowered and MissMoney
    // would otherwise charge it.
    if (leftPrice <= 0) {
        return;
    }
    payment.missMoney = true;
    // With 30 in the wallet, 20 left and 50 asked for, count becomes 20 and pays the spot off.
    // With 12 in the wallet it becomes 12, and 8 stay in the record.
    const int payable = std::max(std::min(Monies::Money(), leftPrice), 0);
    payment.count = std::clamp(payment.count, 0, payable);
    const int oldLeftPrice = leftPrice;
    leftPrice -= payment.count;
    if (payment.count < oldLeftPrice) {
        unlockZone.UpdatePrice(leftPrice);
    } else {
        payment.unlock = true;
    }
}

bool Upgrading::Pay(::UnlockZone& unlockZone, int* leftPrice, SpotPayment& payment) {
    if (!leftPrice) {
        return false;
    }
    MissMoneyValue(unlockZone, *leftPrice, payment);
    return payment.unlock;
}

// Inside this class the method's name hides the global class, so the spot's type is written
// ::UnlockZone.
void Upgrading::UnlockZone(::UnlockZone& unlockZone, const std::string& contentId, int price) {
    unlockZone.UnlockByPlayer();
    PurchaseReports::Unlock(contentId, price);
}

int Upgrading::PriceAt(const std::vector<int>& prices, int index) {
    return index >= 0 && static_cast<std::size_t>(index) < prices.size()
               ? prices[static_cast<std::size_t>(index)]
               : 0;
}

// ------------------------------------------------------------------ lookups and workers

::UnlockZone* Upgrading::GetZoneById(int id) const {
    // Entries may be empty, so each is tested before its id is read.
    for (const ww::Ref<::UnlockZone>& zone : _unlockZones) {
        if (zone && zone->Id() == id) {
            return zone.Get();
        }
    }
    ww::Log::Error("No zone with id " + std::to_string(id));
    return nullptr;
}

void Upgrading::ActivateWorker(int zoneId, int workerId) {
    if (Upgrading* controller = Instance()) {
        controller->ActivateWorkerMethod(zoneId, workerId);
        ww::audio::Sound::PlayOnHud(ww::audio::Effect::workerHired);
    } else {
        ww::Log::Error("No progression controller to hire worker " + std::to_string(workerId));
    }
}

// ------------------------------------------------------------------ restoring at scene start

// A remaining price of 0 or less is bought: a damaged record never leaves a spot
// that shows a negative price and can never be paid.
bool Upgrading::RestoreSpot(int id, int leftPrice) const {
    const bool bought = leftPrice <= 0;
    if (::UnlockZone* spot = GetZoneById(id)) {
        // A stored -5 reaches the spot as 0 and unlocks it; a stored 40 is passed on and shown.
        spot->CheckUnlock(bought ? 0 : leftPrice);
    }
    return bought;
}

void Upgrading::RestoreCarBoxing(int id, CarBoxing* carBoxing, int leftPrice) const {
    const bool bought = RestoreSpot(id, leftPrice);
    if (carBoxing) {
        // The second argument is true only when PayByTable opens a bay that was paid for just now.
        carBoxing->SetUnlock(bought, false);
    }
}

void Upgrading::RestoreZone(int id, Zone* zone, int leftPrice) const {
    const bool bought = RestoreSpot(id, leftPrice);
    if (!zone) {
        return;
    }
    if (bought) {
        zone->Unlock(false);
    } else {
        zone->Lock();
    }
}

void Upgrading::RestoreObject(int id, ww::Object* object, int leftPrice) const {
    const bool bought = RestoreSpot(id, leftPrice);
    if (object) {
        object->SetActive(bought);
    }
}

int* Upgrading::LeftPriceAt(std::vector<int>& list, int index, const char* listName) {
    if (index < 0 || static_cast<std::size_t>(index) >= list.size()) {
        ww::Log::Error(std::string("No entry ") + std::to_string(index) + " in " + listName);
        return nullptr;
    }
    // Points into the record's own list, so the payment writes straight into it; the pointer must
    // not be kept across a resize of that list.
    return &list[static_cast<std::size_t>(index)];
}

// ------------------------------------------------------------------ the garages' halls

void Upgrading::RestoreWorker(WorkersController* workers, const std::vector<bool>& hired, std::size_t index) {
    if (workers) {
        workers->SetUnlock(static_cast<int>(index), index < hired.size() && hired[index]);
    }
}

void Upgrading::HireWorker(WorkersController* hall1, WorkersController* hall2, int zoneId, int workerId) {
    // Checked first because the choice below would send every id other than 0 to hall 2.
    if (zoneId != 0 && zoneId != 1) {
        ww::Log::Error("Not set action");
        return;
    }
    if (WorkersController* workers = zoneId == 0 ? hall1 : hall2) {
        workers->SetUnlock(workerId, true);
    }
}

// ------------------------------------------------------------------ spots given by a video

void Upgrading::AskRewardedVideo(::UnlockZone& unlockZone, AdRewardType placement,
                                 std::function<void(::UnlockZone&)> watched) {
    // The reward may come after the scene has changed, so both are held as references and tested
    // before use. PayByTable's callback keeps a plain controller pointer and relies on this test.
    ww::Ref<Upgrading> self(this);
    ww::Ref<::UnlockZone> spot(&unlockZone);
    PurchaseReports::ShowRewarded(
        [self, spot, watched = std::move(watched)] {
            if (self && spot) {
                watched(*spot);
            }
        },
        placement);
    // Without this the spot would go on draining and ask for the video again on a later frame.
    unlockZone.StopHold();
}

void Upgrading::UnlockByVideo(::UnlockZone& unlockZone, int& leftPrice, const std::string& contentId,
                              ww::Object* guarded) {
    // The next restore reads this 0 as bought.
    leftPrice = 0;
    UnlockZone(unlockZone, contentId, 0);
    if (guarded) {
        guarded->SetActive(true);
    }
}
