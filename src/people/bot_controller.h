#pragma once
// A worker bot's mind: sent by its manager to a bay, it walks to the tool box that
// hands out the needed item, stands there for a moment to take one, carries it to
// the bay (the bay takes it from the bot's stack), and once the car is repaired
// pauses for a second and walks back to its waiting place.

#include "people/character.h"
#include "platform/core/fields.h"

class CarBoxing;
class Porter;
class ToolBox;
class WorkersController;

namespace ww {
class NavAgent;
}

class BotController : public ww::Component, public ICharacterController {
    WW_COMPONENT(BotController, ww::Component)
public:
    enum class State { holding = 0, moveToToolBox = 1, moveToCarBoxing = 2 };

    static void Describe(ww::TypeBuilder<BotController>& type);

    void Init(Character* character) override;
    float SpeedValue() const override;
    void Tick() override;

    // Hired: placed at the manager's spawn point once it has started.
    void Unlock(WorkersController* controller, int id);
    void SetCarBoxing(CarBoxing* boxing);
    void CancelCarBoxing();

    Character* GetCharacter() const { return _character.Get(); }
    State GetState() const { return _state; }
    bool Unlocked() const { return _controller.Get() != nullptr; }
    bool Initialised() const { return _init; }
    bool Freezing() const { return _freezing; }
    CarBoxing* TargetBoxing() const { return _targetBoxing.Get(); }
    ToolBox* TargetToolBox() const { return _targetToolBox.Get(); }
    const ww::Vec3& TargetPosition() const { return _targetPosition; }
    const ww::Vec3& WaitingPoint() const { return _waitingPoint; }

    // How close to the take point counts as standing at the box, and how long.
    static constexpr float kTakeDistance = 0.5f;
    static constexpr float kTakeTime = 0.5f;
    static constexpr float kFreezeAfterJob = 1.0f;

private:
    ww::Routine PlaceAtSpawnPoint(int id);
    ww::Routine SetCarBoxingWhenStarted(ww::Ref<CarBoxing> boxing);
    void StandAtToolBox();
    void MoveTo(const ww::Vec3& position);

    ww::Ref<Character> _character;
    ww::Ref<ww::NavAgent> _agent;
    ww::Ref<::Porter> _porter;
    ww::Ref<WorkersController> _controller;
    State _state = State::holding;
    ww::Vec3 _waitingPoint{0.0f};
    ww::Ref<CarBoxing> _targetBoxing;
    ww::Ref<ToolBox> _targetToolBox;
    ww::Vec3 _targetPosition{0.0f};
    bool _init = false;
    float _takeToolBoxFreezeTime = 0.0f;
    float _freezeMoving = 0.0f;
    bool _freezing = false;
};

template <>
struct ww::EnumNames<BotController::State> {
    static constexpr std::pair<BotController::State, const char*> entries[] = {
        {BotController::State::holding, "holding"},
        {BotController::State::moveToToolBox, "moveToToolBox"},
        {BotController::State::moveToCarBoxing, "moveToCarBoxing"},
    };
};
