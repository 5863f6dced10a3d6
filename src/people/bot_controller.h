#pragma once
// A worker bot's mover: walks with a navigation agent between its waiting place,
// the tool boxes and the bays its manager sends it to.

#include "people/character.h"
#include "platform/core/fields.h"

class BotController : public ww::Component, public ICharacterController {
    WW_COMPONENT(BotController, ww::Component)
public:
    void Init(Character* character) override { _character.Reset(character); }
    float SpeedValue() const override { return 0.0f; }

    Character* GetCharacter() const { return _character.Get(); }

private:
    ww::Ref<Character> _character;
};
