#include "ads/analytics.h"

#include "platform/core/world.h"
#include "platform/publishing/publisher.h"
#include "state/save_manager.h"

WW_DEFINE_COMPONENT(Analytics)

namespace {

using ww::publishing::Publisher;

// One level of the cycle, in seconds of game time.
constexpr float kLevelSeconds = 40.0f;

}  // namespace

// ------------------------------------------------------------------ the one instance

void Analytics::SetUp() {
    if (_instance) {
        GetWorld().Destroy(ObjectPtr());
        return;
    }
    GetWorld().KeepAcrossScenes(ObjectPtr());
    _instance = this;
}

void Analytics::Start() {
    // A second copy is on its way out and starts no cycle of its own.
    if (_instance == this) {
        StartRoutine(LevelCycle());
    }
}

void Analytics::OnDestroy() {
    if (_instance == this) {
        _instance = nullptr;
    }
}

// ------------------------------------------------------------------ level cycle

ww::Routine Analytics::LevelCycle() {
    // The service may come up some frames after the game: its first report waits for it.
    co_await ww::WaitUntil([] { return Publisher::Instance() != nullptr; });
    while (true) {
        const int level = SaveManager::Data().Level;
        SendLevelStart(level);
        co_await ww::WaitSeconds(kLevelSeconds);
        SendLevelFinished(level);
        SaveData& data = SaveManager::Data();
        data.Level = SaveData::SaturatingAdd(data.Level, 1, SaveData::kMaxLevel);
    }
}

void Analytics::SendLevelStart(int level) {
    if (Publisher* service = Publisher::Instance()) {
        service->LevelStart(std::to_string(level), true, "", "");
    }
}

void Analytics::SendLevelFinished(int level) {
    if (Publisher* service = Publisher::Instance()) {
        service->LevelFinished(std::to_string(level), ToPublisher(LevelFinishedResult::win), "", "", "");
    }
}

// ------------------------------------------------------------------ reports from the game

void Analytics::AdOffer(AdRewardType type) {
    if (Publisher* service = Publisher::Instance()) {
        service->AdOffer(ToPublisher(type));
    }
}

void Analytics::Unlock(const std::string& contentId, ChangeCondition condition) {
    if (Publisher* service = Publisher::Instance()) {
        service->Unlock(contentId, ToPublisher(condition));
    }
}
