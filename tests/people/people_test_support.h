/*
 * Builds a fresh world for each test and runs one frame of it, so the components have started
 * before the test body begins. A test queues finger or key events, then calls Frames or Seconds to
 * let the world act on them, and reads the result from the members kept here. The save record and
 * the bonus flags are reached through static calls and outlast a world, so the destructor puts
 * them back for the next test.
 */
#pragma once
// A small garage floor for the people tests: a full-screen HUD whose drag area is
// the joystick, and the player (character, controller, mover, stack) standing at
// the origin. Input goes in through the input system, as a finger or keys would.

#include <gtest/gtest.h>

#include "people/character.h"
#include "people/joystick.h"
#include "people/player_controller.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/input/input_system.h"
#include "platform/physics/character_mover.h"
#include "platform/ui/controls.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/widget.h"
#include "service/porter.h"
#include "state/global_values.h"
#include "state/save_manager.h"

namespace people_test {

class PeopleTest : public ::testing::Test {
protected:
    PeopleTest() : _input(_world.System<ww::input::InputSystem>()) {
        SaveManager::Data() = SaveData();
        ww::Object* hud = _world.CreateObject("HUD");
        hud->AddComponent<ww::ui::Canvas>();
        ww::Object* area = _world.CreateObject("Joystick", hud);
        auto* widget = area->AddComponent<ww::ui::Widget>();
        widget->SetAnchors(ww::Vec2(0.0f), ww::Vec2(1.0f));
        widget->SetSize(ww::Vec2(0.0f));
        area->AddComponent<ww::ui::DragArea>()->SetKeyboardSteering(true);
        _joystick = area->AddComponent<Joystick>();

        _player = _world.CreateObject("Player");
        _character = _player->AddComponent<Character>();
        _mover = _player->AddComponent<ww::CharacterMover>();
        _controller = _player->AddComponent<PlayerController>();
        _controller->SetJoystick(_joystick);
        _porter = _player->AddComponent<Porter>();
        Frames(1);  // the character starts
    }
    ~PeopleTest() override {
        SaveManager::Data() = SaveData();
        GlobalValues::SetMoveSpeedBonus(false);
        GlobalValues::SetTripleMoneyBonus(false);
    }

    void Frames(int count, float frame = 0.02f) {
        for (int i = 0; i < count; ++i) {
            _world.RunFrame(frame);
        }
    }
    // The cast cuts off fractions, so the added half rounds to the nearest 0.02 s frame: 0.3 s
    // gives 15 frames even if the product lands just below 15.
    void Seconds(float seconds) { Frames(static_cast<int>(seconds * 50.0f + 0.5f)); }

    void Press(ww::Vec2 at) { _input.Inject(ww::input::PointerDown{1, at}); }
    void MoveTo(ww::Vec2 at) { _input.Inject(ww::input::PointerMove{1, at}); }
    void Lift(ww::Vec2 at) { _input.Inject(ww::input::PointerUp{1, at}); }

    static constexpr ww::Vec2 kCentre{640.0f, 360.0f};

    ww::LogCapture _log;
    ww::World _world;
    // Bound in the constructor's initialiser list, which works only because _world is declared
    // above it and is therefore built first.
    ww::input::InputSystem& _input;
    Joystick* _joystick = nullptr;
    ww::Object* _player = nullptr;
    Character* _character = nullptr;
    ww::CharacterMover* _mover = nullptr;
    PlayerController* _controller = nullptr;
    Porter* _porter = nullptr;
};

}  // namespace people_test
