#include "people/bot_controller.h"

WW_REGISTER_COMPONENT(BotController)
