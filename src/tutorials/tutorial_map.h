#pragma once
// The town map's two pointer lessons. TutorialMap sits on a goal of the map: the
// pointer hangs over it on every visit until the lesson is ended, and on the very
// first visit the camera flies there and back. TutorialMapEnter shows an
// editor-set spot once with the camera and the pointer, when a scene event asks.

#include "platform/core/fields.h"
#include "platform/core/routine.h"
#include "tutorials/tutorial.h"

class TutorialMap : public Tutorial {
    WW_COMPONENT(TutorialMap, Tutorial)
public:
    static void Describe(ww::TypeBuilder<TutorialMap>& type);

    void Start() override;
    // Ends the lesson for good (the scene's reactions call it).
    void Deactivate();

private:
    ww::Routine FirstVisitFlight();
};

class TutorialMapEnter : public Tutorial {
    WW_COMPONENT(TutorialMapEnter, Tutorial)
public:
    static void Describe(ww::TypeBuilder<TutorialMapEnter>& type);

    // Runs the showing (the scene's reactions call it); the pointer stays afterwards.
    void ActivateTutorial();

private:
    ww::Routine ShowSpot();

    ww::Ref<ww::Object> _arrowTransform;
};
