#pragma once
// The common base of the scripted tutorials: they share the one pointer of the
// scene, made from its template the first time a tutorial asks for it.

#include "platform/core/component.h"
#include "platform/core/fields.h"

class TutorialArrow;

class Tutorial : public ww::Component {
    WW_COMPONENT(Tutorial, ww::Component)
public:
    static void Describe(ww::TypeBuilder<Tutorial>& /*type*/) {}

    // The pointer of the current scene; made at the scene's root when there is
    // none yet (never made, or gone with its scene). Null if its template is missing.
    static TutorialArrow* Arrow();

protected:
    // Freezes and frees the player during camera flights.
    static void LockPlayer(bool value);

private:
    // The pointer of the current scene: reads as empty once it went with its scene.
    static inline ww::Ref<TutorialArrow> _arrow;
};
