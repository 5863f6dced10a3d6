#pragma once
// Shared by the progression tests: a throw-away store and log (the game-state
// fixture), a stand-in player for the flying bundles, the money pool, and scenes
// written as JSON the way a level designer writes them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ads/purchase_reports.h"
#include "platform/content/scene_loader.h"
#include "platform/core/world.h"
#include "platform/ui/graphics.h"
#include "progression/unlock_zone.h"
#include "state/game_links.h"
#include "state/monies.h"
#include "state/save_manager.h"
#include "state/state_test_support.h"

namespace progression_test {

using Json = nlohmann::json;

class StandingPlayer : public ww::Tracked, public IPlayerLocator {
public:
    ww::Vec3 PlayerPosition() const override { return ww::Vec3(0.0f); }
};

class ProgressionTest : public ww::test::StateTest {
protected:
    ProgressionTest() {
        GameLinks::SetPlayer(&_player, _player);
        _unlockSubscription =
            PurchaseReports::OnUnlock().Subscribe([this](const std::string& id) { _reported.push_back(id); });
        PurchaseReports::SetRewardedAds([this](std::function<void()> granted, AdRewardType placement) {
            _rewardRequests.push_back(placement);
            _grant = std::move(granted);
        });
    }
    ~ProgressionTest() override {
        PurchaseReports::SetRewardedAds({});
        GameLinks::ClearPlayer(&_player);
    }

    // A saved game past the first building's lessons with this money in the
    // wallet, and the scene's own mechanic as the player (a bot or an input
    // script steers it) instead of the standing one.
    void PastTheLessonsWith(int money) {
        SaveData& data = SaveManager::Data();
        data.FirstGame = false;
        data.CompleteTutorial = true;
        data.TutorialStage = 1000000;
        data.Money = money;
        GameLinks::ClearPlayer(&_player);
    }

    // Loads the objects as a scene, with the money pool beside them, and runs the
    // first frame, so that everything has started.
    void LoadScene(Json objects) {
        objects.push_back(Json{
            {"name", "Pools"},
            {"components",
             Json::array({Json{
                 {"type", "PoolManager"},
                 {"poolList",
                  Json::array({Json{{"_name", "Money"}, {"_gameObject", "Money"}, {"_count", 8}}})}}})}});
        std::vector<std::string> problems;
        ASSERT_TRUE(
            ww::SceneLoader::LoadSceneJson(_world, Json{{"objects", objects}}, "Test", "test.json", problems))
            << ::testing::PrintToString(problems);
        _world.RunFrame(1.0f / 60.0f);
    }

    void LoadBuilding1() {
        std::vector<std::string> problems;
        ASSERT_TRUE(ww::SceneLoader::LoadScene(_world, "Building1", problems))
            << ::testing::PrintToString(problems);
        _world.RunFrame(1.0f / 60.0f);
    }

public:
    // A purchase spot as the scenes place them: the trigger pad and a price label.
    static Json Spot(int id, bool active = true) {
        return Json{
            {"name", "Spot" + std::to_string(id)},
            {"tag", "UnlockZone"},
            {"active", active},
            {"components",
             Json::array({Json{{"type", "UnlockZone"}, {"_unlockId", id}, {"_priceText", "Price"}}})},
            {"children",
             Json::array({Json{{"name", "Price"}, {"components", Json::array({Json{{"type", "Label"}}})}}})}};
    }

protected:
    ww::Object* Find(const std::string& path) const { return _world.FindByPath(path); }

    UnlockZone* SpotAt(const std::string& path) const {
        ww::Object* object = Find(path);
        return object ? object->GetComponent<UnlockZone>() : nullptr;
    }

    // The price label: "Price/Amount" on the shipped pad, "Price" on the test's.
    static std::string PriceOn(const UnlockZone& spot) {
        for (const char* path : {"Price/Amount", "Price"}) {
            const ww::Object* object = spot.GetObject().Find(path);
            const ww::ui::Label* label = object ? object->GetComponent<ww::ui::Label>() : nullptr;
            if (label) {
                return label->Text();
            }
        }
        return "(no label)";
    }

    StandingPlayer _player;
    std::vector<std::string> _reported;
    std::vector<AdRewardType> _rewardRequests;
    std::function<void()> _grant;
    ww::Subscription _unlockSubscription;
};

}  // namespace progression_test
