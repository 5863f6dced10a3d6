#pragma once
// Shared by the scene-change and map tests: a world that starts the way the
// program does (the save record set by the test instead of read from a store),
// and frames run until a scene shows.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/content/scene_loader.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/world.h"
#include "state/save_manager.h"
#include "world/loading_scene.h"

namespace worldtest {

class SceneChangeTest : public ::testing::Test {
protected:
    SceneChangeTest() {
        ww::Random::Seed(20261223);
        SaveManager::Data() = SaveData();
        LoadingScene::ResetForLaunch();
    }
    ~SceneChangeTest() override {
        SaveManager::Data() = SaveData();
        LoadingScene::ResetForLaunch();
    }

    // The program's first scene.
    void Launch() {
        std::vector<std::string> problems;
        ASSERT_TRUE(ww::SceneLoader::LoadScene(_world, "Loading", problems));
    }

    void LoadDirectly(const std::string& scene) {
        std::vector<std::string> problems;
        ASSERT_TRUE(ww::SceneLoader::LoadScene(_world, scene, problems)) << problems.front();
    }

    // Runs frames until the active scene is `scene`; answers how many it took (-1: never, within `limit`).
    int RunUntilScene(const std::string& scene, int limit = 120) {
        for (int frame = 1; frame <= limit; ++frame) {
            _world.RunFrame(1.0f / 60.0f);
            if (_world.ActiveSceneName() == scene) {
                return frame;
            }
        }
        return -1;
    }

    void RunFrames(int count) {
        for (int i = 0; i < count; ++i) {
            _world.RunFrame(1.0f / 60.0f);
        }
    }

    ww::LogCapture _log;
    ww::World _world;
};

}  // namespace worldtest
