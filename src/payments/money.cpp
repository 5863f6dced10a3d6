#include "payments/money.h"

#include "platform/core/object.h"
#include "platform/core/time.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "state/global_values.h"
#include "state/monies.h"
#include "state/pool_manager.h"

WW_REGISTER_COMPONENT(Money)
WW_REGISTER_COMPONENT(MoneyCash)
WW_REGISTER_COMPONENT(Suitcase)

namespace {

constexpr float kCollectDelay = 0.01f;
constexpr float kMissFlightTime = 0.5f;
constexpr float kCollectFlightTime = 0.3f;

void SendBack(ww::Object& object) {
    if (auto* pooled = object.GetComponent<PoolObject>()) {
        pooled->ReturnToPool();
    } else {
        object.SetActive(false);
    }
}

}  // namespace

void Money::Take() {
    AddMoney = 1;
    _flying = false;
    SetCollectable(true);
    _collectableFrom = ww::Time::TimeSinceStart() + kCollectDelay;
}

bool Money::CanBeCollected() const {
    return !_flying && ww::Time::TimeSinceStart() >= _collectableFrom;
}

// A flying bundle is out of the magnets' reach and out of physics.
void Money::SetCollectable(bool value) {
    if (auto* collider = GetComponent<ww::Collider>()) {
        collider->SetEnabled(value);
    }
    if (auto* body = GetComponent<ww::Rigidbody>()) {
        body->SetKinematic(!value);
    }
}

void Money::Take(ww::Object& target) {
    if (!CanBeCollected()) {
        return;
    }
    _flying = true;
    SetCollectable(false);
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
        Monies::SetMoney(Monies::Money() + value);
    }
    _flying = false;
    SendBack(GetObject());
}

void Money::Miss(const ww::Vec3& target) {
    _flying = true;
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
