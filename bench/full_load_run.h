#pragma once
// One launch of a scene from the full-load record, shared by the full-load and
// the frame benchmarks.

#include <cstdint>
#include <string>
#include <vector>

#include "app/full_load.h"
#include "payments/passive_income.h"
#include "platform/content/scene_loader.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/world.h"
#include "roads/car_customizer.h"
#include "state/save_manager.h"
#include "world/loading_scene.h"

namespace benchsupport {

inline constexpr float kFrame = 1.0f / 60.0f;
inline constexpr int kFramesPerSecond = 60;

// One launch of a scene from the full-load record, with its player walking the round.
class FullLoadRun {
public:
    explicit FullLoadRun(std::uint64_t seed) {
        ww::Log::SetQuiet(true);
        ww::Random::Seed(seed);
        SaveManager::Data() = app::FullLoadRecord();
        PassiveIncome::ResetForLaunch();
        LoadingScene::ResetForLaunch();
        CarCustomizer::LoadOnLaunch(_world);
    }
    ~FullLoadRun() {
        SaveManager::Data() = SaveData();
        PassiveIncome::ResetForLaunch();
        LoadingScene::ResetForLaunch();
    }
    FullLoadRun(const FullLoadRun&) = delete;
    FullLoadRun& operator=(const FullLoadRun&) = delete;

    // The player walks the scene's round; collecting, it also takes what lies on
    // the floor on the way (suitcases, bundles), as a player over a long session does.
    bool Load(const std::string& scene, bool collect) {
        std::vector<std::string> problems;
        if (!ww::SceneLoader::LoadScene(_world, scene, problems)) {
            return false;
        }
        auto& walker = _world.System<app::RoundWalker>();
        walker.Walk(app::RoundWalker::RoundOf(scene), 1.5f);
        walker.CollectOnTheWay(collect);
        return true;
    }

    void PlaySeconds(double seconds) {
        const auto frames = static_cast<long>(seconds * kFramesPerSecond + 0.5);
        for (long i = 0; i < frames; ++i) {
            _world.RunFrame(kFrame);
        }
    }

    ww::World& World() { return _world; }

private:
    ww::World _world;
};

}  // namespace benchsupport
