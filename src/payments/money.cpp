#include "payments/money.h"

#include "payments/cash.h"
#include "payments/ui_controller.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/random.h"
#include "platform/core/time.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "state/game_links.h"
#include "state/global_values.h"
#include "state/monies.h"
#include "state/pool_manager.h"

WW_DEFINE_COMPONENT(Money)
WW_DEFINE_COMPONENT(MoneyCash)
WW_DEFINE_COMPONENT(Suitcase)

namespace {

constexpr float kTakeFreezeTime = 0.01f;
constexpr float kMissFlightTime = 0.5f;
constexpr float kNoteFlightTime = 0.3f;
constexpr float kCollectFlightTime = 0.3f;
constexpr float kFallOutHeight = -10.0f;
// A suitcase is never below the floor's top but when it has gone over the edge.
constexpr float kSuitcaseFallOutHeight = -0.5f;
constexpr int kSuitcaseMinPush = 250;
constexpr int kSuitcaseMaxPush = 300;  // exclusive

void SendBack(ww::Object& object) {
    if (auto* pooled = object.GetComponent<PoolObject>()) {
        pooled->ReturnToPool();
    } else {
        object.SetActive(false);
    }
}

// A note's arc: the straight line from start to end, lifted by up to 1 at its middle.
ww::Vec3 NoteArc(const ww::Vec3& start, const ww::Vec3& end, float t) {
    const float lift = t <= 0.5f ? t : 1.0f - t;
    return start + (end - start) * t + ww::math::kUp * (2.0f * lift);
}

}  // namespace

// ================================================================== Money

void Money::Describe(ww::TypeBuilder<Money>& type) {
    type.Field("_moneyInBundle", &Money::_moneyInBundle);
}

// A bundle placed in the scene is collectable from its first physics step.
void Money::SetUp() {
    _rb.Reset(GetComponent<ww::Rigidbody>());
    _collider.Reset(GetComponent<ww::Collider>());
    AddMoney = _moneyInBundle;
}

void Money::Take() {
    _state = State::take;
    _canTake = false;
    _static = false;
    _flying = false;
    _takeFreezeTime = kTakeFreezeTime;
    if (ww::Collider* collider = _collider.Get()) {
        collider->SetEnabled(false);
    }
    if (ww::Rigidbody* body = _rb.Get()) {
        body->SetKinematic(false);
    }
    _startPos = GetObject().Position();
    AddMoney = 1;
}

// ------------------------------------------------------------------ lying on the floor

void Money::PhysicsTick() {
    if (_state != State::take) {
        return;
    }
    CountDownFreeze();
    CheckRest();
}

void Money::CountDownFreeze() {
    if (_canTake) {
        return;
    }
    if (_takeFreezeTime > 0.0f) {
        _takeFreezeTime -= ww::Time::FixedDeltaTime();
        return;
    }
    if (ww::Collider* collider = _collider.Get()) {
        collider->SetEnabled(true);
    }
    _canTake = true;
}

// A bundle that has stopped is frozen, so resting money costs physics nothing.
void Money::CheckRest() {
    if (!_canTake || _static || _flying) {
        return;
    }
    ww::Rigidbody* body = _rb.Get();
    if (body && ww::math::Approximately(body->Velocity(), ww::Vec3(0.0f))) {
        _static = true;
        body->SetKinematic(true);
    }
    ReturnIfFallen();
}

// Through a gap in the floor: back to where it was released.
void Money::ReturnIfFallen() {
    if (GetObject().Position().y >= kFallOutHeight) {
        return;
    }
    if (ww::Rigidbody* body = _rb.Get()) {
        body->SetVelocity(ww::Vec3(0.0f));
    }
    GetObject().SetPosition(_startPos);
}

// ------------------------------------------------------------------ flights

// In flight the bundle is out of the magnets' reach and moved by code.
void Money::LeavePhysics() {
    if (ww::Collider* collider = _collider.Get()) {
        collider->SetEnabled(false);
    }
    if (ww::Rigidbody* body = _rb.Get()) {
        body->SetKinematic(true);
    }
}

ww::Event<Money&>& Money::OnAnyCollected() {
    static ww::Event<Money&> event;
    return event;
}

void Money::Take(ww::Object& target) {
    if (!CanBeCollected()) {
        return;
    }
    _flying = true;
    LeavePhysics();
    StartRoutine(FlyToCollector(ww::Ref<ww::Object>(&target)));
}

