#include "people/bot_controller.h"

#include "people/workers_controller.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/time.h"
#include "platform/nav/nav.h"
#include "service/car_boxing.h"
#include "service/porter.h"
#include "service/tool_box.h"
#include "state/global_values.h"
#include "state/save_manager.h"

WW_DEFINE_COMPONENT(BotController)

namespace {
// Workers keep their lines among the drivers and cashiers: lower numbers go first.
constexpr int kFirstAvoidancePriority = 10;
}  // namespace

void BotController::Describe(ww::TypeBuilder<BotController>& type) {
    type.Field("_state", &BotController::_state);
    type.Field("_waitingPoint", &BotController::_waitingPoint);
    type.Field("_targetBoxing", &BotController::_targetBoxing);
    type.Field("_targetToolBox", &BotController::_targetToolBox);
    type.Field("_targetPosition", &BotController::_targetPosition);
    type.Field("_init", &BotController::_init);
    type.Field("_freezing", &BotController::_freezing);
}

// ------------------------------------------------------------------ start and hiring

// The bot's placement in the scene is its waiting place.
void BotController::Init(Character* character) {
    _character.Reset(character);
    _agent.Reset(GetComponent<ww::NavAgent>());
    _porter.Reset(GetComponent<::Porter>());
    _waitingPoint = GetObject().Position();
    MoveTo(_waitingPoint);
    _init = true;
}

void BotController::Unlock(WorkersController* controller, int id) {
    _controller.Reset(controller);
    StartRoutine(PlaceAtSpawnPoint(id));
}

// From the spawn point the bot walks to its waiting place, the destination it
// was given at start (or to a job it got meanwhile).
ww::Routine BotController::PlaceAtSpawnPoint(int id) {
    while (!_init) {
        co_await ww::NextFrame();
    }
    WorkersController* controller = _controller.Get();
    ww::NavAgent* agent = _agent.Get();
    if (!controller || !agent) {
        co_return;
    }
    agent->Warp(controller->WorkersSpawnPoint());
    agent->SetAvoidancePriority(id + kFirstAvoidancePriority);
}

float BotController::SpeedValue() const {
    const ww::NavAgent* agent = _agent.Get();
    return agent ? ww::math::Magnitude(agent->DesiredVelocity()) / GlobalValues::BotSpeed() : 0.0f;
}

// ------------------------------------------------------------------ jobs

void BotController::SetCarBoxing(CarBoxing* boxing) {
    if (!boxing) {
        return;
    }
    if (!_init) {
        StartRoutine(SetCarBoxingWhenStarted(ww::Ref<CarBoxing>(boxing)));
        return;
    }
    _targetBoxing.Reset(boxing);
    WorkersController* controller = _controller.Get();
    _targetToolBox.Reset(controller ? controller->GetToolBox(boxing->NeedObjectType()) : nullptr);
    _takeToolBoxFreezeTime = 0.0f;
    if (ToolBox* toolBox = _targetToolBox.Get()) {
        _targetPosition = toolBox->TakePoint();
        _state = State::moveToToolBox;
    } else {
        // No box of the zone hands the item out: the bot waits at its place,
        // still the bay's bot, until the player repairs the car.
        _targetPosition = _waitingPoint;
        _state = State::holding;
    }
    MoveTo(_targetPosition);
}

ww::Routine BotController::SetCarBoxingWhenStarted(ww::Ref<CarBoxing> boxing) {
    co_await ww::NextFrame();
    if (boxing) {
        SetCarBoxing(boxing.Get());
    }
}

void BotController::CancelCarBoxing() {
    if (::Porter* porter = _porter.Get()) {
        porter->RemoveAll();
    }
    _state = State::holding;
    _targetBoxing.Reset();
    _targetToolBox.Reset();
    if (ww::NavAgent* agent = _agent.Get()) {
        agent->SetStopped(true);
        agent->ResetVelocity();
    }
    _freezing = true;
    _freezeMoving = kFreezeAfterJob;
    MoveTo(_waitingPoint);
}

// ------------------------------------------------------------------ each frame

void BotController::Tick() {
    const float deltaTime = ww::Time::DeltaTime();
    if (_freezing) {
        _freezeMoving -= deltaTime;
        if (_freezeMoving <= 0.0f) {
            _freezing = false;
            if (ww::NavAgent* agent = _agent.Get()) {
                agent->SetStopped(false);
            }
        }
    }
    if (_state == State::moveToToolBox) {
        StandAtToolBox();
    }
    // moveToCarBoxing: the hand-over happens when the bot's stack touches the bay.
}

// Walking past the take point takes nothing; standing within reach for a moment
// takes exactly one item.
void BotController::StandAtToolBox() {
    if (ww::math::Distance(GetObject().Position(), _targetPosition) >= kTakeDistance) {
        _takeToolBoxFreezeTime = 0.0f;
        return;
    }
    _takeToolBoxFreezeTime += ww::Time::DeltaTime();
    if (_takeToolBoxFreezeTime < kTakeTime) {
        return;
    }
    _takeToolBoxFreezeTime = 0.0f;
    if (ToolBox* toolBox = _targetToolBox.Get()) {
        toolBox->TakeObject(_porter.Get());
    }
    CarBoxing* boxing = _targetBoxing.Get();
    _targetPosition = boxing ? boxing->BotFixPoint() : _waitingPoint;
    _state = boxing ? State::moveToCarBoxing : State::holding;
    MoveTo(_targetPosition);
}

// The worker speed upgrade takes effect at the next destination.
void BotController::MoveTo(const ww::Vec3& position) {
    ww::NavAgent* agent = _agent.Get();
    if (!agent) {
        return;
    }
    const float level = static_cast<float>(SaveManager::Data().UpgradeWorkersSpeedLevel);
    agent->SetSpeed(GlobalValues::BotSpeed() * (1.0f + GlobalValues::UpgradeWorkersSpeedAddPower() * level));
    agent->SetDestination(position);
}
