#include "payments/start_game_money_pack.h"

#include "platform/core/object.h"
#include "platform/core/world.h"
#include "state/save_manager.h"

WW_DEFINE_COMPONENT(StartGameMoneyPack)

void StartGameMoneyPack::Start() {
    if (SaveManager::Data().TutorialStage > 0) {
        // Out of reach of the magnets at once; gone at the end of the frame.
        GetObject().SetActive(false);
        GetWorld().Destroy(ObjectPtr());
    }
}
