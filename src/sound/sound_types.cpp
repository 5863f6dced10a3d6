/*
 * Makes the GameSounds type known by asking for its static type.
 */
#include "sound/sound_types.h"

#include "sound/game_sounds.h"

void RegisterSoundTypes() {
    GameSounds::StaticType();
}
