#include "payments/cash.h"

#include <algorithm>

#include "payments/car_driver.h"
#include "payments/cashier.h"
#include "payments/money.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "state/global_values.h"
#include "state/monies.h"

WW_DEFINE_COMPONENT(Cash)

void Cash::Describe(ww::TypeBuilder<Cash>& type) {
    type.Field("_trigger", &Cash::_trigger);
    type.Field("_cashier", &Cash::_cashier);
    type.Field("_moneySpawnTransform", &Cash::_moneySpawnTransform);
    type.Field("_bundleSize", &Cash::_bundleSize);
    type.Field("_moneySpawnSpace", &Cash::_moneySpawnSpace);
    type.Field("_cashierSpawnOffset", &Cash::_cashierSpawnOffset);
    type.Field("_queueOffsets", &Cash::_queueOffsets);
    type.Operation("UnlockCashier", &Cash::UnlockCashier);
    type.Operation("PlayerActivate", &Cash::PlayerActivate);
    type.Operation("PlayerDeactivate", &Cash::PlayerDeactivate);
    type.Operation("PlayerStartTakeMoney", &Cash::PlayerStartTakeMoney);
    type.Operation("PlayerStopTakeMoney", &Cash::PlayerStopTakeMoney);
}

void Cash::SetSpots(ww::Object* trigger, ww::Object* moneySpawnTransform, Cashier* cashier) {
    _trigger.Reset(trigger);
    _moneySpawnTransform.Reset(moneySpawnTransform);
    _cashier.Reset(cashier);
}

void Cash::SetStackLayout(const ww::Vec2Int& bundleSize, const ww::Vec3& moneySpawnSpace) {
    _bundleSize = bundleSize;
    _moneySpawnSpace = moneySpawnSpace;
}

void Cash::SetQueueOffsets(std::vector<ww::Vec3> queueOffsets, const ww::Vec3& cashierSpawnOffset) {
    _queueOffsets = std::move(queueOffsets);
    _cashierSpawnOffset = cashierSpawnOffset;
}

// The cashier stays out of sight until it is bought.
void Cash::SetUp() {
    if (Cashier* cashier = _cashier.Get()) {
        cashier->GetObject().SetActive(false);
    }
}

// ------------------------------------------------------------------ points of the desk

ww::Vec3 Cash::DeskPoint(const ww::Vec3& offset) const {
    const ww::Object& desk = GetObject();
    return desk.Position() + desk.Rotation() * offset;
}

ww::Vec3 Cash::CashierSpawnPoint() const {
    return DeskPoint(_cashierSpawnOffset);
}

ww::Vec3 Cash::CashierPoint() const {
    const ww::Object* trigger = _trigger.Get();
    return trigger ? trigger->Position() : GetObject().Position();
}

ww::Vec3 Cash::MoneyPoint() const {
    const ww::Object* base = _moneySpawnTransform.Get();
    return base ? base->Position() : GetObject().Position();
}

// A desk with fewer places than drivers is a layout fault: the extra drivers share
// the last place rather than walking to nowhere.
ww::Vec3 Cash::QueuePoint(int index) const {
    if (_queueOffsets.empty()) {
        ww::Log::Error("No queue places at the cash desk " + GetObject().Path());
        return GetObject().Position();
    }
    if (index >= QueuePlaces()) {
        ww::Log::Error("Not enough queue places at the cash desk " + GetObject().Path() + " for driver " +
                       std::to_string(index));
        index = QueuePlaces() - 1;
    }
    return DeskPoint(_queueOffsets[static_cast<std::size_t>(index)]);
}

// Columns run along world x, rows along world z, layers upward; each layer is
// centred on the base, the first half a layer above it.
ww::Vec3 Cash::StackSlot(int id) const {
    const int columns = std::max(1, _bundleSize.x);
    const int rows = std::max(1, _bundleSize.y);
    const int column = id % columns;
    const int row = (id % (columns * rows)) / columns;
    const int layer = id / (columns * rows);
    const ww::Vec3& space = _moneySpawnSpace;
    return MoneyPoint() +
           ww::Vec3(space.x * (static_cast<float>(column) - static_cast<float>(columns - 1) / 2.0f),
                    space.y * (static_cast<float>(layer) + 0.5f),
                    space.z * (static_cast<float>(row) - static_cast<float>(rows - 1) / 2.0f));
}

// ------------------------------------------------------------------ the queue

void Cash::AddDriverInQueue(CarDriver* driver) {
    if (!driver) {
        return;
    }
    const int index = static_cast<int>(_queueList.size());
    driver->OnChangeQueue(QueuePoint(index), index);
    _queueList.emplace_back(driver);
}

