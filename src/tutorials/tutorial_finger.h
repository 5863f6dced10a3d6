#pragma once
// The drag hint over the joystick: shown on a fresh game until the player first
// drags the joystick, then gone for good.

#include "platform/core/event.h"
#include "platform/core/fields.h"

class Joystick;

class TutorialFinger : public ww::Component {
    WW_COMPONENT(TutorialFinger, ww::Component)
public:
    static void Describe(ww::TypeBuilder<TutorialFinger>& type);

    void Start() override;
    void OnDestroy() override;

private:
    void OnMove();
    void Unsubscribe();

    ww::Ref<Joystick> _joystick;
    ww::SubscriptionId _onMove = 0;
};
