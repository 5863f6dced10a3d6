/*
 * Calls StaticType() on four state types together, ignoring what each call returns.
 */
#include "state/state_types.h"

#include "state/pool_manager.h"
#include "state/save_manager.h"

void RegisterStateTypes() {
    Game::StaticType();
    GameEvent::StaticType();
    PoolManager::StaticType();
    PoolObject::StaticType();
}
