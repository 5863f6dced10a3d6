#pragma once
// A zone's cash desk. Drivers whose cars have been repaired queue at it and pay
// when the desk is served: by the player standing in its service spot, or by a
// bought cashier at the counter. A payment becomes notes that fly from the driver
// onto a stack on the desk; the player takes the stack note by note, one a frame,
// while standing in the desk's money spot.

#include <vector>

#include "platform/core/event.h"
#include "platform/core/fields.h"

class CarDriver;
class Cashier;
class MoneyCash;

class Cash : public ww::Component {
    WW_COMPONENT(Cash, ww::Component)
public:
    static void Describe(ww::TypeBuilder<Cash>& type);

    // --- drivers
    void AddDriverInQueue(CarDriver* driver);
    void DriverComeToCash();
    // A driver gone before paying (its bay let its car go): the queue closes up.
    void RemoveDriver(CarDriver* driver);

    // --- the player's spots
    void PlayerActivate();
    void PlayerDeactivate();
    void PlayerStartTakeMoney();
    void PlayerStopTakeMoney();

    // --- notes
    void AddMoneyToCash(MoneyCash* note);

    // --- the cashier
    // The cashier was bought (the cashier spot's reaction list calls this).
    void UnlockCashier();
    void CashierComeToCash();

    ww::Vec3 CashierSpawnPoint() const;
    ww::Vec3 CashierPoint() const;
    ww::Vec3 MoneyPoint() const;
    ww::Vec3 QueuePoint(int index) const;
    int QueuePlaces() const { return static_cast<int>(_queueOffsets.size()); }
    // Slot id of the note stack, laid out along the world axes around MoneyPoint.
    ww::Vec3 StackSlot(int id) const;

    ww::Event<Cash*> OnDriverPay;

    // --- the designer's layout, for desks built in code (tests, tools)
    void SetSpots(ww::Object* trigger, ww::Object* moneySpawnTransform, Cashier* cashier);
    void SetStackLayout(const ww::Vec2Int& bundleSize, const ww::Vec3& moneySpawnSpace);
    void SetQueueOffsets(std::vector<ww::Vec3> queueOffsets, const ww::Vec3& cashierSpawnOffset);

    // --- state, for the tutorials and tests
    const std::vector<ww::Ref<CarDriver>>& Queue() const { return _queueList; }
    const std::vector<ww::Ref<MoneyCash>>& Stack() const { return _moneyList; }
    CarDriver* WaiterForPayCash() const { return _waiterForPayCash.Get(); }
    Cashier* GetCashier() const { return _cashier.Get(); }
    ww::Object* Trigger() const { return _trigger.Get(); }
    bool ExistCashier() const { return _existCashier; }
    bool CanPayMoney() const { return _canPayMoney; }
    bool CanTakeMoney() const { return _canTakeMoney; }

    void SetUp() override;
    void Tick() override;

private:
    ww::Vec3 DeskPoint(const ww::Vec3& offset) const;
    void DriverPay();
    void SpawnNotes(const CarDriver& driver);
    void MoveQueueUp();
    void GiveNoteToPlayer();

    ww::Ref<ww::Object> _trigger;
    ww::Ref<Cashier> _cashier;
    ww::Ref<ww::Object> _moneySpawnTransform;
    ww::Vec2Int _bundleSize{2, 3};
    ww::Vec3 _moneySpawnSpace{0.3f, 0.05f, 0.4f};
    ww::Vec3 _cashierSpawnOffset{0.0f};
    std::vector<ww::Vec3> _queueOffsets;

    std::vector<ww::Ref<CarDriver>> _queueList;
    std::vector<ww::Ref<MoneyCash>> _moneyList;
    ww::Ref<CarDriver> _waiterForPayCash;
    bool _existCashier = false;
    bool _canPayMoney = false;
    bool _canTakeMoney = false;
};
