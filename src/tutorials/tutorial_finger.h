#pragma once
// The drag hint over the joystick: shown on a fresh game until the player first
// drags the joystick, then gone for good. A hand slides its finger to and fro
// over the spot a thumb rests on, under the words "Drag to move".

#include "platform/core/event.h"
#include "platform/core/fields.h"

class Joystick;

namespace ww::ui {
class Widget;
}

class TutorialFinger : public ww::Component {
    WW_COMPONENT(TutorialFinger, ww::Component)
public:
    static void Describe(ww::TypeBuilder<TutorialFinger>& type);

    void Start() override;
    void Tick() override;

private:
    void OnMove();

    ww::Ref<Joystick> _joystick;
    ww::Ref<ww::ui::Widget> _hand;  // slid sideways, from its place in the layout
    float _dragReach = 110.0f;      // HUD units to either side
    float _dragPeriod = 1.8f;       // seconds for one stroke there and back
    ww::Subscription _onMove;
    ww::Vec2 _handHome{0.0f};
    float _time = 0.0f;
};
