/*
 * Asks the menu's three component types for their StaticType, ignoring the results.
 */
#include "menu/menu_types.h"

#include "menu/pause_menu.h"
#include "menu/save_warning.h"

void RegisterMenuTypes() {
    PauseMenu::StaticType();
    PauseMenuHold::StaticType();
    SaveWarning::StaticType();
}
