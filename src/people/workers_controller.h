#pragma once
// The worker manager of one zone: knows the zone's bots, the tool boxes they may
// use and the bays they serve, and pairs a bay that needs an item with an idle
// bot, first come, first served on both sides. The bays tell it when a car is
// waiting and when one is repaired; the office hires the bots one by one.

#include <vector>

#include "platform/core/fields.h"
#include "roads/portable_type.h"
#include "service/car_boxing.h"

class BotController;
class ToolBox;

class WorkersController : public ww::Component, public IBayCrew {
    WW_COMPONENT(WorkersController, ww::Component)
public:
    static void Describe(ww::TypeBuilder<WorkersController>& type);

    void Start() override;

    // Hired (true): the worker shows up at the spawn point and starts working.
    // False: hidden.
    void SetUnlock(int workerId, bool value);
    // A bay has a car that needs an item: it waits for a bot.
    void CarInBoxing(CarBoxing* boxing) override;
    // A bay's car is fully repaired: its bot is free again.
    void CarIsReady(CarBoxing* boxing) override;

    // The first of the zone's tool boxes that hands out this kind of item.
    ToolBox* GetToolBox(PortableType type) const;
    ww::Vec3 WorkersSpawnPoint() const;

    // --- set by code that builds zones without a scene file (tests, tools)
    void Set(const std::vector<ww::Object*>& workers, const std::vector<ToolBox*>& toolBoxes,
             const std::vector<CarBoxing*>& carBoxings, const ww::Vec3& workersSpawnOffset);

    // --- read by tests
    std::vector<CarBoxing*> CarBoxingsQueue() const;
    std::vector<BotController*> FreeWorkers() const;

private:
    void Pair();
    void ReleaseWorker(CarBoxing& boxing);
    void Dismiss(BotController* bot);
    bool Queued(const CarBoxing* boxing) const;
    bool Free(const BotController* bot) const;

    std::vector<ww::Ref<ww::Object>> _workers;
    std::vector<ww::Ref<ToolBox>> _toolBoxes;
    std::vector<ww::Ref<CarBoxing>> _carBoxings;
    ww::Vec3 _workersSpawnOffset{0.0f};
    std::vector<ww::Ref<CarBoxing>> _carBoxingsQueue;
    std::vector<ww::Ref<BotController>> _freeWorkers;
};