// The bundle follows the collector's chest; it pays at the first frame that finds
// the flight complete.
ww::Routine Money::FlyToCollector(ww::Ref<ww::Object> target) {
    const ww::Vec3 from = GetObject().Position();
    float t = 0.0f;
    for (;;) {
        co_await ww::NextFrame();
        const ww::Object* collector = target.Get();
        if (!collector || t >= 1.0f) {
            break;
        }
        t = ww::math::Clamp01(t + ww::Time::DeltaTime() / kCollectFlightTime);
        GetObject().SetPosition(ww::math::LerpUnclamped(from, collector->Position() + ww::math::kUp, t));
    }
    if (target) {
        const int value = GlobalValues::TripleMoneyBonus() ? AddMoney * 3 : AddMoney;
        OnAnyCollected().Raise(*this);
        Monies::Earn(MoneySource::bundle, value);
    }
    _flying = false;
    SendBack(GetObject());
}

void Money::Miss(const ww::Vec3& target) {
    _state = State::miss;
    _flying = true;
    LeavePhysics();
    StartRoutine(FlyTo(target));
}

void Money::OnDisable() {
    _flying = false;
}

ww::Routine Money::FlyTo(ww::Vec3 target) {
    const ww::Vec3 from = GetObject().Position();
    float elapsed = 0.0f;
    while (elapsed < kMissFlightTime) {
        co_await ww::NextPhysicsStep();
        elapsed += ww::Time::FixedDeltaTime();
        GetObject().SetPosition(ww::math::Lerp(from, target, elapsed / kMissFlightTime));
    }
    _flying = false;
    SendBack(GetObject());
}

// ================================================================== MoneyCash

ww::Event<MoneyCash&>& MoneyCash::OnAnyLanded() {
    static ww::Event<MoneyCash&> event;
    return event;
}

ww::Event<MoneyCash&>& MoneyCash::OnAnyCollected() {
    static ww::Event<MoneyCash&> event;
    return event;
}

void MoneyCash::MoveToCash(Cash& desk) {
    _flying = true;
    StartRoutine(FlyToCash(ww::Ref<Cash>(&desk)));
}

// The stack's base is fixed when the note sets off.
ww::Routine MoneyCash::FlyToCash(ww::Ref<Cash> desk) {
    const ww::Vec3 start = GetObject().Position();
    const ww::Vec3 end = desk ? desk->MoneyPoint() : start;
    float t = 0.0f;
    for (;;) {
        co_await ww::NextFrame();
        if (t >= 1.0f || !desk) {
            break;
        }
        t = ww::math::Clamp01(t + ww::Time::DeltaTime() / kNoteFlightTime);
        GetObject().SetPosition(NoteArc(start, end, t));
    }
    _flying = false;
    if (Cash* target = desk.Get()) {
        target->AddMoneyToCash(this);
        OnAnyLanded().Raise(*this);
    } else {
        SendBack(GetObject());  // the desk went with its scene
    }
}

void MoneyCash::MoveToPlayer() {
    _flying = true;
    StartRoutine(FlyToPlayer());
}

// The player's chest is read every frame; without a player the note stops where it is.
ww::Routine MoneyCash::FlyToPlayer() {
    const ww::Vec3 start = GetObject().Position();
    float t = 0.0f;
    for (;;) {
        co_await ww::NextFrame();
        if (t >= 1.0f) {
            break;
        }
        const IPlayerLocator* player = GameLinks::Player();
        if (!player) {
            continue;
        }
        t = ww::math::Clamp01(t + ww::Time::DeltaTime() / kNoteFlightTime);
        GetObject().SetPosition(NoteArc(start, player->PlayerPosition() + ww::math::kUp, t));
    }
    _flying = false;
    OnAnyCollected().Raise(*this);
    Monies::Earn(MoneySource::deskNote, GlobalValues::MoneyInBundle());
    SendBack(GetObject());
}

// ================================================================== Suitcase

void Suitcase::OnEnable() {
    if (!_init) {
        _rb.Reset(GetComponent<ww::Rigidbody>());
        _init = true;
    }
    // A force of 250 to 299 over the next physics step, given as the impulse it
    // amounts to, so that it also holds before the body has entered physics.
    if (ww::Rigidbody* body = _rb.Get()) {
        const auto push = static_cast<float>(ww::Random::Range(kSuitcaseMinPush, kSuitcaseMaxPush));
        body->AddForce(GetObject().Forward() * (push * ww::Time::FixedDeltaTime()), ww::ForceMode::impulse);
    }
    _startPos = GetObject().Position();
    AddMoney = 1;
}

void Suitcase::PhysicsTick() {
    if (GetObject().Position().y >= kSuitcaseFallOutHeight) {
        return;
    }
    if (ww::Rigidbody* body = _rb.Get()) {
        body->SetVelocity(ww::Vec3(0.0f));
    }
    GetObject().SetPosition(_startPos);
}

void Suitcase::Take() {
    if (UIController* hud = UIController::Instance()) {
        hud->ShowSuitcasePanel(AddMoney);
    } else {
        ww::Log::Error("No HUD to show the suitcase of " + std::to_string(AddMoney));
    }
    SendBack(GetObject());
}
