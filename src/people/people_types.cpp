/*
 * Asks each listed component class for its static type and drops the result, so the calls count
 * only for what asking does: it makes the type known to the scene loader by name.
 */
#include "people/people_types.h"

#include "people/bot_controller.h"
#include "people/character.h"
#include "people/joystick.h"
#include "people/main_camera.h"
#include "people/player.h"
#include "people/player_controller.h"
#include "people/player_view.h"
#include "people/workers_controller.h"

void RegisterPeopleTypes() {
    BotController::StaticType();
    CarryClearance::StaticType();
    Character::StaticType();
    CharacterAnimator::StaticType();
    Joystick::StaticType();
    JoystickView::StaticType();
    MainCamera::StaticType();
    Player::StaticType();
    PlayerController::StaticType();
    SeenThrough::StaticType();
    WorkersController::StaticType();
}
