// The player's doors: a building's way out (tagged "Map") leads to the map in
// front of that building; an entrance on the map leads into its building, but
// only once the building is bought.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "people/player.h"
#include "platform/physics/character_mover.h"
#include "world/building_enter.h"
#include "world/world_test_support.h"

namespace {

using worldtest::SceneChangeTest;

class DoorsTest : public SceneChangeTest {
protected:
    // A stand-in for the player's character: its trigger contacts go through the
    // player's dispatcher like the real one's. It goes with its scene.
    ww::Object* MakeWalker(const ww::Vec3& at) {
        ww::Object* body = _world.CreateObject("Test Player");
        body->SetPosition(at);
        body->AddComponent<ww::CharacterMover>();
        body->AddComponent<Player>();
        return body;
    }

    // Walks the body in a straight line to `to` at 4 m/s; frames run as it goes.
    void WalkTo(ww::Object& body, const ww::Vec3& to, int maxFrames = 600) {
        auto* mover = body.GetComponent<ww::CharacterMover>();
        for (int frame = 0; frame < maxFrames && _world.ActiveSceneName() != "Loading"; ++frame) {
            ww::Vec3 step = to - body.Position();
            step.y = 0.0f;
            const float length = glm::length(step);
            if (length < 0.05f) {
                break;
            }
            mover->Move(step * std::min(1.0f, 4.0f / 60.0f / length));
            _world.RunFrame(1.0f / 60.0f);
        }
    }

    ww::Vec3 EntrancePosition(int index) const {
        return _world.FindByPath("/Entrances/Enter" + std::to_string(index))->Position();
    }
    ww::Vec3 ExitSpot(int index) const {
        return _world.FindByPath("/Entrances/Exit" + std::to_string(index))->Position();
    }
};

TEST_F(DoorsTest, WalkingOutOfABuildingLandsInFrontOfItOnTheMap) {
    SaveManager::Data().CurrentBuildingId = 2;
    LoadDirectly("Building3");
    ww::Object* body = MakeWalker(_world.FindByPath("/Player")->Position());
    WalkTo(*body, _world.FindByPath("/Exit")->Position());
    ASSERT_GT(RunUntilScene("Map"), 0);
    EXPECT_EQ(LoadingScene::PrevScene(), "Building3");
    EXPECT_EQ(SaveManager::Data().CurrentBuildingId, 2);
    RunFrames(1);
    EXPECT_EQ(_world.FindByPath("/Player")->Position(), ExitSpot(3));
}

TEST_F(DoorsTest, ABuildingNotBoughtCannotBeEnteredAndABoughtOneCan) {
    SaveManager::Data().Building3LeftPrice = 0;  // the third building is bought, the second is not
    LoadDirectly("Map");
    RunFrames(1);

    ww::Object* body = MakeWalker(ExitSpot(2));
    WalkTo(*body, EntrancePosition(2), 240);
    RunFrames(10);
    EXPECT_EQ(_world.ActiveSceneName(), "Map") << "the tuning shop's door is closed";
    EXPECT_EQ(SaveManager::Data().CurrentBuildingId, 0);

    body->SetPosition(ExitSpot(3));
    RunFrames(2);
    WalkTo(*body, EntrancePosition(3));
    ASSERT_GT(RunUntilScene("Building3"), 0);
    EXPECT_EQ(SaveManager::Data().CurrentBuildingId, 2);
    EXPECT_EQ(LoadingScene::PrevScene(), "Map");
}

TEST_F(DoorsTest, TheFirstGaragesDoorLeadsToTheMap) {
    LoadDirectly("Building1");
    const ww::Object* door = _world.FindByPath("/Map Exit");
    ASSERT_NE(door, nullptr);
    EXPECT_EQ(door->Tag(), "Map");
    ww::Object* body = MakeWalker(door->Position() + ww::Vec3(0.0f, 0.0f, 6.0f));
    WalkTo(*body, door->Position());
    ASSERT_GT(RunUntilScene("Map"), 0);
    RunFrames(1);
    EXPECT_EQ(_world.FindByPath("/Player")->Position(), ExitSpot(1));
}

}  // namespace
