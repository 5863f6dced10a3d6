#pragma once
// The wallet's links to the HUD and to the player, which live in later
// subsystems. Those register themselves here when they are set up.

#include "platform/core/math.h"

// The HUD's balance display (the UI controller).
class IMoneyHud {
public:
    virtual ~IMoneyHud() = default;
    virtual void UpdateMoney() = 0;
};

// Where the player is (the player controller).
class IPlayerLocator {
public:
    virtual ~IPlayerLocator() = default;
    virtual ww::Vec3 PlayerPosition() const = 0;
};

namespace GameLinks {

IMoneyHud* MoneyHud();
void SetMoneyHud(IMoneyHud* hud);
// Clears the link only if it is still this one.
void ClearMoneyHud(const IMoneyHud* hud);

IPlayerLocator* Player();
void SetPlayer(IPlayerLocator* player);
void ClearPlayer(const IPlayerLocator* player);

}  // namespace GameLinks
