/*
 * Drives the map's pointer, caption and camera flights from two saved flags and from operations
 * that scene reactions call. CompleteTutorialMap decides at each start whether pointer and caption
 * appear, while FirstTimeTutorialMap alone decides the first flight, so ending the lesson does not
 * cancel it. Both flights are routines that lock the player before the camera leaves and unlock as
 * their last step, so an early exit added between the two would leave the player locked.
 */
#include "tutorials/tutorial_map.h"

#include "people/main_camera.h"
#include "platform/core/object.h"
#include "state/save_manager.h"
#include "tutorials/tutorial_arrow.h"
#include "tutorials/tutorial_caption.h"

WW_DEFINE_COMPONENT(TutorialMap)
WW_DEFINE_COMPONENT(TutorialMapEnter)

// ------------------------------------------------------------------ the map lesson

void TutorialMap::Describe(ww::TypeBuilder<TutorialMap>& type) {
    type.Operation("Deactivate", &TutorialMap::Deactivate);
}

// The pointer on every visit until the lesson ends; the flight once per game.
void TutorialMap::Start() {
    SaveData& data = SaveManager::Data();
    if (!data.CompleteTutorialMap) {
        if (TutorialArrow* arrow = Arrow()) {
            arrow->SetParent(ObjectPtr());
            arrow->SetActive(true, false);
        }
        TutorialCaption::Say(TutorialLine::buyBuilding);
    }
    if (data.FirstTimeTutorialMap) {
        // Cleared before the flight starts, not after it, so a visit cut short in mid-flight does
        // not play it again.
        data.FirstTimeTutorialMap = false;
        StartRoutine(FirstVisitFlight());
    }
}

ww::Routine TutorialMap::FirstVisitFlight() {
    LockPlayer(true);
    co_await ww::WaitSeconds(0.2f);
    if (MainCamera* camera = MainCamera::Instance()) {
        camera->ChangeTarget(ObjectPtr(), 1.0f);
    }
    // Longer than the 1.0 second flight, so the camera rests on the goal for about 0.5 seconds
    // before it turns back.
    co_await ww::WaitSeconds(1.5f);
    if (MainCamera* camera = MainCamera::Instance()) {
        camera->ChangeTargetToPlayer(1.0f);
    }
    co_await ww::WaitSeconds(1.0f);
    LockPlayer(false);
}

void TutorialMap::Deactivate() {
    SaveManager::Data().CompleteTutorialMap = true;
    if (TutorialArrow* arrow = Arrow()) {
        arrow->SetActive(false);
    }
    TutorialCaption::Clear();
}

// ------------------------------------------------------------------ showing a spot

void TutorialMapEnter::Describe(ww::TypeBuilder<TutorialMapEnter>& type) {
    type.Field("_arrowTransform", &TutorialMapEnter::_arrowTransform);
    type.Operation("ActivateTutorial", &TutorialMapEnter::ActivateTutorial);
}

void TutorialMapEnter::ActivateTutorial() {
    StartRoutine(ShowSpot());
}

ww::Routine TutorialMapEnter::ShowSpot() {
    co_await ww::WaitSeconds(0.5f);
    LockPlayer(true);
    if (MainCamera* camera = MainCamera::Instance()) {
        camera->ChangeTarget(_arrowTransform.Get(), 1.0f);
    }
    // Ends 0.25 seconds before the flight does, so pointer and caption appear just as the camera
    // arrives.
    co_await ww::WaitSeconds(0.75f);
    if (TutorialArrow* arrow = Arrow()) {
        arrow->SetParentAndActivate(_arrowTransform.Get(), true);
    }
    TutorialCaption::Say(TutorialLine::enterBuilding);
    co_await ww::WaitSeconds(0.75f);
    if (MainCamera* camera = MainCamera::Instance()) {
        camera->ChangeTargetToPlayer(1.0f);
    }
    co_await ww::WaitSeconds(1.0f);
    LockPlayer(false);
}
