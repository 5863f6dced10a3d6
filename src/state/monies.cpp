#include "state/monies.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/random.h"
#include "platform/core/world.h"
#include "state/game_links.h"
#include "state/pool_manager.h"
#include "state/save_manager.h"

namespace {

constexpr float kRingRadius = 0.4f;
constexpr int kMaxBundles = 100;
constexpr float kMissScatter = 0.2f;
constexpr float kMissTurn = 15.0f;

ww::Object* TakeFromPool(const char* pool, const ww::Vec3& position, const ww::Quat& rotation) {
    PoolManager* pools = PoolManager::Instance();
    if (!pools) {
        ww::Log::Error(std::string("No pool manager for ") + pool);
        return nullptr;
    }
    return pools->GetObject(pool, position, rotation);
}

// Takes a copy and the component that the spawner drives. A copy without it comes
// from a wrongly made template: that is said, and the copy goes straight back.
template <class T>
T* TakeFromPool(const char* pool, const char* component, const ww::Vec3& position, const ww::Quat& rotation) {
    ww::Object* object = TakeFromPool(pool, position, rotation);
    if (!object) {
        return nullptr;
    }
    T* found = object->GetComponent<T>();
    if (!found) {
        ww::Log::Error(std::string("Pool ") + pool + " gives objects without a " + component + " component");
        // A copy that carries no PoolObject cannot be sent back, so it is only switched off to
        // keep it out of the scene.
        if (auto* pooled = object->GetComponent<PoolObject>()) {
            pooled->ReturnToPool();
        } else {
            object->SetActive(false);
        }
    }
    return found;
}

// A suitcase lies where it fell until the player touches it, and a car driving
// past can shove it behind the bays where nobody reaches it: over hours of play
// they would pile up without end, each a body in the physics. With this many
// lying about, the oldest goes back to its pool and its money into the next.
constexpr std::size_t kMaxSuitcasesLying = 10;

// The money of the oldest suitcase lying about, taken back, when there is no room for another.
int TakeBackTheOldestSuitcase() {
    ww::World* world = ww::World::Current();
    if (!world) {
        return 0;
    }
    const std::vector<IMoneySuitcase*> lying = world->FindAll<IMoneySuitcase>();
    if (lying.size() < kMaxSuitcasesLying) {
        return 0;
    }
    IMoneySuitcase* oldest =
        *std::min_element(lying.begin(), lying.end(), [](const IMoneySuitcase* a, const IMoneySuitcase* b) {
            return a->GetDropOrder() < b->GetDropOrder();
        });
    const int money = oldest->GetAddMoney();
    ww::Object& object = dynamic_cast<ww::Component&>(*oldest).GetObject();
    if (auto* pooled = object.GetComponent<PoolObject>()) {
        pooled->ReturnToPool();
    } else {
        object.SetActive(false);
    }
    return money;
}

}  // namespace

ww::Event<int>& Monies::OnChangeMoney() {
    // Built on the first call, so code that subscribes during static initialisation still finds a
    // constructed event.
    static ww::Event<int> event;
    return event;
}

ww::Event<MoneySource, int>& Monies::OnEarn() {
    static ww::Event<MoneySource, int> event;
    return event;
}

void Monies::Earn(MoneySource source, int amount) {
    // A full wallet stays full rather than running over into debt.
    SetMoney(SaveData::SaturatingAdd(Money(), amount, std::numeric_limits<int>::max()));
    OnEarn().Raise(source, amount);
}

ww::Event<int>& Monies::OnSpend() {
    static ww::Event<int> event;
    return event;
}

void Monies::Spend(int amount) {
    SetMoney(Money() - amount);
    OnSpend().Raise(amount);
}

int Monies::Money() {
    return SaveManager::Data().Money;
}

void Monies::SetMoney(int value) {
    // Stored before anyone is told, since the HUD redraws from the wallet and takes no value here.
    SaveManager::Data().Money = value;
    if (IHud* hud = GameLinks::Hud()) {
        hud->UpdateMoney();
    }
    OnChangeMoney().Raise(value);
}

// Above a hundred, the hundred bundles share count exactly: bundle i is worth the
// growth of the whole part of (i + 1) x count / 100, an integer carry that gives
// 2, 3, 2, 3 ... for 250 and never loses a coin to rounding.
int Monies::SharedBundleValue(int count, int bundle) {
    const auto share = [count](int bundles) {
        // The product is taken in 64 bits: count × 100 would overflow a 32-bit int above about 21
        // million. Over all hundred bundles the differences cancel down to share(100) - share(0),
        // which is count itself.
        return static_cast<std::int64_t>(count) * bundles / kMaxBundles;
    };
    return static_cast<int>(share(bundle + 1) - share(bundle));
}

void Monies::SpawnMoney(const ww::Vec3& position, int count) {
    if (count < 1) {
        return;
    }
    const bool shared = count > kMaxBundles;
    const int bundles = shared ? kMaxBundles : count;
    for (int i = 0; i < bundles; ++i) {
        const float yaw = static_cast<float>(i) * 360.0f / static_cast<float>(bundles);
        const ww::Vec3 offset = ww::math::AngleAxis(yaw, ww::math::kUp) * ww::Vec3(0.0f, 0.0f, kRingRadius);
        const ww::Quat rotation = ww::math::LookRotation(ww::math::Normalized(offset) + ww::math::kUp);
        IMoneyBundle* money = TakeFromPool<IMoneyBundle>("Money", "Money", position + offset, rotation);
        if (!money) {
            return;
        }
        money->Take();
        if (shared) {
            money->SetAddMoney(SharedBundleValue(count, i));
        }
    }
}

MoneyCash* Monies::SpawnCashMoney(const ww::Vec3& position, const ww::Quat& rotation) {
    IMoneyNote* note = TakeFromPool<IMoneyNote>("MoneyCash", "MoneyCash", position, rotation);
    return note ? note->Note() : nullptr;
}

void Monies::SpawnSuitcase(const ww::Vec3& position, int moneyCount) {
    const std::int64_t carried = TakeBackTheOldestSuitcase();
    const float yaw = static_cast<float>(ww::Random::Range(0, 360));
    const ww::Quat rotation = ww::math::AngleAxis(yaw, ww::math::kUp);
    if (auto* suitcase = TakeFromPool<IMoneySuitcase>("Suitcase", "Suitcase", position, rotation)) {
        suitcase->SetAddMoney(static_cast<int>(std::min<std::int64_t>(moneyCount + carried, INT32_MAX)));
        suitcase->SetDropOrder(++_dropsSoFar);
    }
}

void Monies::MissMoney(const ww::Vec3& target) {
    const IPlayerLocator* player = GameLinks::Player();
    if (!player) {
        // Without a player there is no place to throw from; the payment itself is the caller's.
        ww::Log::Error("No player to send money from");
        return;
    }
    ww::Vec3 scattered = target;
    scattered.x += ww::Random::Range(-1.0f, 1.0f) * kMissScatter;
    scattered.z += ww::Random::Range(-1.0f, 1.0f) * kMissScatter;
    const ww::Vec3 origin = player->PlayerPosition() + ww::math::kUp;
    ww::Vec3 flat = scattered - origin;
    flat.y = 0.0f;
    const ww::Vec3 direction = ww::math::Normalized(flat);
    const ww::Quat rotation = ww::math::AngleAxis(ww::Random::Range(-kMissTurn, kMissTurn), ww::math::kUp) *
                              ww::math::LookRotation(direction);
    if (auto* money = TakeFromPool<IMoneyBundle>("Money", "Money", origin + direction * 0.2f, rotation)) {
        money->Miss(scattered);
    }
}
