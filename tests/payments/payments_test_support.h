#pragma once
// A cash desk built in code beside a small garage zone: a walkable floor, the
// desk with its service spot, stack base and an optional cashier, the money
// pools, a stand-in player, and drivers made for cars standing in the bays.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "payments/car_driver.h"
#include "payments/cash.h"
#include "payments/cashier.h"
#include "payments/money.h"
#include "platform/nav/nav.h"
#include "roads/roads_test_support.h"
#include "state/game_links.h"
#include "state/monies.h"
#include "state/pool_manager.h"

namespace payments_test {

class StandInPlayer : public IPlayerLocator, public ww::Tracked {
public:
    ww::Vec3 position{0.0f};
    ww::Vec3 PlayerPosition() const override { return position; }
};

class PaymentsTest : public roads_test::RoadsTest {
protected:
    static constexpr int kBays = 4;

    PaymentsTest() {
        _zone = MakeZone<ZonePath3>(kBays, SpawnType::afterFix);
        _world.BeginBuild();
        MakeFloor();
        MakePools();
        MakeDesk();
        _world.FinishBuild();
        for (CarBoxing* bay : _bays) {
            bay->SetUnlock(true, true);
        }
        GameLinks::SetPlayer(&_player, _player);
    }
    ~PaymentsTest() override { GameLinks::ClearPlayer(&_player); }

    // Floor from x -10 to 40 and z -20 to 30: the bays stand at z 20, the desk at the origin.
    void MakeFloor() {
        ww::Object* floor = _world.CreateObject("Floor");
        floor->AddComponent<ww::NavSurface>()->SetBox(ww::Vec3(50.0f, 0.1f, 50.0f),
                                                      ww::Vec3(15.0f, -0.05f, 5.0f));
    }

    void MakePools() {
        ww::Object* root = _world.CreateObject("Pools");
        auto* pools = root->AddComponent<PoolManager>();
        pools->poolList = {Pool<Money>("Money", 4), Pool<MoneyCash>("MoneyCash", 10),
                           Pool<Suitcase>("Suitcase", 1)};
    }

    template <class T>
    PoolManager::Pool Pool(const std::string& name, int count) {
        ww::Object* source = _world.CreateTemplateObject(name);
        source->AddComponent<T>();
        source->AddComponent<PoolObject>();
        PoolManager::Pool pool;
        pool._name = name;
        pool._gameObject = ww::Template(source, name);
        pool._count = count;
        return pool;
    }

    // The desk at (15, 0, 0) facing -z; its counter place 1.5 m in front, the
    // queue running along +x, the stack base on the desk top, the service spot
    // (the cashier's post) behind it.
    void MakeDesk() {
        ww::Object* desk = _world.CreateObject("Desk");
        desk->SetPosition(kDeskPosition);
        desk->SetRotation(ww::math::AngleAxis(180.0f, ww::math::kUp));
        _desk = desk->AddComponent<Cash>();
        ww::Object* trigger = _world.CreateObject("Service", desk);
        trigger->SetLocalPosition(ww::Vec3(0.0f, 0.0f, -1.2f));
        ww::Object* base = _world.CreateObject("Stack", desk);
        base->SetLocalPosition(ww::Vec3(0.5f, 1.0f, 0.0f));
        ww::Object* cashierObject = _world.CreateObject("Cashier", desk);
        cashierObject->SetLocalPosition(ww::Vec3(0.0f, 0.0f, -1.2f));
        cashierObject->AddComponent<ww::NavAgent>()->SetAvoidancePriority(20);
        auto* cashier = cashierObject->AddComponent<Cashier>();
        cashierObject->AddComponent<CashierAnimator>();
        _desk->SetSpots(trigger, base, cashier);
        _desk->SetStackLayout(ww::Vec2Int(2, 3), ww::Vec3(0.3f, 0.05f, 0.4f));
        std::vector<ww::Vec3> queue;
        for (int i = 0; i < kBays; ++i) {
            queue.emplace_back(-1.5f * static_cast<float>(i), 0.0f, 1.5f);
        }
        _desk->SetQueueOffsets(queue, ww::Vec3(4.0f, 0.0f, -2.0f));
    }

    // A car of the given job stands in bay i, repaired or not; its driver waits beside it.
    CarDriver* DriverInBay(int i, PortableType job, bool gold = false) {
        CarBoxing* bay = _bays[static_cast<std::size_t>(i)];
        Car* car = _world.CreateObject("Car" + std::to_string(i))->AddComponent<Car>();
        car->Init(_zone->MainPath(), job, 1.0f);
        car->SetGoldCarBonus(gold);
        car->SetPath(_zone->GetExitPath(i), FinishType::boxing, bay);
        bay->SetIsEmpty(false);
        car->SetBoxing();
        ww::Object* driverObject = _world.CreateObject("Driver" + std::to_string(i));
        driverObject->SetPosition(bay->CarDriverSpawnPoint());
        driverObject->AddComponent<ww::NavAgent>();
        auto* driver = driverObject->AddComponent<CarDriver>();
        driver->Init(bay, _desk);
        return driver;
    }

    // Runs frames until done() or the time is up; true when done() came true.
    template <class Done>
    bool RunUntil(Done done, float seconds) {
        for (int frame = 0; frame < static_cast<int>(seconds * 50.0f); ++frame) {
            if (done()) {
                return true;
            }
            _world.RunFrame(0.02f);
        }
        return done();
    }

    bool AtCounter(const CarDriver* driver) const { return _desk->WaiterForPayCash() == driver; }

    std::vector<MoneyCash*> NotesOut() const {
        std::vector<MoneyCash*> notes;
        for (MoneyCash* note : _world.FindAll<MoneyCash>()) {
            if (note->GetObject().ActiveInHierarchy()) {
                notes.push_back(note);
            }
        }
        return notes;
    }

    static inline const ww::Vec3 kDeskPosition{15.0f, 0.0f, 0.0f};

    ZonePath3* _zone = nullptr;
    Cash* _desk = nullptr;
    StandInPlayer _player;
};

}  // namespace payments_test
