#include "people/workers_controller.h"

#include <algorithm>
#include <string>

#include "people/bot_controller.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "service/car_boxing.h"
#include "service/tool_box.h"

WW_DEFINE_COMPONENT(WorkersController)

void WorkersController::Describe(ww::TypeBuilder<WorkersController>& type) {
    type.Field("_workers", &WorkersController::_workers);
    type.Field("_toolBoxes", &WorkersController::_toolBoxes);
    type.Field("_carBoxings", &WorkersController::_carBoxings);
    type.Field("_workersSpawnOffset", &WorkersController::_workersSpawnOffset);
}

void WorkersController::Set(const std::vector<ww::Object*>& workers, const std::vector<ToolBox*>& toolBoxes,
                            const std::vector<CarBoxing*>& carBoxings, const ww::Vec3& workersSpawnOffset) {
    _workers.assign(workers.begin(), workers.end());
    _toolBoxes.assign(toolBoxes.begin(), toolBoxes.end());
    _carBoxings.assign(carBoxings.begin(), carBoxings.end());
    _workersSpawnOffset = workersSpawnOffset;
}

// A bay without a manager never asks for bots.
void WorkersController::Start() {
    for (const ww::Ref<CarBoxing>& boxing : _carBoxings) {
        if (CarBoxing* bay = boxing.Get()) {
            bay->SetWorkerController(this);
        }
    }
}

ww::Vec3 WorkersController::WorkersSpawnPoint() const {
    const ww::Object& self = GetObject();
    return self.Position() + self.Rotation() * _workersSpawnOffset;
}

// ------------------------------------------------------------------ hiring

void WorkersController::SetUnlock(int workerId, bool value) {
    if (workerId < 0 || static_cast<std::size_t>(workerId) >= _workers.size()) {
        ww::Log::Error("No worker with id " + std::to_string(workerId));
        return;
    }
    ww::Object* worker = _workers[static_cast<std::size_t>(workerId)].Get();
    if (!worker) {
        return;
    }
    BotController* bot = worker->GetComponent<BotController>();
    if (!value) {
        worker->SetActive(false);
        Dismiss(bot);
        return;
    }
    if (!bot) {
        ww::Log::Error("Worker " + worker->Path() + " has no BotController");
        return;
    }
    if (worker->ActiveSelf() && bot->Unlocked()) {
        return;  // already at work: hired twice must not list the bot twice
    }
    worker->SetActive(true);
    bot->Unlock(this, workerId);
    _freeWorkers.emplace_back(bot);
    Pair();
}

// A hidden bot takes no jobs; a bay it was serving waits for the next one.
void WorkersController::Dismiss(BotController* bot) {
    if (!bot) {
        return;
    }
    std::erase_if(_freeWorkers, [bot](const ww::Ref<BotController>& free) { return free.Get() == bot; });
    CarBoxing* boxing = bot->TargetBoxing();
    if (boxing && boxing->Worker() == bot) {
        boxing->SetWorker(nullptr);
        bot->CancelCarBoxing();
        if (!Queued(boxing)) {
            _carBoxingsQueue.emplace_back(boxing);
        }
        Pair();
    }
}

// ------------------------------------------------------------------ bays asking and done

void WorkersController::CarInBoxing(CarBoxing* boxing) {
    if (!boxing) {
        return;
    }
    // A car that needs several items asks again after each one. The bot that
    // brought the earlier item still stands at the bay; it is let go first, so
    // that the bay is never served by two bots and no bot is left waiting there.
    ReleaseWorker(*boxing);
    if (!Queued(boxing)) {
        _carBoxingsQueue.emplace_back(boxing);
    }
    Pair();
}

void WorkersController::CarIsReady(CarBoxing* boxing) {
    if (!boxing) {
        return;
    }
    std::erase_if(_carBoxingsQueue,
                  [boxing](const ww::Ref<CarBoxing>& queued) { return queued.Get() == boxing; });
    ReleaseWorker(*boxing);
}

// The bay's bot, if it has one, stops its job, and becomes idle: paired at once
// with the next waiting bay, or back to its waiting place.
void WorkersController::ReleaseWorker(CarBoxing& boxing) {
    BotController* bot = ww::ComponentAs<BotController>(boxing.Worker());
    if (!bot) {
        return;
    }
    boxing.SetWorker(nullptr);
    bot->CancelCarBoxing();
    if (!Free(bot)) {
        _freeWorkers.emplace_back(bot);
    }
    Pair();
}

// Each change adds one entry to one list, so one pairing per change keeps the
// two lists from holding entries at the same time.
void WorkersController::Pair() {
    std::erase_if(_freeWorkers, [](const ww::Ref<BotController>& bot) { return !bot; });
    std::erase_if(_carBoxingsQueue, [](const ww::Ref<CarBoxing>& bay) { return !bay; });
    if (_freeWorkers.empty() || _carBoxingsQueue.empty()) {
        return;
    }
    BotController* bot = _freeWorkers.front().Get();
    CarBoxing* boxing = _carBoxingsQueue.front().Get();
    _freeWorkers.erase(_freeWorkers.begin());
    _carBoxingsQueue.erase(_carBoxingsQueue.begin());
    bot->SetCarBoxing(boxing);
    boxing->SetWorker(bot);
}

// ------------------------------------------------------------------ lookups

ToolBox* WorkersController::GetToolBox(PortableType type) const {
    for (const ww::Ref<ToolBox>& box : _toolBoxes) {
        if (box && box->PortableObjectType() == type) {
            return box.Get();
        }
    }
    ww::Log::Error(std::string("No toolbox with type ") + ww::EnumName(type));
    return nullptr;
}

bool WorkersController::Queued(const CarBoxing* boxing) const {
    return std::any_of(_carBoxingsQueue.begin(), _carBoxingsQueue.end(),
                       [boxing](const ww::Ref<CarBoxing>& queued) { return queued.Get() == boxing; });
}

bool WorkersController::Free(const BotController* bot) const {
    return std::any_of(_freeWorkers.begin(), _freeWorkers.end(),
                       [bot](const ww::Ref<BotController>& free) { return free.Get() == bot; });
}

std::vector<CarBoxing*> WorkersController::CarBoxingsQueue() const {
    std::vector<CarBoxing*> bays;
    for (const ww::Ref<CarBoxing>& bay : _carBoxingsQueue) {
        bays.push_back(bay.Get());
    }
    return bays;
}

std::vector<BotController*> WorkersController::FreeWorkers() const {
    std::vector<BotController*> bots;
    for (const ww::Ref<BotController>& bot : _freeWorkers) {
        bots.push_back(bot.Get());
    }
    return bots;
}
