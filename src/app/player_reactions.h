#pragma once
// The player's reactions to the volumes of the floors above the player: purchase
// spots, the office desks and the doors between scenes. They are
// added to the player's table once, at the program's start, before any scene
// loads; adding them again changes nothing.

namespace app {

void RegisterPlayerReactions();

}  // namespace app
