#pragma once
// The game state's links to the HUD and to the player, which live in later
// subsystems. Those register themselves here when they are set up. The links are
// weak: each is registered together with the scene thing that carries it, and
// reads as none once that thing has been destroyed, so a HUD or player left
// behind by a scene change is never called.

#include <memory>

#include "platform/core/math.h"
#include "platform/core/ref.h"

// The HUD (the UI controller): the balance display and the drop-items button.
class IHud {
public:
    virtual ~IHud() = default;
    // Redraws the balance from the wallet.
    virtual void UpdateMoney() = 0;
    // The carrying stack asks for the drop-items button: on while the player holds items.
    virtual void DropItemsButtonSetActive(bool value) = 0;
};

// Where the player is, and the HUD's drop-items button (the player controller).
class IPlayerLocator {
public:
    virtual ~IPlayerLocator() = default;
    virtual ww::Vec3 PlayerPosition() const = 0;
    // Destroys every item in the player's hands.
    virtual void DropAllItems() {}
};

namespace GameLinks {

// owner: the component (or other tracked thing) whose life the link follows;
// usually the same object as hud.
IHud* Hud();
void SetHud(IHud* hud, const ww::Tracked& owner);
// Clears the link only if it is still this one.
void ClearHud(const IHud* hud);

IPlayerLocator* Player();
void SetPlayer(IPlayerLocator* player, const ww::Tracked& owner);
void ClearPlayer(const IPlayerLocator* player);

}  // namespace GameLinks
