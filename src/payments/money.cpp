#include "payments/money.h"

#include "platform/core/object.h"
#include "platform/core/time.h"
#include "state/pool_manager.h"

WW_REGISTER_COMPONENT(Money)
WW_REGISTER_COMPONENT(MoneyCash)
WW_REGISTER_COMPONENT(Suitcase)

namespace {

constexpr float kCollectDelay = 0.01f;
constexpr float kMissFlightTime = 0.5f;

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
    _collectableFrom = ww::Time::TimeSinceStart() + kCollectDelay;
}

bool Money::CanBeCollected() const {
    return !_flying && ww::Time::TimeSinceStart() >= _collectableFrom;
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
