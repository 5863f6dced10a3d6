/*
 * Keeps a hint on screen while the saved stage is 0, listening to the joystick; the first movement
 * event removes the hint the same way Start drops an unneeded one.
 */
#include "tutorials/tutorial_finger.h"

#include "people/joystick.h"
#include "platform/core/world.h"
#include "state/save_manager.h"

WW_REGISTER_COMPONENT(TutorialFinger)

void TutorialFinger::Describe(ww::TypeBuilder<TutorialFinger>& type) {
    type.Field("_joystick", &TutorialFinger::_joystick);
}

// Past the first lesson the hint never shows.
void TutorialFinger::Start() {
    Joystick* joystick = _joystick.Get();
    if (SaveManager::Data().TutorialStage > 0 || !joystick) {
        GetObject().SetActive(false);
        GetWorld().Destroy(ObjectPtr());
        return;
    }
    _onMove = joystick->OnMove.Subscribe(this, [this](ww::Vec2) { OnMove(); });
}

// Whatever the direction: the player has found the joystick.
void TutorialFinger::OnMove() {
    Unsubscribe();
    GetObject().SetActive(false);
    GetWorld().Destroy(ObjectPtr());
}

void TutorialFinger::OnDestroy() {
    Unsubscribe();
}

void TutorialFinger::Unsubscribe() {
    // Reached from OnMove and again from OnDestroy: once the id is back to 0, the second pass
    // skips the joystick.
    if (Joystick* joystick = _joystick.Get(); joystick && _onMove != 0) {
        joystick->OnMove.Unsubscribe(_onMove);
    }
    _onMove = 0;
}
