/*
 * Runs a box's filling and its hold timer side by side in Tick, while Activate and Deactivate
 * arrive from outside. Activate starts the timer, shows the ring and hands the whole units over to
 * Monies; CheckHold then counts down and passes the zone id to PassiveBoxing. Fill reads the level
 * afresh through Capacity, which looks into the same save record that PassiveBoxing raises, so an
 * upgrade reaches the box without a call between the two.
 */
#include "payments/passive_box.h"

#include <algorithm>
#include <string>
#include <vector>

#include "payments/passive_boxing.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/ui/graphics.h"
#include "service/hold_activator.h"
#include "state/global_values.h"
#include "state/monies.h"
#include "state/save_manager.h"

WW_DEFINE_COMPONENT(PassiveBox)

namespace {

std::optional<std::vector<int>> CapacityTable(int zoneId) {
    switch (zoneId) {
        case 0:
            return GlobalValues::PassiveBox1MaxCapacity();
        case 1:
            return GlobalValues::PassiveBox2MaxCapacity();
        case 2:
            return GlobalValues::PassiveBox3MaxCapacity();
        default:
            ww::Log::Error("Not set passive box for zone " + std::to_string(zoneId));
            return std::nullopt;
    }
}

}  // namespace

void PassiveBox::Describe(ww::TypeBuilder<PassiveBox>& type) {
    type.Field("_moneyText", &PassiveBox::_moneyText);
    type.Field("_moneySpawnPoint", &PassiveBox::_moneySpawnPoint);
    type.Field("_zoneId", &PassiveBox::_zoneId);
}

std::optional<int> PassiveBox::Capacity(int zoneId) {
    const std::optional<std::vector<int>> table = CapacityTable(zoneId);
    const int* level = PassiveBoxing::LevelOf(zoneId);
    if (!table || !level || table->empty()) {
        return std::nullopt;
    }
    // The saved level is forced into the table's range: with three entries, level 5 reads entry 2
    // and level -1 reads entry 0. The emptiness check above keeps the upper bound from becoming
    // -1.
    return (*table)[static_cast<std::size_t>(std::clamp(*level, 0, static_cast<int>(table->size()) - 1))];
}

ww::Vec3 PassiveBox::MoneySpawnPoint() const {
    return GetObject().Position() + _moneySpawnPoint;  // not turned with the box
}

void PassiveBox::Start() {
    _holdActivator.Reset(GetComponentInChildren<HoldActivator>(true));
    if (HoldActivator* ring = _holdActivator.Get()) {
        ring->SetActive(false);
    }
}

void PassiveBox::Tick() {
    CheckHold();
    Fill();
}

// ------------------------------------------------------------------ standing on the box

void PassiveBox::CheckHold() {
    if (!_active) {
        return;
    }
    // The frame that takes the timer to zero or below still returns after updating the ring, so
    // the panel opens on the following Tick.
    if (_currentActivateTime > 0.0f) {
        _currentActivateTime -= ww::Time::DeltaTime();
        if (HoldActivator* ring = _holdActivator.Get()) {
            ring->UpdateFill(1.0f - _currentActivateTime / GlobalValues::PassiveBoxTakeTime());
        }
        return;
    }
    // Held long enough: the panel opens once; stepping off and on again opens it again.
    _currentActivateTime = GlobalValues::PassiveBoxTakeTime();
    // Clears _active, so the next Tick does not start counting another hold while the player still
    // stands here.
    Deactivate();
    PassiveBoxing::OpenPanel(_zoneId);
}

void PassiveBox::Activate() {
    _currentActivateTime = GlobalValues::PassiveBoxTakeTime();
    _active = true;
    if (HoldActivator* ring = _holdActivator.Get()) {
        ring->UpdateFill(0.0f);
        ring->SetActive(true);
    }
    // Spilled on the first step, not after the hold; what fills in while the player stays waits
    // for the next Activate.
    SpillMoney();
}

void PassiveBox::Deactivate() {
    if (!_active) {
        return;
    }
    _active = false;
    if (HoldActivator* ring = _holdActivator.Get()) {
        ring->SetActive(false);
    }
}

void PassiveBox::SpillMoney() {
    Monies::SpawnMoney(MoneySpawnPoint(), _totalBonusFill);  // nothing for an empty box
    _totalBonusFill = 0;
}

// ------------------------------------------------------------------ filling

// An empty box is full after the same time at every level: the bigger it is, the
// faster it fills.
void PassiveBox::Fill() {
    if (const std::optional<int> capacity = Capacity(_zoneId)) {
        _maxCapacity = *capacity;
    }
    if (_totalBonusFill >= _maxCapacity) {
        return;  // a full box neither fills nor redraws
    }
    const std::optional<int> rateCapacity = Capacity(_zoneId);
    if (!rateCapacity) {
        return;
    }
    // Only whole units reach the total; the fraction waits in _curBonusFill. With capacity 100 and
    // restore time 50 the rate is 2 per second, so a 0.25 s frame adds 0.5 and two such frames add
    // one unit.
    _curBonusFill += ww::Time::DeltaTime() * static_cast<float>(*rateCapacity) /
                     static_cast<float>(GlobalValues::PassiveBoxRestoreTime());
    const int whole = static_cast<int>(_curBonusFill);
    _curBonusFill -= static_cast<float>(whole);
    _totalBonusFill = std::clamp(_totalBonusFill + whole, 0, _maxCapacity);
    RedrawText();
}

void PassiveBox::RedrawText() {
    if (ww::ui::Label* text = _moneyText.Get()) {
        text->SetText(std::to_string(_totalBonusFill) + " / " + std::to_string(_maxCapacity));
    }
}
