/*
 * Builds a small world in code for tests of carried stacks and tool boxes, without loading a
 * scene. Each test starts from fresh save data, with the HUD link pointing at a recorder and with
 * one player and one bot ready to carry. Items are copied from templates made on the spot, and a
 * tool box hands out copies of such a template. Time passes only when a test runs frames. The save
 * data and the HUD link are global, so the fixture puts both back when it ends.
 */
#pragma once
// Carrying stacks and tool boxes built in code: a player and a bot with their
// stacks, item templates, and a HUD stand-in that writes down the drop button.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "people/bot_controller.h"
#include "people/character.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/ui/graphics.h"
#include "platform/ui/widget.h"
#include "service/hold_activator.h"
#include "service/portable.h"
#include "service/porter.h"
#include "service/tool_box.h"
#include "state/game_links.h"
#include "state/save_manager.h"

namespace service_test {

class FakeHud : public IHud, public ww::Tracked {
public:
    void UpdateMoney() override {}
    // Keeps the whole sequence of calls and not just the last state, so tests can also see
    // repeated or missing calls.
    void DropItemsButtonSetActive(bool value) override { dropButton.push_back(value); }
    std::vector<bool> dropButton;
};

class ServiceTest : public ::testing::Test {
protected:
    ServiceTest() {
        SaveManager::Data() = SaveData();
        GameLinks::SetHud(&_hud, _hud);
        _player = MakeCharacter("Player", Character::Identefier::player);
        _bot = MakeCharacter("Bot", Character::Identefier::bot);
    }
    // This body runs before the members are destroyed, so the global link is cleared while the HUD
    // still exists.
    ~ServiceTest() override {
        GameLinks::ClearHud(&_hud);
        SaveManager::Data() = SaveData();
    }

    // A character at the origin with a take point and (the player) a tablet.
    Porter* MakeCharacter(const std::string& name, Character::Identefier who) {
        ww::Object* body = _world.CreateObject(name);
        Character* character = body->AddComponent<Character>();
        character->SetIdentefier(who);
        if (who == Character::Identefier::bot) {
            body->AddComponent<BotController>();
        }
        Porter* porter = body->AddComponent<Porter>();
        porter->SetTakePoint(_world.CreateObject("TakePoint", body));
        if (who == Character::Identefier::player) {
            porter->SetTablet(_world.CreateObject("Tablet", body));
        }
        // Init comes last, once the identity, the take point and the player's tablet are in place.
        porter->Init(character);
        return porter;
    }

    ww::Template ItemTemplate(PortableType type, float height = 0.25f, ww::Vec3 offset = ww::Vec3(0.0f)) {
        ww::Object* object = _world.CreateTemplateObject(ww::EnumName(type));
        Portable* portable = object->AddComponent<Portable>();
        portable->SetType(type);
        portable->SetHeight(height);
        portable->SetStackOffset(offset);
        return ww::Template(object, ww::EnumName(type));
    }
    // Each call makes its own template and returns a live copy of it, so items of one type can
    // differ in height and offset.
    Portable* Item(PortableType type, float height = 0.25f, ww::Vec3 offset = ww::Vec3(0.0f)) {
        ww::Object* copy = _world.Instantiate(*ItemTemplate(type, height, offset).Get());
        return copy->GetComponent<Portable>();
    }

    // A tool box with its ring (background, fill, text) handing out items of type.
    ToolBox* MakeToolBox(PortableType type) {
        _world.BeginBuild();
        ww::Object* object = _world.CreateObject("ToolBox");
        ToolBox* box = object->AddComponent<ToolBox>();
        box->SetGiveObject(ItemTemplate(type));
        ww::Object* ring = _world.CreateObject("Ring", object);
        ring->AddComponent<ww::ui::Canvas>()->SetMode(ww::ui::CanvasMode::world);
        HoldActivator* activator = ring->AddComponent<HoldActivator>();
        auto* background = _world.CreateObject("Bg", ring)->AddComponent<ww::ui::Image>();
        auto* fill = _world.CreateObject("Fill", ring)->AddComponent<ww::ui::Image>();
        auto* text = _world.CreateObject("Text", ring)->AddComponent<ww::ui::Label>();
        // The ring's parts are linked before FinishBuild closes the build, so the activator is
        // complete by then.
        activator->SetParts(background, fill, text);
        _world.FinishBuild();
        return box;
    }

    void Frames(int count, float frame) {
        for (int i = 0; i < count; ++i) {
            _world.RunFrame(frame);
        }
    }

    // Members are built in this order and destroyed in reverse, so the log outlives the world and
    // can catch messages from its teardown.
    ww::LogCapture _log;
    ww::World _world;
    FakeHud _hud;
    Porter* _player = nullptr;
    Porter* _bot = nullptr;
};

}  // namespace service_test
