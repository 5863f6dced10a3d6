#pragma once
// What every program that plays the game does first, before any scene loads:
// the game's component types are registered by name (each folder names its own)
// and the player's reactions of the floors above the player are added. Calling
// it again changes nothing.

namespace app {

// Each game folder's component types, so that scenes and templates can name them.
void RegisterGameTypes();

// The types, then the player's reactions.
void StartUpGame();

}  // namespace app
