#include "tutorials/tutorial_finger.h"

#include <cmath>

#include "people/joystick.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/ui/widget.h"
#include "state/save_manager.h"

WW_DEFINE_COMPONENT(TutorialFinger)

void TutorialFinger::Describe(ww::TypeBuilder<TutorialFinger>& type) {
    type.Field("_joystick", &TutorialFinger::_joystick);
    type.Field("_hand", &TutorialFinger::_hand);
    type.Field("_dragReach", &TutorialFinger::_dragReach);
    type.Field("_dragPeriod", &TutorialFinger::_dragPeriod, ww::FieldRange{0.1, 60.0});
}

// Past the first lesson the hint never shows.
void TutorialFinger::Start() {
    Joystick* joystick = _joystick.Get();
    if (SaveManager::Data().TutorialStage > 0 || !joystick) {
        GetObject().SetActive(false);
        GetWorld().Destroy(ObjectPtr());
        return;
    }
    _onMove = joystick->OnMove.Subscribe([this](ww::Vec2) { OnMove(); });
    if (const ww::ui::Widget* hand = _hand.Get()) {
        _handHome = hand->AnchoredPosition();
    }
}

// The stroke eases at both ends, as a thumb does. Real time: the hint moves
// while the game is paused behind a panel too.
void TutorialFinger::Tick() {
    ww::ui::Widget* hand = _hand.Get();
    if (!hand) {
        return;
    }
    _time = std::fmod(_time + ww::Time::UnscaledDeltaTime(), _dragPeriod);
    const float phase = 2.0f * 3.14159265f * _time / _dragPeriod;
    hand->SetAnchoredPosition(_handHome + ww::Vec2(std::sin(phase) * _dragReach, 0.0f));
}

// Whatever the direction: the player has found the joystick.
void TutorialFinger::OnMove() {
    _onMove.Reset();
    GetObject().SetActive(false);
    GetWorld().Destroy(ObjectPtr());
}
