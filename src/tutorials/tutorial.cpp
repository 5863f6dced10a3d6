/*
 * Gives the scripted tutorials one shared arrow and a way to lock the player's movement. Arrow()
 * hands back the remembered arrow while its reference still resolves; otherwise it instantiates
 * the template and remembers the result. The reference is static, so each tutorial that asks moves
 * the same arrow. A failed attempt remembers nothing, and the next call tries again.
 */
#include "tutorials/tutorial.h"

#include "people/player_controller.h"
#include "platform/content/resources.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "tutorials/tutorial_arrow.h"

WW_DEFINE_COMPONENT(Tutorial)

TutorialArrow* Tutorial::Arrow() {
    if (TutorialArrow* arrow = _arrow.Get()) {
        return arrow;
    }
    ww::World* world = ww::World::Current();
    const ww::Object* source = ww::Resources::LoadTemplate(TutorialArrow::kArrowTemplate);
    if (!world || !source) {
        return nullptr;
    }
    ww::Object* copy = world->Instantiate(*source);
    TutorialArrow* arrow = copy->GetComponent<TutorialArrow>();
    if (!arrow) {
        ww::Log::Error(std::string("Template ") + TutorialArrow::kArrowTemplate + " has no TutorialArrow");
        // Without the component nothing would refer to the copy, so it must not stay in the world.
        world->Destroy(copy);
        return nullptr;
    }
    arrow->CreateUIArrow();
    _arrow.Reset(arrow);
    return arrow;
}

// At a scene's start the mechanic may not have been started yet: the scene's
// own controller is found then.
void Tutorial::LockPlayer(bool value) {
    PlayerController* player = PlayerController::Instance();
    if (!player) {
        ww::World* world = ww::World::Current();
        player = world ? world->FindFirst<PlayerController>() : nullptr;
    }
    if (player) {
        player->SetLockMove(value);
    }
}