void Cash::DriverComeToCash() {
    std::erase_if(_queueList, [](const ww::Ref<CarDriver>& driver) { return !driver; });
    _waiterForPayCash.Reset(_queueList.empty() ? nullptr : _queueList.front().Get());
    if (_canPayMoney) {
        DriverPay();
    }
}

void Cash::RemoveDriver(CarDriver* driver) {
    const auto removed = std::erase_if(
        _queueList, [driver](const ww::Ref<CarDriver>& queued) { return !queued || queued == driver; });
    if (removed == 0) {
        return;
    }
    if (_waiterForPayCash == driver) {
        _waiterForPayCash.Reset();
    }
    MoveQueueUp();
}

// ------------------------------------------------------------------ paying

void Cash::DriverPay() {
    CarDriver* driver = _waiterForPayCash.Get();
    if (!driver) {
        return;
    }
    SpawnNotes(*driver);
    driver->OnPayCash();
    std::erase_if(_queueList,
                  [driver](const ww::Ref<CarDriver>& queued) { return !queued || queued == driver; });
    _waiterForPayCash.Reset();
    MoveQueueUp();
    OnDriverPay.Raise(this);
}

// One note for every full note's worth of the repair price; the rest is not paid.
void Cash::SpawnNotes(const CarDriver& driver) {
    const int notes = driver.PayMoney() / GlobalValues::MoneyInBundle();
    const ww::Vec3 from = driver.GetObject().Position() + ww::math::kUp;
    ww::Vec3 towards = MoneyPoint() - from;
    towards.y = 0.0f;
    const ww::Quat facing = ww::math::LookRotation(ww::math::Normalized(towards));
    for (int i = 0; i < notes; ++i) {
        MoneyCash* note = Monies::SpawnCashMoney(from, facing);
        if (!note) {
            return;
        }
        note->MoveToCash(*this);
    }
}

// Everybody moves up one place; the new first driver heads for the counter.
void Cash::MoveQueueUp() {
    for (std::size_t i = 0; i < _queueList.size(); ++i) {
        const int index = static_cast<int>(i);
        _queueList[i]->OnChangeQueue(QueuePoint(index), index);
    }
}

// ------------------------------------------------------------------ the note stack

void Cash::AddMoneyToCash(MoneyCash* note) {
    if (!note) {
        return;
    }
    const int id = static_cast<int>(_moneyList.size());
    note->GetObject().SetPositionAndRotation(StackSlot(id), GetObject().Rotation());
    _moneyList.emplace_back(note);
}

void Cash::Tick() {
    if (_canTakeMoney) {
        GiveNoteToPlayer();
    }
}

// The top note, the latest to arrive, goes first: one a frame.
void Cash::GiveNoteToPlayer() {
    while (!_moneyList.empty()) {
        ww::Ref<MoneyCash> top = _moneyList.back();
        _moneyList.pop_back();
        if (MoneyCash* note = top.Get(); note && note->GetObject().ActiveInHierarchy()) {
            note->MoveToPlayer();
            return;
        }
    }
}

// ------------------------------------------------------------------ the player's spots

void Cash::PlayerActivate() {
    _canPayMoney = true;
    if (_waiterForPayCash) {
        DriverPay();
    }
}

// With a cashier at the counter the desk stays served.
void Cash::PlayerDeactivate() {
    if (!_existCashier) {
        _canPayMoney = false;
    }
}

void Cash::PlayerStartTakeMoney() {
    _canTakeMoney = true;
}

void Cash::PlayerStopTakeMoney() {
    _canTakeMoney = false;
}

// ------------------------------------------------------------------ the cashier

// Once is enough: a second call (the spot restored after it was bought) leaves
// the cashier where it is.
void Cash::UnlockCashier() {
    if (Cashier* cashier = _cashier.Get()) {
        if (!cashier->GetObject().ActiveSelf()) {
            cashier->Unlock(this);
        }
    } else {
        ww::Log::Error("No cashier at the cash desk " + GetObject().Path());
    }
}

// From now on every driver pays as soon as it reaches the counter.
void Cash::CashierComeToCash() {
    if (Cashier* cashier = _cashier.Get()) {
        cashier->GetObject().SetRotation(ww::math::LookRotation(GetObject().Forward()));
    }
    if (ww::Object* trigger = _trigger.Get()) {
        trigger->SetActive(false);
    }
    _existCashier = true;
    _canPayMoney = true;
    if (_waiterForPayCash) {
        DriverPay();
    }
}
