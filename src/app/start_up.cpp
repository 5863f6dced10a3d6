#include "app/start_up.h"

#include "ads/ads_types.h"
#include "app/player_reactions.h"
#include "menu/menu_types.h"
#include "payments/payments_types.h"
#include "people/people_types.h"
#include "progression/progression_types.h"
#include "roads/roads_types.h"
#include "service/service_types.h"
#include "sound/sound_types.h"
#include "state/state_types.h"
#include "tutorials/tutorials_types.h"
#include "world/world_types.h"

namespace app {

void RegisterGameTypes() {
    // From the bottom floor up (src/floors.txt); the order does not matter to
    // the registry, which finds types by name.
    RegisterStateTypes();
    RegisterAdsTypes();
    RegisterRoadsTypes();
    RegisterServiceTypes();
    RegisterPaymentsTypes();
    RegisterPeopleTypes();
    RegisterProgressionTypes();
    RegisterTutorialsTypes();
    RegisterWorldTypes();
    RegisterSoundTypes();
    RegisterMenuTypes();
}

void StartUpGame() {
    RegisterGameTypes();
    RegisterPlayerReactions();
}

}  // namespace app
